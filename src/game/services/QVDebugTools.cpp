/*
 * Carries the debug interface through each frame and feeds its windows. Init binds the interface
 * to the thread's render context and hooks the input capture query. NewFrame then starts a frame,
 * UpdateEditor and DrawWindows draw into it, and SendDrawData passes the result on. DrawWindows
 * gathers timings and debug tables from the gameplay, render and generation contexts into input
 * structs, which the windows show. The hook and the editor factory are file-level state shared by
 * all instances, so Shutdown removes the hook only for the instance bound last.
 */
#include "game/services/QVDebugTools.h"

#include "debugui/QVDebugWindowPlatform.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "game/services/QVConsoleInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVMain.h"

namespace
{
// The debug interface whose wishes the message pump reads (the one bound last), and the query it
// replaced, which is still asked first: a frame hook installed before keeps running.
QVImguiIntegration* sCapturing = nullptr;
QVEditorInterface::Factory sEditorFactory = nullptr;
QVInputCaptureQuery sPreviousQuery = nullptr;

void QueryCapture(bool& outWantsMouse, bool& outWantsKeyboard)
{
    // Cleared first, because without a previous query nothing else sets them before the lines
    // below read them. If the previous query claims the mouse, the claim stands even when this
    // interface wants nothing.
    outWantsMouse = false;
    outWantsKeyboard = false;
    if (sPreviousQuery)
        sPreviousQuery(outWantsMouse, outWantsKeyboard);
    outWantsMouse = outWantsMouse || (sCapturing && sCapturing->WantsMouse());
    outWantsKeyboard = outWantsKeyboard || (sCapturing && sCapturing->WantsKeyboard());
}

// Without a context the table is all zeros and outFrame is not written, so the caller's frame
// number keeps the value it had.
void CopyTable(QVContext* inContext, QVTimingHistory::Table& outTable, int32_t* outFrame = nullptr)
{
    outTable.fill(0.0f);
    if (!inContext)
        return;
    const int32_t frame = inContext->GetProfileTimes(outTable.data());
    if (outFrame)
        *outFrame = frame;
}
} // namespace

QVDebugTools::QVDebugTools(QVContentManager& ioContent)
    : QVDebugTools(ioContent, std::make_unique<QVDebugWindowPlatform>())
{
}

// The integration is built on *mpPlatform because inPlatform is empty after the move. This needs
// mpPlatform declared before mIntegration, an order that also destroys the platform last.
QVDebugTools::QVDebugTools(QVContentManager& ioContent, std::unique_ptr<QVDebugPlatform> inPlatform)
    : mrContent(ioContent), mpPlatform(std::move(inPlatform)), mIntegration(*mpPlatform)
{
}

void QVDebugTools::SetEditorFactory(QVEditorInterface::Factory inFactory)
{
    sEditorFactory = inFactory;
}

QVEditorInterface* QVDebugTools::GetEditor()
{
    // Without a factory this returns null and tries again on the next call, so a factory set later
    // still takes effect. Once an editor exists, a new factory does not replace it.
    if (!mpEditor && sEditorFactory)
        mpEditor = sEditorFactory(mrContent);
    return mpEditor.get();
}

QVDebugTools::~QVDebugTools()
{
    // Run while the members still exist, so sCapturing cannot be left pointing at a destroyed
    // integration.
    Shutdown();
}

void QVDebugTools::Init(void*)
{
    if (!mIntegration.Init(QVContextBlock::GetForThread().mpRender))
        return;
    // The previous query is saved only when no integration is bound. Hooking again for a second
    // instance would return QueryCapture itself as the previous query, and it would then call
    // itself without end.
    if (!sCapturing)
        sPreviousQuery = QVSetInputCaptureQuery(&QueryCapture);
    sCapturing = &mIntegration;
}

void QVDebugTools::Shutdown()
{
    // The record menus' preview scenes are taken down while the render context still exists.
    if (mpEditor)
        mpEditor->CloseMenus();
    // False for an instance that was never bound or has been replaced by a later one, and on a
    // second Shutdown, such as the destructor's after an explicit call.
    if (sCapturing == &mIntegration)
    {
        // The query from before comes back, unless another was installed after ours.
        const QVInputCaptureQuery current = QVSetInputCaptureQuery(sPreviousQuery);
        if (current != &QueryCapture)
            QVSetInputCaptureQuery(current);
        // A hook installed later may have kept QueryCapture and still call it. With both pointers
        // null it then answers false for mouse and keyboard.
        sPreviousQuery = nullptr;
        sCapturing = nullptr;
    }
    mIntegration.Shutdown();
}

void QVDebugTools::NewFrame()
{
    mIntegration.NewFrame();
}

