#pragma once

#include <cstdint>
#include <functional>

// Set-up of the physics layer for the whole process.
struct QVKitSystemDesc
{
    // Receives the layer's warnings as plain text; may be called from any thread that uses
    // the layer, so it must be thread-safe. Null drops them.
    std::function<void(const char*)> mErrorSink;
    // Solver, timer (per thread) and monitor buffer sizes in bytes: accepted, unused.
    int32_t mSolverBufferSize = 500000;
    int32_t mTimerBufferSize = 200000;
    int32_t mMonitorBufferSize = 200000;
    // 0: ask the system; a reported 0 counts as 1. There are hardwareThreads - 1 workers.
    int32_t mHardwareThreads = 0;
};

// Memory figures in bytes; -1 where the layer has no figure.
struct QVKitMemoryStatistics
{
    int64_t mAllocated = 0;       // allocated since Init, in total
    int64_t mInUse = 0;
    int64_t mPeakInUse = 0;
    int64_t mAvailable = -1;
    int64_t mTotalAvailable = -1;
};

// Failures made on purpose by tests.
enum QVKitTestFault : uint32_t
{
    QV_KIT_FAULT_NONE = 0,
    // The next world step sends one warning to the sink.
    QV_KIT_FAULT_WARNING_ON_NEXT_STEP = 1u << 0,
};

// The process-wide part of the layer: the counting allocator behind every physics object,
// the worker pool, and the warning sink. Init and Shutdown run on the main thread; the rest is
// thread-safe.
class QVKitSystem
{
public:
    // Installs the counting allocator (once per process: it stays installed, so objects made
    // under it can still be freed after Shutdown), the pair combine rules, and starts
    // hardwareThreads - 1 workers named "KitWorker". A second Init without Shutdown does
    // nothing and returns false.
    static bool Init(const QVKitSystemDesc& inDesc);
    // Stops the workers (when still running) and forgets the sink.
    static void Shutdown();
    // Runs the queued jobs, then joins the workers; later jobs run inline.
    static void ShutdownWorkers();
    static bool IsInitialised();

    static int32_t GetWorkerCount();
    // Runs the job on a worker, or inline on the calling thread when there is none.
    static void Submit(std::function<void()> inJob);

    // Sends a warning with the given id to the sink unless that id is disabled.
    static void Warn(uint32_t inId, const char* inText);
    // Silences warnings with this id.
    static void DisableReport(uint32_t inId);

    // Marks the calling thread as one that uses the layer; only for the record.
    static void RegisterThread(const char* inName);
    static void UnregisterThread();

    static void GetMemoryStatistics(QVKitMemoryStatistics& outStatistics);

    static void SetTestFault(uint32_t inFaults);
    // Clears and returns whether the fault was set.
    static bool TakeTestFault(QVKitTestFault inFault);
};

// Warning ids of the layer.
constexpr uint32_t QV_KIT_WARN_BODY_WITHOUT_SHAPE = 0x51a70001u;
constexpr uint32_t QV_KIT_WARN_NON_FINITE = 0x51a70002u;
constexpr uint32_t QV_KIT_WARN_OTHER_WORLD = 0x51a70003u;
constexpr uint32_t QV_KIT_WARN_TEST_FAULT = 0x51a70004u;
constexpr uint32_t QV_KIT_WARN_BAD_SHAPE = 0x51a70005u;
