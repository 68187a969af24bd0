#include "game/QVGame.h"
#include "game/QVGameGenerationHost.h"

#include "entities/physics/world/QVPhysicsSystem.h"

#include "content/manager/QVContentManager.h"
#include "game/services/QVInteriorGenBuilder.h"
#include "content/palettes/QVPalette.h"
#include "entities/creation/QVCreationBuffer.h"
#include "entities/creation/QVCreationInfo.h"
#include "debugui/QVImguiRenderer.h"
#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVSaveLoadInterface.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "planets/QVAtmosphereNode.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVHeightfieldRender.h"
#include "planets/terrain/QVTerrainSharedData.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/shaders/QVShaderCompiler.h"
#include "render/text/QVRenderFont.h"
#include "render/text/QVSpriteFontCache.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"
#include "runtime/containers/QVRefPreciseVector.h"
#include "runtime/containers/QVRefVector.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"
#include "shell/QVWindowSize.h"

#include <thread>

QVGame::QVGame() : QVGame(std::thread::hardware_concurrency()) {}

QVGame::QVGame(uint32_t inProcessorCount)
    : mpTimer(new QVTimer())
    , mpInput(new QVInput())
{
    QVLog::Write("Number of Cores: ", static_cast<int>(inProcessorCount));
    // Three processors are not enough for a render thread beside the main and generation ones.
    mMultithreaded = inProcessorCount > 3;
    InstallEntityConstructors();
}

QVGame::~QVGame()
{
    // Normally Shutdown deleted the contexts already; a game that never ran still owns them.
    for (QVContext* context : {static_cast<QVContext*>(mpGeneration), static_cast<QVContext*>(mpGameplay),
                               static_cast<QVContext*>(mpRender)})
        if (context)
            DeleteContext(context);
    mpInput = nullptr;
}

QVContext* QVGame::GetGameplayContext()
{
    return mpGameplay;
}

void QVGame::Init()
{
    QVLog::Write();
    QVLog::Write("GAME INIT");
    QVLog::Write("Static Inits");
    // Terrain generation takes heightfields of the common sizes without allocating.
    QVHeightfieldRender::InitPools();
    // The renderer's fonts: sprite fonts rasterised in this process into the font cache folder
    // the first time a face, size and style is asked for, read from there afterwards.
    // The content manager the game's contexts are handed (fonts, interiors, localization).
    QVContentManager& content = QVContentManager::Get();
    QVSmartReference<QVSpriteFontCache> fontCache(
        new QVSpriteFontCache(QVContext::GetDirectoryName(QV_DIR_FONTS) + "FontCache\\"));
    content.SetFontFactory(
        [fontCache] { return QVSmartReference<QVFontInterface>(new QVRenderFont(fontCache.Get())); });

    QVLog::Write("Create Contexts");
    mpGameplay = new QVGameplayContext(mSubsystems, this);
    // The renderer builds its passes from the built-in pass table when it creates its device.
    QVRendererParts rendererParts{&QVMakeBuiltInRenderPass};
    rendererParts.mpFonts = &content.GetFontRegistry();
    // The debug interface's pass draws what the debug tools send, last of every frame.
    rendererParts.mDebugInterfaceRenderer = &QVImguiRenderer::Make;
    mpRender = new QVRenderContext(rendererParts);
    mpGeneration = new QVGenerationContext();
    // The generation thread reads the player's planet positions from the gameplay context, the
    // planet texture work still queued from the render context and the game's shutting-down flag.
    mpGeneration->SetHost(std::make_unique<QVGameGenerationHost>(*this, *mpGameplay, *mpRender));
    // The generation context builds the interiors' generators (their bounds come through the
    // content manager the subsystems use).
    mpGeneration->SetInteriorBuilder(std::make_unique<QVInteriorGenBuilder>(content));
    QVContext* contexts[] = {mpGameplay, mpRender, mpGeneration};
    for (QVContext* context : contexts)
        context->SetContexts(mpGameplay, mpRender, mpGeneration);
    QVContextBlock::GetForThread() = QVContextBlock{mpGameplay, mpGameplay, mpRender, mpGeneration};

    mpInput->DetectGamepads();

    // The gameplay script state comes first: it loads the options and the player's profile
    // that the mods, the window and the other contexts read.
    mpGameplay->InitScriptState();
    mpGameplay->InitMods();
    content.LoadLocalization(QVContext::GetDirectoryName(QV_DIR_LOCALIZATION) + "Localization.csv");
    // A compiler installed before (tests) is kept and not deleted here.
    if (!QVShaderCompiler::GetInstance())
    {
        mpOwnedCompiler = new QVShaderCompiler();
        QVShaderCompiler::SetInstance(mpOwnedCompiler);
    }
    QVLog::Write("Shader compiler created");

    for (QVContext* context : {static_cast<QVContext*>(mpRender), static_cast<QVContext*>(mpGeneration)})
    {
        QVScopedCurrentContext current(context);
        context->InitScriptState();
        context->GetModFolders() = mpGameplay->GetModFolders();
    }

    // Without a window nothing can be shown and there is no device to draw with: the report of
    // the missing window is the one a player needs, and every later step (the device, content
    // loading into it) would only add failures of its own. The game shuts down from here.
    if (!CreateWindowFromOptions())
        return;
    mSubsystems.GetDebugTools().Init(QVGetGameWindow());

    // Each context takes the messages posted to it during start-up (options among them) before
    // its Init, so that what they set is in place when Init reads it. The gameplay context goes
    // last: its start calls the scripts' "QVOnStartGame", which may already ask the others.
    {
        QVScopedCurrentContext current(mpRender);
        mpRender->ProcessMessages();
        mpRender->Init();
    }
    {
        QVScopedCurrentContext current(mpGeneration);
        mpGeneration->ProcessMessages();
        mpGeneration->Init();
        mpGeneration->CompileProductionRules();
    }
    mpGameplay->ProcessMessages();
    mpGameplay->Init();
    {
        QVScopedCurrentContext current(mpRender);
        QVLog::Write("Load Texture Images");
        mpRender->LoadTextureImages();
    }

    QVLog::Write();
    QVLog::Write("BEGIN GAME");
    // The start-up trail is on disk before the first frame, whatever happens next.
    QVLog::Flush();
    if (mMultithreaded)
        mpRender->StartThread();
    mpGeneration->StartThread();
}

