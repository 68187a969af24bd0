// QVRenderContext: the render frame, from the frame's options to Present and the clean-up.

#include "render/context/QVRenderContext.h"

#include "render/renderer/QVRenderer.h"
#include "render/collector/QVRenderCollector.h"
#include "render/collector/QVRenderContextSequenceHost.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderPassMenu.h"
#include "render/passes/QVRenderPassState.h"
#include "render/views/QVCamera.h"
#include "render/views/QVFrustum.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVWString.h"

namespace
{
// The CPU profile sections of the frame (shared numbering with the GPU marks).
constexpr int32_t kSectionPlanets = 19;
constexpr int32_t kSectionTextureGen = 20;
constexpr int32_t kSectionUpdate = 21;
constexpr int32_t kSectionUpdateLights = 22;
constexpr int32_t kSectionCollection = 23;
constexpr int32_t kSectionCollectMenus = 24;
constexpr int32_t kSectionDrawBegin = 25;
constexpr int32_t kSectionDraw = 26;
constexpr int32_t kSectionDrawText = 27;
constexpr int32_t kSectionPresent = 28;
constexpr int32_t kSectionCheckPlanetHeights = 29;
constexpr int32_t kSectionCleanup = 30;

// GPU time marks of the frame.
constexpr int32_t kMarkFrameStart = 31;
constexpr int32_t kMarkScripts = 35;
constexpr int32_t kMarkSceneView = 36;
constexpr int32_t kMarkClear = 37;
constexpr int32_t kMarkSceneDone = 44;
constexpr int32_t kMarkDebugInterface = 45;
constexpr int32_t kMarkPresent = 46;

double ReadNumber(const QVContext& inContext, const char* inName, double inDefault)
{
    const QVScriptVar option = inContext.GetOption(inName);
    return option.IsNumber() ? option.AsDouble(inDefault) : inDefault;
}

bool ReadBool(const QVContext& inContext, const char* inName)
{
    const QVScriptVar option = inContext.GetOption(inName);
    return option.IsBool() && option.AsBool(false);
}

QVBlurValues ToBlurValues(const QVSceneView::Blur& inBlur)
{
    QVBlurValues values;
    values.mFirstRadius = inBlur.mValues[0];
    values.mSecondRadius = inBlur.mValues[1];
    values.mDepthNear = inBlur.mValues[2];
    values.mDepthFar = inBlur.mValues[3];
    return values;
}
} // namespace

void QVRenderContext::ReadFrameOptions()
{
    mGlobalParticleRate = static_cast<float>(ReadNumber(*this, "GlobalParticleRateMult", 1.0));
    mDepthFixDistance = ReadNumber(*this, "ShaderDepthFixDistance", 40.0);
    mAnnotateEvents = ReadBool(*this, "AnnotateRenderEvents");
    static const char* const rateNames[3] = {"PlanetHeightRenderRate", "PlanetNormalRenderRate",
                                             "PlanetDiffuseRenderRate"};
    for (int32_t i = 0; i < 3; ++i)
        mPlanetRenderRates[i] = static_cast<int32_t>(ReadNumber(*this, rateNames[i], 10.0));
    // The debug window's switches reach the render context with its debug values; until that
    // window exists they keep their defaults (blur on, wireframe off).
    mpRenderer->SetWireframeOnly(mWireframeOnly);
    mpRenderer->SetWireframe(mWireframe);
}

