#pragma once

#include "platform/gpu/QVGpuTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Failing on purpose, for tests: every failure branch of the renderer can be reached without a
// broken driver. Any thread; Reset restores the real behaviour.
enum class QVGpuFaultOp
{
    QV_CREATE_FACTORY,
    QV_ENUM_OUTPUTS,
    QV_GET_DISPLAY_MODE_LIST,
    QV_CREATE_DEVICE,
    QV_GET_ADAPTER,
    QV_GET_PARENT,
    QV_MAKE_WINDOW_ASSOCIATION,
    QV_CREATE_SWAP_CHAIN,
    QV_GET_BUFFER,
    QV_CREATE_BUFFER,
    QV_CREATE_TEXTURE2D,
    QV_CREATE_SHADER_RESOURCE_VIEW,
    QV_CREATE_RENDER_TARGET_VIEW,
    QV_CREATE_DEPTH_STENCIL_VIEW,
    QV_CREATE_SHADER,
    QV_CREATE_INPUT_LAYOUT,
    QV_CREATE_STATE,
    QV_CREATE_SAMPLER,
    QV_CHECK_MULTISAMPLE,
    QV_MAP,
    QV_CREATE_QUERY,
    QV_COUNT
};

class QVGpuFaults
{
public:
    // The next inCount calls of the operation fail with inCode.
    static void FailNext(QVGpuFaultOp inOp, int32_t inCount, QVResult inCode);
    // Takes one pending failure of the operation: true and its code when there is one.
    static bool Take(QVGpuFaultOp inOp, QVResult& outCode);

    // Adapters listed instead of the real one. A null entry makes EnumAdapters succeed with a
    // null adapter at its index.
    struct FakeAdapter
    {
        std::string mName;
        uint64_t mDedicatedMemory = 0;
        bool mNull = false;
        // EnumOutputs(0): S_OK with an output, S_OK with a null output (mNullOutput), or a code.
        QVResult mOutputResult = QV_S_OK;
        bool mNullOutput = false;
        uint32_t mModeCount = 1;
    };
    static void SetFakeAdapters(const std::vector<FakeAdapter>& inAdapters);
    static bool GetFakeAdapters(std::vector<FakeAdapter>& outAdapters);

    // Swap chains larger than this fail with E_INVALIDARG (0 means no limit).
    static void SetMaxSwapChainSize(uint32_t inWidth, uint32_t inHeight);
    static void GetMaxSwapChainSize(uint32_t& outWidth, uint32_t& outHeight);
    // The immediate context answers GetAnnotation with null.
    static void SetNoAnnotation(bool inOn);
    static bool IsNoAnnotation();
    // Map of a staging texture with DO_NOT_WAIT always answers WAS_STILL_DRAWING.
    static void SetStillDrawing(bool inOn);
    static bool IsStillDrawing();
    // Queries answer S_FALSE (not ready) to every GetData, as a GPU that lags frames behind.
    static void SetQueriesNotReady(bool inOn);
    static bool IsQueriesNotReady();
    // Disjoint queries answer that the timestamps were disjoint (a clock change).
    static void SetDisjoint(bool inOn);
    static bool IsDisjoint();

    static void Reset();
};
