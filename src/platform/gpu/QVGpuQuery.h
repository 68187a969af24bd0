#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTypes.h"

#include <cstdint>

constexpr uint32_t QV_QUERY_TIMESTAMP = 2;
constexpr uint32_t QV_QUERY_TIMESTAMP_DISJOINT = 3;
constexpr uint32_t QV_ASYNC_GETDATA_DONOTFLUSH = 0x1;

struct QVGpuQueryDesc
{
    uint32_t Query = QV_QUERY_TIMESTAMP;
    uint32_t MiscFlags = 0;
};

// What a disjoint query answers: GL timestamps are in nanoseconds and never disjoint.
struct QVGpuQueryDataTimestampDisjoint
{
    uint64_t Frequency = 0;
    bool Disjoint = false;
};

// A GPU timing query: a GL timestamp query (made on the GL thread at its first End), or the CPU
// record of a disjoint query. Polled without waiting (QVGpuContext::GetData).
class QVGpuQuery : public QVGpuObject
{
public:
    explicit QVGpuQuery(const QVGpuQueryDesc& inDesc) : mDesc(inDesc) {}
    ~QVGpuQuery() override;
    const QVGpuQueryDesc& GetDesc() const { return mDesc; }

    // GL thread, used by the immediate context.
    void Begin() { mEnded = false; }
    void End();
    // QV_S_OK with the result, QV_S_FALSE while it is not ready (or before End).
    QVResult GetData(void* outData, uint32_t inSize);

private:
    QVGpuQueryDesc mDesc;
    uint32_t mQuery = 0;
    bool mEnded = false;
};
