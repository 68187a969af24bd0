#include "shell/QVContextsGame.h"

#include "runtime/QVContext.h"
#include "runtime/QVContextBlock.h"
#include "runtime/QVLog.h"
#include "runtime/QVMessage.h"
#include "runtime/QVRefPreciseVector.h"
#include "runtime/QVRefVector.h"
#include "runtime/QVScopedCurrentContext.h"
#include "runtime/QVScriptVar.h"
#include "shell/QVSystem_Windows.h"
#include "shell/QVWindowSize.h"

namespace
{
// An on/off option written either as a boolean or as a number (0 is off).
bool ReadFlag(const QVContext& inContext, const char* inName, bool inDefault)
{
    const QVScriptVar value = inContext.GetOption(inName);
    if (value.IsBool())
        return value.AsBool(inDefault);
    if (value.IsNumber())
        return value.AsDouble(0.0) != 0.0;
    return inDefault;
}
} // namespace

QVContextsGame::QVContextsGame(QVContext* inGameplay, QVContext* inRender, QVContext* inGeneration,
                               uint32_t inProcessorCount)
    : mpGameplay(inGameplay)
    , mpRender(inRender)
    , mpGeneration(inGeneration)
    , mpInput(new QVInput())
{
    QVLog::Write("Number of Cores: ", inProcessorCount);
    mMultithreaded = inProcessorCount > 3;
}

QVContextsGame::~QVContextsGame() = default;

void QVContextsGame::Init()
{
    QVLog::Write("GAME INIT");
    QVLog::Write("Create Contexts");
    QVContext* contexts[] = {mpGameplay, mpRender, mpGeneration};
    for (QVContext* context : contexts)
        context->SetContexts(mpGameplay, mpRender, mpGeneration);
    QVContextBlock::GetForThread() = QVContextBlock{mpGameplay, mpGameplay, mpRender, mpGeneration};

    mpInput->DetectGamepads();

    // The gameplay context's script state comes first: it loads the options that the window
    // and the other contexts read.
    for (QVContext* context : contexts)
    {
        QVScopedCurrentContext current(context);
        context->InitScriptState();
    }
    CreateWindowFromOptions();
    // Each context takes the messages posted to it during start-up (options among them) before
    // its Init, so that what they set is in place when Init reads it.
    for (QVContext* context : contexts)
    {
        QVScopedCurrentContext current(context);
        context->ProcessMessages();
        context->Init();
    }

    QVLog::Write("BEGIN GAME");
    // The start-up trail is on disk before the first frame, whatever happens next.
    QVLog::Flush();
    if (mMultithreaded)
        mpRender->StartThread();
    mpGeneration->StartThread();
}

void QVContextsGame::CreateWindowFromOptions()
{
    const bool fullscreen = ReadFlag(*mpGameplay, "Fullscreen", true);
    const bool borderless = ReadFlag(*mpGameplay, "BorderlessWindow", true);
    const QVWindowSize size = QVReadWindowSizeOptions(*mpGameplay);
    QVCreateGameWindow(fullscreen, borderless, size.mWidth, size.mHeight);

    const QVScriptVar cursorPath = mpGameplay->GetOption("CursorPath");
    if (ReadFlag(*mpGameplay, "CursorCustom", false) && cursorPath.IsString())
        QVLoadCustomCursor(cursorPath.AsString(""));
}

void QVContextsGame::Run()
{
    // No console yet: nothing forces the cursor free.
    const bool limitToWindow = mpGameplay->GetOption("CursorLimitToWindow").AsBool(false);
    QVApplyCursorLimit(mpInput->GetMouseModeCursor(), false, limitToWindow);
    mpInput->Update();
    QVContext::RunOwnerFrame(*mpGameplay, *mpRender);
}

void QVContextsGame::Shutdown()
{
    // The input's destructor stops the gamepad's vibration.
    mpInput = nullptr;

    QVContext::StopContexts({mpGameplay, mpRender, mpGeneration});
    // Every context handles what is left for it before any of them goes, so no handler posts
    // to a context that no longer exists.
    QVContext* contexts[] = {mpGameplay, mpRender, mpGeneration};
    for (QVContext* context : contexts)
    {
        QVScopedCurrentContext current(context);
        context->ProcessMessages();
    }
    for (QVContext* context : contexts)
    {
        QVScopedCurrentContext current(context);
        delete context;
    }
    mpGameplay = nullptr;
    mpRender = nullptr;
    mpGeneration = nullptr;
    QVContextBlock::GetForThread() = QVContextBlock{};
    // The window goes once no context thread can draw into it or ask for its size any more.
    QVClearGameWindow();

    QVLog::Write("Static Cleanups");
    QVRefVector::ClearPool();
    QVRefPreciseVector::ClearPool();
    QVMessage::ClearPool();
    QVLog::Write("Finished Static Cleanups");
}

int QVContextsGame::HandleWindowMessage(void*, uint32_t, uint64_t, int64_t)
{
    return 0;
}

void QVContextsGame::RequestScreenshot()
{
    if (mpRender)
        mpRender->PostMessage(QVMessage::Acquire(QVEnum("QVMSG_SAVE_SCREENSHOT")));
}
