#pragma once

#include "runtime/QVSmartReference.h"
#include "runtime/QVTimer.h"
#include "shell/QVGameInterface.h"
#include "shell/QVInput.h"

#include <cstdint>

class QVContext;

// The smallest game object the main routine can run: the three execution contexts, the window,
// the input and the frame timer, without scenes, mods, the debug interface or the editor. It
// initialises the contexts, opens the window from the gameplay options, and runs each frame as
// the full game object does: cursor rule, input update, the gameplay frame and the render frame
// in lock-step (on the render thread when the machine has more than 3 processors, else on the
// main thread), while the generation context runs freely on its thread.
class QVContextsGame : public QVGameInterface
{
public:
    // Takes the three contexts (kinds 0, 1, 2), which it owns and deletes at its shut-down.
    // Logs "Number of Cores: " with inProcessorCount; the render context gets a thread of its
    // own when the count is above 3.
    QVContextsGame(QVContext* inGameplay, QVContext* inRender, QVContext* inGeneration, uint32_t inProcessorCount);
    ~QVContextsGame() override;

    void Init() override;
    void Run() override;
    void Shutdown() override;

    QVContext* GetGameplayContext() override { return mpGameplay; }
    QVTimer& GetFrameTimer() override { return mFrameTimer; }
    QVInput& GetInput() override { return *mpInput; }
    QVContext* GetRenderContext() const { return mpRender; }
    QVContext* GetGenerationContext() const { return mpGeneration; }
    bool IsMultithreaded() const { return mMultithreaded; }

    // No debug interface yet: every message goes on to the window procedure.
    int HandleWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond) override;
    // Posts QVMSG_SAVE_SCREENSHOT to the render context.
    void RequestScreenshot() override;

private:
    void CreateWindowFromOptions();

    QVContext* mpGameplay;
    QVContext* mpRender;
    QVContext* mpGeneration;
    QVTimer mFrameTimer;
    QVSmartReference<QVInput> mpInput;
    bool mMultithreaded = false;
};