bool QVGame::CreateWindowFromOptions()
{
    const QVScriptVar options = mpGameplay->GetOptions();
    const bool customCursor = options.GetBool("CursorCustom", true);
    const QVString cursorPath = options.GetString("CursorPath", "");
    const bool fullscreen = options.GetBool("Fullscreen", true);
    const bool borderless = options.GetBool("BorderlessWindow", true);

    // No path names no cursor file: the system's cursor stays.
    if (customCursor && !cursorPath.IsEmpty())
        QVLoadCustomCursor(cursorPath);
    // A window without a size of its own takes the screen's; a size that is no size (a text,
    // a negative number, 0 beside a size) is reported and the screen's taken instead.
    const QVWindowSize size = QVReadWindowSizeOptions(*mpGameplay);
    if (!QVCreateGameWindow(fullscreen, borderless, size.mWidth, size.mHeight))
        return false;
    // The render context sizes its targets and swap chain by the same options, the generation
    // context its views: both get the gameplay context's values before their Init.
    QVPostWindowOptions(*mpGameplay, *mpRender);
    QVPostWindowOptions(*mpGameplay, *mpGeneration);
    return true;
}

void QVGame::Run()
{
    mpGameplay->BeginFrame();
    // Only a boolean counts; anything else leaves the cursor free to leave the window.
    const QVScriptVar limit = mpGameplay->GetOption("CursorLimitToWindow");
    QVApplyCursorLimit(mpInput->GetMouseModeCursor(), mpGameplay->IsConsoleOpen(),
                       limit.IsBool() && limit.AsBool(false));
    // The gamepads, the mouse smoothing and the device in use.
    mpInput->Update();
    mSubsystems.GetDebugTools().NewFrame();
    mSubsystems.GetDebugTools().UpdateEditor(*mpGameplay);
    mpGameplay->RunFrame(false);
    mSubsystems.GetDebugTools().SendDrawData();
    QVContext::HandOverRenderFrame(*mpGameplay, *mpRender);
}

