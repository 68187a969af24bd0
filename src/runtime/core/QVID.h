#pragma once

#include <cstdint>
#include <functional>

// An entity identifier from one process-wide counter. 0 means no object and is never issued.
class QVID
{
public:
    // The last value the counter can reach; once it does, no further identifier is issued.
    static constexpr uint32_t QV_ID_EXHAUSTED = 0xFFFFFFFFu;

    // A new unique identifier. After the identifier space is exhausted this reports
    // "Maximum ID number reached." and gives the null identifier (0) rather than a duplicate.
    QVID();
    // An identifier with the given value; the counter is raised past it.
    explicit QVID(uint32_t inValue);

    uint32_t GetValue() const { return mValue; }
    bool IsValid() const { return mValue != 0; }

    friend bool operator==(QVID a, QVID b) { return a.mValue == b.mValue; }
    friend bool operator!=(QVID a, QVID b) { return a.mValue != b.mValue; }
    friend bool operator<(QVID a, QVID b) { return a.mValue < b.mValue; }

    // The counter that save games store under "NextID" and set again on load.
    static uint32_t GetNextValue();
    static void SetNextValue(uint32_t inValue);

    // The null identifier, built without touching the counter.
    static QVID None() { return QVID(Null{}); }

private:
    struct Null {};
    explicit QVID(Null) {}

    uint32_t mValue = 0;
};

template <>
struct std::hash<QVID>
{
    size_t operator()(QVID inID) const noexcept { return std::hash<uint32_t>()(inID.GetValue()); }
};