void QVRenderContext::Update()
{
    ++mRenderFrameCount;
    UpdateGPUTimingSwitch();
    ReadFrameOptions();
    if (!mpRenderer->HasDevice())
    {
        mScriptPasses.ReleaseAtFrameEnd();
        return;
    }

    MarkGPUTime(kMarkFrameStart);
    mpRenderer->BindDefaultSamplers();
    mpRenderer->ResetViewportCache();

    // The planet texture queues, each pass within its render rate; the gameplay context hears
    // how much was queued every frame.
    SetProfileSection(kSectionPlanets);
    const int32_t queuedPlanetTasks = ProcessPlanetPasses();
    if (QVContext* gameplay = GetGameplayContext())
    {
        static const QVEnum renderProgress("QVMSG_SET_GENERATION_RENDER_PROGRESS");
        QVMessage* progress = QVMessage::Acquire(renderProgress);
        progress->AddArgument(queuedPlanetTasks);
        gameplay->PostMessage(progress);
    }

    SetProfileSection(kSectionTextureGen);
    MarkGPUTime(kMarkScripts);
    if (QVScript* script = GetScript())
    {
        const QVScriptVar frameUpdate = script->GetGlobal("FrameUpdate");
        if (frameUpdate.IsFunction())
            QVScript::CallFunction(frameUpdate);
    }

    mFrameState.SetCurrentFog(QVDataFog());
    PublishPlanetTaskCounts();

    mFrameList.Reset();
    if (mpCurrentSceneView)
        mFrameList.Add(mpCurrentSceneView.Get());
    for (const QVSmartReference<QVSceneView>& additional : mAdditionalSceneViews)
        mFrameList.Add(additional.Get());
    for (int32_t i = 0; i < mFrameList.GetCount(); ++i)
        RenderSceneView(*mFrameList[i]);
    // With no scene to show the window is black (the copy of a scene view fills it otherwise).
    if (mFrameList.IsEmpty())
    {
        QVTexture* backBuffer = mpRenderer->GetBackBuffer();
        if (QVGpuRenderTargetView* target = backBuffer ? backBuffer->GetRenderTargetView() : nullptr)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            mpRenderer->GetContext()->ClearRenderTargetView(target, black);
        }
    }

    mpRenderingSceneView = mpCurrentSceneView.Get();
    SetCurrentRenderTargetKey(mMainRenderTargetKey);
    QVSetPerFrameScene(nullptr);

    SetProfileSection(kSectionDrawText);
    BeginFrameEvent(u"Console");
    DrawConsoleLines();
    EndFrameEvent();

    MarkGPUTime(kMarkDebugInterface);

    SetProfileSection(kSectionPresent);
    MarkGPUTime(kMarkPresent);
    mpRenderer->Present();

    // Height read-backs are polled, never waited for: a copy the GPU has not finished is tried
    // again next frame.
    SetProfileSection(kSectionCheckPlanetHeights);
    PollHeightReadbacks();
    SetProfileSection(kSectionCleanup);
    // Generated skybox faces are written once a frame began with no planet task queued: their
    // tiles are all drawn by then.
    if (queuedPlanetTasks < 1)
        SaveGeneratedSkybox();
    DropFinishedSceneViews();
    // Script passes destroyed during the frame were drawable until now.
    mScriptPasses.ReleaseAtFrameEnd();
}

void QVRenderContext::DrawConsoleLines()
{
    auto* menu = dynamic_cast<QVRenderPassMenu*>(mpRenderer->GetMenuPass());
    bool anyLine = false;
    for (int32_t i = 0; i < mConsoleLines.GetCount(); ++i)
        anyLine = anyLine || !mConsoleLines[i].IsEmpty();
    // With the console closed (no lines) the frame's state is left as the scene left it.
    if (!menu || !anyLine)
        return;
    // The pass binds its targets (the back buffer) with the current scene view's camera; it is
    // bound even without a scene view, so the lines never land in whatever target the last
    // pass left bound.
    menu->Render(nullptr, mpCurrentSceneView ? mpCurrentSceneView->GetCamera() : nullptr);
    static constexpr float kLineY[5] = {25.0f, 45.0f, 65.0f, 85.0f, 125.0f};
    const QVVector resolution = GetResolution();
    for (int32_t i = 0; i < 5 && i < mConsoleLines.GetCount(); ++i)
    {
        if (!mConsoleLines[i].IsEmpty())
            menu->DrawText(QVWString(mConsoleLines[i]), CONSOLE_FONT, 5.0f, kLineY[i], 0.0f, resolution.x,
                           resolution.y, resolution.z, 1.0f);
    }
}

