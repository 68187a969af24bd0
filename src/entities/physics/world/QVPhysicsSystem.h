#pragma once

#include "platform/physics/QVKitSystem.h"

// The physics kit's set-up for the gameplay context, which owns it: the layer's allocator,
// its error log and its worker pool. Init and the shut-downs run on the main thread.
class QVPhysicsSystem
{
public:
    // The physics time stepped in the current frame (steps x 1/60 s); written by the scene.
    float mFrameStepTime = 0.0f;

    QVPhysicsSystem() = default;
    ~QVPhysicsSystem();
    QVPhysicsSystem(const QVPhysicsSystem&) = delete;
    QVPhysicsSystem& operator=(const QVPhysicsSystem&) = delete;

    // Starts the kit: its errors become "Havok Error:" log lines, hardware threads - 1
    // workers start, and the report 0xade4ead2 is silenced. inHardwareThreads 0 asks the
    // system (tests give a count). False when the kit was already started elsewhere.
    bool Init(int32_t inHardwareThreads = 0);
    // Game shut-down: drains and joins the workers; later jobs run inline.
    void ShutdownWorkers();
    // Stops the kit (the destructor does it too).
    void Shutdown();
    bool IsStarted() const { return mStarted; }
    // The started system of the process (there is at most one); null before Init and after
    // Shutdown.
    static QVPhysicsSystem* GetCurrent();

    // The kit's memory figures for the debug values; -1 for the two "available" ones.
    static void GetMemoryStatistics(QVKitMemoryStatistics& outStatistics);
    // The error callback: one log line "Havok Error:" followed by the text.
    static void OnKitError(const char* inText);

private:
    bool mStarted = false;
};