void QVDebugTools::UpdateEditor(QVGameplayContext& ioContext)
{
    // The editor draws into the interface's frame; none is open before Init.
    if (mpEditor && mIntegration.IsFrameOpen())
        mpEditor->Update(ioContext);
}

void QVDebugTools::SendDrawData()
{
    mIntegration.SendDrawData();
}

int QVDebugTools::HandleWindowMessage(void*, uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
{
    return mIntegration.HandleWindowMessage(inMessage, inFirst, inSecond);
}

void QVDebugTools::SetEditorOpen(bool inOpen)
{
    if (QVEditorInterface* editor = GetEditor())
        editor->SetOpen(inOpen);
    else
        mEditorNote.Note();
}

// Reads mpEditor directly, so asking does not make an editor.
bool QVDebugTools::IsEditorOpen() const
{
    return mpEditor && mpEditor->IsOpen();
}

QVFrameTimesInput QVDebugTools::GatherFrameTimes(QVGameplayContext& ioContext, float inDisplayWidth)
{
    QVFrameTimesInput input;
    CopyTable(&ioContext, input.mGameplay);
    QVContext* render = ioContext.GetRenderContext();
    CopyTable(render, input.mRender);
    // Stays at zeros when there is no render context or it is not a QVRenderContext, as the cast
    // below is null in both cases.
    input.mGPU.fill(0.0f);
    if (auto* renderContext = dynamic_cast<QVRenderContext*>(render))
        renderContext->GetGPUTimes(input.mGPU.data());
    CopyTable(ioContext.GetGenerationContext(), input.mGeneration, &input.mGenerationFrame);
    input.mFrameSeconds = ioContext.IsPaused() ? 0.0f : ioContext.GetFrameDelta();
    input.mDisplayWidth = inDisplayWidth;
    return input;
}

QVDebugInfoInput QVDebugTools::GatherDebugInfo(QVGameplayContext& ioContext)
{
    QVDebugInfoInput input;
    ioContext.GetDebugInfo(input.mGameplay);
    if (QVContext* render = ioContext.GetRenderContext())
        render->GetDebugInfo(input.mRender);
    if (QVContext* generation = ioContext.GetGenerationContext())
        generation->GetDebugInfo(input.mGeneration);
    QVScene* scene = ioContext.GetCurrentScene();
    const QVID consoleID = ioContext.GetSubsystems().GetConsole().GetSelectedEntityID();
    QVEntity* consoleEntity = consoleID.IsValid() ? ioContext.FindEntity(consoleID) : nullptr;
    // The console's entity comes before the player. If an entity is selected but FindEntity no
    // longer finds it, the player is shown and the console name is left unset.
    QVEntity* shown = consoleEntity ? consoleEntity : (scene ? scene->GetPlayerControlledActor() : nullptr);
    input.mHasEntity = shown != nullptr;
    if (shown)
        input.mEntityName = shown->GetName().GetStd();
    if (consoleEntity)
        input.mConsoleEntityName = consoleEntity->GetName().GetStd();
    // The callback holds the bare scene pointer, so the input must not be kept beyond the frame it
    // was gathered for.
    if (scene)
        input.mBlurControls = [scene] { scene->ShowBlurControls(); };
    return input;
}

void QVDebugTools::AddInspectButtons(QVGameplayContext& ioContext, QVDebugInfoInput& ioInput)
{
    // GetEditor makes the editor if there is none yet, so drawing "Debug Info" is enough to create
    // it.
    QVEditorInterface* editor = GetEditor();
    if (!editor)
        return;
    // The identifiers are taken now: a button pressed later in the frame adds the entity's
    // identifier, never a pointer to an entity that may be gone by then.
    QVScene* scene = ioContext.GetCurrentScene();
    if (QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr)
        ioInput.mInspectPlayer = [editor, id = player->GetID()] { editor->AddInspector(id); };
    const QVID consoleID = ioContext.GetSubsystems().GetConsole().GetSelectedEntityID();
    if (consoleID.IsValid() && ioContext.FindEntity(consoleID))
        ioInput.mInspectConsoleEntity = [editor, consoleID] { editor->AddInspector(consoleID); };
}

void QVDebugTools::DrawWindows(QVGameplayContext& ioContext)
{
    if (!mIntegration.IsFrameOpen())
        return;
    mFrameTimes.Show(GatherFrameTimes(ioContext, mIntegration.GetDisplayWidth()));
    QVScriptVar options = ioContext.GetOptions();
    // Without an options table only the frame times are drawn, and the frame still counts in
    // mWindowFrames.
    if (options.IsTable())
    {
        QVDebugInfoInput input = GatherDebugInfo(ioContext);
        AddInspectButtons(ioContext, input);
        mDebugInfo.Show(input, options);
    }
    ++mWindowFrames;
}