void QVRenderContext::RenderSceneView(QVSceneView& ioSceneView)
{
    MarkGPUTime(kMarkSceneView);
    mpRenderingSceneView = &ioSceneView;
    QVPlanetView* cameraPlanet = ioSceneView.FindPlanetView(ioSceneView.GetCameraPlanetID());
    SetCurrentPlanetView(cameraPlanet);
    mFrameState.SetCurrentPlanetView(cameraPlanet);
    const QVID targetKey = ioSceneView.GetViewSizeID();
    SetCurrentRenderTargetKey(targetKey.IsValid() && FindRenderTargetSet(targetKey) ? targetKey
                                                                                   : mMainRenderTargetKey);
    AdvanceTileStates(ioSceneView);

    QVCamera* camera = ioSceneView.GetCamera();
    // Set again after the layout below, when the camera sphere has this frame's position.
    mpCollector->SetCamera(camera);
    QVFrustum frustum;
    frustum.Reset();
    if (ioSceneView.GetAnchor() && camera)
    {
        SetProfileSection(kSectionUpdate);
        ioSceneView.UpdateTransformsAndBounds();
        frustum.SetFromCamera(*camera);
        SetProfileSection(kSectionUpdateLights);
        ioSceneView.UpdateLights();
        SetProfileSection(kSectionCollection);
        // The lights do not move the camera: the stages are built with the same frustum.
        mpCollector->SetCamera(camera);
        mpCollector->CollectSceneView(ioSceneView, frustum);
    }

    SetProfileSection(kSectionCollectMenus);
    for (const QVSmartReference<QVView>& menu : ioSceneView.GetMenuViews())
    {
        menu->UpdateTransformsAndBounds();
        menu->Collect(mpCollector.Get(), frustum.GetPlanes());
    }

    // What the per-frame constants read of this scene view while its targets are bound.
    mFrameLights.Reset();
    for (const QVSmartReference<QVLight>& light : ioSceneView.GetLights())
        mFrameLights.Add(light.Get());
    QVPerFrameSceneData& scene = mFrameScene;
    if (camera)
    {
        const QVCameraData& data = camera->GetData();
        scene.mView = data.mViewMatrix;
        scene.mProjection = data.mProjectionMatrix;
        scene.mMenuView = data.mFirstPersonViewMatrix;
        scene.mMenuProjection = data.mFirstPersonProjectionMatrix;
        scene.mCameraPosition = camera->GetWorldTranslate();
    }
    scene.mpLights = mFrameLights.GetItems();
    scene.mLightCount = mFrameLights.GetCount();
    scene.mBlurIn = ToBlurValues(ioSceneView.GetBlurIn());
    scene.mBlurOut = ToBlurValues(ioSceneView.GetBlurOut());
    scene.mForceBlur = ioSceneView.GetBlurOutFlag();
    QVSetPerFrameScene(&scene);

    SetProfileSection(kSectionDrawBegin);
    MarkGPUTime(kMarkClear);
    BeginFrameEvent(u"Clear");
    mpRenderer->ClearFrame();
    EndFrameEvent();

    SetProfileSection(kSectionDraw);
    mpCollector->Render(camera, &ioSceneView == mpCurrentSceneView.Get());

    SetProfileSection(kSectionDrawText);
    MarkGPUTime(kMarkSceneDone);
    if (ioSceneView.IsRenderOnce())
        mFinishedOneShotSceneViews.Add(QVSmartReference<QVSceneView>(&ioSceneView));
}

void QVRenderContext::DropFinishedSceneViews()
{
    for (int32_t i = mFinishedOneShotSceneViews.GetCount() - 1; i >= 0; --i)
    {
        const QVSmartReference<QVSceneView> finished = mFinishedOneShotSceneViews[i];
        mFinishedOneShotSceneViews.RemoveAt(i);
        for (int32_t j = mSceneViews.GetCount() - 1; j >= 0; --j)
        {
            if (mSceneViews[j].Get() == finished.Get())
                mSceneViews.RemoveAt(j);
        }
        for (int32_t j = mAdditionalSceneViews.GetCount() - 1; j >= 0; --j)
        {
            if (mAdditionalSceneViews[j].Get() == finished.Get())
                mAdditionalSceneViews.RemoveAt(j);
        }
    }
}

bool QVRenderContext::IsBlur1Active() const
{
    if (!mpRenderingSceneView)
        return mBlur1;
    return mBlur1 && mpRenderingSceneView->IsBlur1Wanted();
}

bool QVRenderContext::IsBlur2Active() const
{
    if (!mpRenderingSceneView)
        return mBlur2;
    return mBlur2 && mpRenderingSceneView->IsBlur2Wanted();
}

bool QVRenderContext::IsFreeCam() const
{
    return IsDebugInfoOn() && GetOption("FreeCam").AsBool(false);
}

void QVRenderContext::BeginFrameEvent(const char16_t* inName)
{
    if (mAnnotateEvents && mpAnnotation)
        mpAnnotation->BeginEvent(inName);
}

void QVRenderContext::EndFrameEvent()
{
    if (mAnnotateEvents && mpAnnotation)
        mpAnnotation->EndEvent();
}