void QVGame::Shutdown()
{
    mSubsystems.GetDebugTools().Shutdown();
    QVReleaseCursor();
    mShuttingDown = true;
    // The input's destructor stops the gamepad's vibration.
    mpInput = nullptr;
    if (mpGameplay && mpGameplay->GetPhysicsSystem())
        mpGameplay->GetPhysicsSystem()->ShutdownWorkers();
    // A game whose start-up never ran has no contexts to stop.
    if (!mpGameplay || !mpRender || !mpGeneration)
    {
        QVClearGameWindow();
        return;
    }

    // The saves asked for before the end (a save and a quit in one frame, a signal during a
    // write) are written while the gameplay context is still whole.
    {
        QVScopedCurrentContext current(mpGameplay);
        mSubsystems.GetSaveLoad().FinishSaves();
    }
    QVContext::StopContexts({mpGeneration, mpGameplay, mpRender});
    QVContentManager::Get().Cleanup();

    DeleteContext(mpGeneration);
    DeleteContext(mpGameplay);
    {
        QVScopedCurrentContext current(mpRender);
        mpRender->ProcessMessages();
        // The compiler's destructor takes itself out as the process's instance.
        delete mpOwnedCompiler;
        mpOwnedCompiler = nullptr;
    }
    DeleteContext(mpRender);
    QVContextBlock::GetForThread() = QVContextBlock{};
    // The window goes once no context thread can draw into it or ask for its size any more.
    QVClearGameWindow();

    QVLog::Write("Static Cleanups");
    QVRefVector::ClearPool();
    QVRefPreciseVector::ClearPool();
    // Creation infos hold tables, so they go first.
    QVCreationBuffer::ClearPool();
    QVCreationInfo::ClearPool();
    QVSLTable::ClearPool();
    QVPalette::ClearPool();
    QVHeightfieldRender::CleanupPools();
    // The planets' shared meshes outlive every planet; the render device is gone by now, so
    // only their memory is freed.
    QVAtmosphereNode::ReleaseSharedBuffers();
    QVPlanetGen::ReleaseSharedSphere();
    QVReleaseTerrainSharedData();
    QVMessage::ClearPool();
    // Messages released just now may have held the last references to pooled tables.
    QVSLTable::ClearPool();
    QVLog::Write("Finished Static Cleanups");
}

void QVGame::DeleteContext(QVContext* inContext)
{
    if (!inContext)
        return;
    {
        QVScopedCurrentContext current(inContext);
        inContext->ProcessMessages();
        delete inContext;
    }
    // The contexts left never reach the deleted one again: their links and the main thread's
    // block forget it, so a late post finds no target instead of freed memory.
    if (inContext == mpGameplay)
        mpGameplay = nullptr;
    else if (inContext == mpRender)
        mpRender = nullptr;
    else if (inContext == mpGeneration)
        mpGeneration = nullptr;
    for (QVContext* context : {static_cast<QVContext*>(mpGameplay), static_cast<QVContext*>(mpRender),
                               static_cast<QVContext*>(mpGeneration)})
        if (context)
            context->SetContexts(mpGameplay, mpRender, mpGeneration);
    QVContextBlock& block = QVContextBlock::GetForThread();
    block.mpGameplay = mpGameplay;
    block.mpRender = mpRender;
    block.mpGeneration = mpGeneration;
    if (block.mpCurrent == inContext)
        block.mpCurrent = nullptr;
}

void QVGame::ResetContexts()
{
    mpGameplay->FlushOutgoingMessages();
    WaitForGenerationFrame();
    mpGeneration->PostMessage(QVMessage::Acquire(QV_MESSAGE_RESET_CONTEXT));
    WaitForGenerationFrame();
}

void QVGame::WaitForGenerationFrame()
{
    const int64_t start = QVTimer::Now();
    const double frequency = static_cast<double>(mpTimer->GetFrequency() > 0 ? mpTimer->GetFrequency() : 1);
    const bool sleep = mpGameplay->IsRelaxCPUUsageOn();
    // A generation context with stages pending runs its frames back to back, so the moment
    // between two of them is too short to be seen: a frame that began after this call and has
    // ended is counted instead. Frames are numbered in order, and the one in progress now (if
    // any) is at most the next to finish.
    const uint64_t laterFrameEnded = mpGeneration->GetFinishedFrameCount() + 2;
    for (;;)
    {
        mpGameplay->ProcessMessages();
        // The render frames go on in lock-step, as between gameplay frames: a render thread's
        // frame (released at the end of the last gameplay frame) ends before the next one is
        // released, since releasing takes its inbox, which only a waiting render thread leaves
        // alone.
        if (mpRender->HasThread())
            mpRender->WaitForFrameDone(*mpGameplay);
        mpRender->ReleaseNextFrame();
        if (!mpRender->HasThread())
            mpRender->RunFrameHere();
        if (mpGeneration->IsIdleBetweenFrames() || mpGeneration->GetFinishedFrameCount() >= laterFrameEnded)
            return;
        // A generation thread that has stopped never finishes a frame again.
        if (static_cast<double>(QVTimer::Now() - start) / frequency >= QV_RESET_WAIT_SECONDS)
        {
            QV_REPORT_ERROR("Timed out waiting for the generation context before a reset");
            return;
        }
        mpGameplay->RelaxCPUStep(sleep);
    }
}

int QVGame::HandleWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
{
    return mSubsystems.GetDebugTools().HandleWindowMessage(inWindow, inMessage, inFirst, inSecond);
}

void QVGame::RequestScreenshot()
{
    if (QVContext* render = QVContextBlock::GetForThread().mpRender)
        render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
}
