#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderPlanetResources.h"

#include "runtime/core/QVEnum.h"
#include "platform/gpu/QVGpuLog.h"
#include "platform/os/QVOSPath.h"
#include "render/renderer/QVRenderer.h"
#include "planets/QVGenerationMessages.h"
#include "render/collector/QVRenderCollector.h"
#include "render/collector/QVRenderContextSequenceHost.h"
#include "render/collector/QVRenderGroup.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVRenderPassState.h"
#include "render/context/QVRenderMessages.h"
#include "render/planet/QVPlanetDiffuseTexture.h"
#include "render/planet/QVPlanetHeightTexture.h"
#include "render/textures/QVTexturePool.h"
#include "content/planets/QVPlanetDef.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/io/QVFileSystem.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <filesystem>
#include <system_error>

namespace
{
// The GPU layer's own messages (GL compile errors, failed GL objects) go to the engine's log.
void LogGpuLine(const std::string& inLine)
{
    QVLog::LogError(inLine);
}


constexpr float kFallbackWidth = 1280.0f;
constexpr float kFallbackHeight = 1024.0f;
} // namespace

QVRenderContext::QVRenderContext(const QVRendererParts& inRendererParts) : QVContext(QV_KIND_RENDER)
{
    SetLimitFrameRate(false);
    QVGpuSetLogFunction(&LogGpuLine);
    mpRenderer = std::make_unique<QVRenderer>(this, inRendererParts);
    mpCollector = new QVRenderCollector();
}

QVPlanetViewResources* QVRenderContext::GetPlanetResources() const
{
    return mpPlanetResources.get();
}

QVRenderContext::~QVRenderContext()
{
    StopThread();
    mpPlanetResources.reset();
    // The thread gave the GL context up when it ended; the GPU objects die here, on the main
    // thread, with the context current again.
    QVGpuDevice* device = mpRenderer ? mpRenderer->GetDevice() : nullptr;
    if (device && !QVGpuDevice::IsGLThread())
        device->AttachThread();
    mpAnnotation.Reset();
    mpCollector = nullptr;
    mpSequenceHost.reset();
    for (QVSmartReference<QVTexture>& face : mpSkyboxFaces)
        face = nullptr;
    // The script passes and the textures filed for the passes by name go while their device
    // still exists, not at process exit.
    mScriptPasses.Clear();
    mFrameState.Reset();
    ClearSceneMirror();
    mTexturesByID.clear();
    // The pooled planet textures hold GPU textures: they go while the device lives.
    QVPlanetHeightTexture::ReportAndClearPool();
    QVPlanetDiffuseTexture::GetPool().Clear();
    mConsoleLines.Clear();
    // The GPU timing queries go while the device and its GL context still exist.
    mGPUFrames.Clear();
    mpRenderer.reset();
    QVRenderGroup::FreePool();
}

void QVRenderContext::Init()
{
    QVContext::Init();
    mpRenderer->CreateDevice();
    const bool hasDevice = mpRenderer->HasDevice();
    if (!hasDevice)
    {
        // Nothing draws without a device: the game is asked to end at its first frame and
        // shuts down in order; the render context stays inert until then.
        QVLog::Write("No render device: the game will quit");
        QVSetQuitFlag();
        // A run that never had a device ends with the failed start-up's exit code.
        QVReportStartupFailure("no render device");
    }
    else
    {
        mpAnnotation.Attach(mpRenderer->GetContext()->GetAnnotation());
    }
    mpSequenceHost = std::make_unique<QVRenderContextSequenceHost>(*this, mFrameState);
    mpCollector->SetHost(mpSequenceHost.get());
    // The current planet's terrain set and textures come from here from now on.
    if (!mpPlanetResources)
        mpPlanetResources = std::make_unique<QVRenderPlanetResources>(*this);
    ApplyOptions();
    // The render scripts may sample the noise textures as they load.
    if (hasDevice)
        CreateNoiseTextures();
    ReloadScripts();
    for (int32_t i = 0; i < 5; ++i)
        mConsoleLines.Add(QVString());
    if (!hasDevice)
        return;
    QVPlanetHeightTexture::PrewarmPool(*mpRenderer);
    mpRenderer->ClearFrame();
    mpRenderer->Present();
    // The thread that runs the frames takes the GL context at its first frame.
    mpRenderer->GetDevice()->DetachThread();
}

void QVRenderContext::OnThreadExit()
{
    if (QVGpuDevice* device = mpRenderer->GetDevice())
        device->DetachThread();
}

void QVRenderContext::ApplyOptions()
{
    if (!mpRenderer || !mpRenderer->HasDevice())
        return;
    const QVScriptVar retro = GetOption("RetroMode");
    mRetroMode = retro.IsBool() && retro.AsBool(false);
    const QVScriptVar vsync = GetOption("VSync");
    mpRenderer->SetVSync(vsync.IsBool() && vsync.AsBool(false));
    ApplyAntialiasing();
    UpdateMainRenderTarget();
}

int32_t QVRenderContext::ApplyAntialiasing()
{
    const QVScriptVar option = GetOption("AntialiasingType");
    QVString type = option.IsString() ? option.AsString("None") : QVString("None");
    if (mRetroMode)
        type = "None";
    if (type == "None" || type == "MSAA")
    {
        mFXAA = false;
        mSampleCount = 1;
    }
    else if (type == "FXAA")
    {
        mFXAA = true;
        mSampleCount = 1;
    }
    return mSampleCount;
}

void QVRenderContext::UpdateMainRenderTarget()
{
    QVVector size = GetResolution();
    int32_t samples = mSampleCount > 1 ? LimitSampleCount(mSampleCount) : 1;
    if (mRetroMode)
    {
        const QVScriptVar option = GetOption("RetroModePixelSize");
        double pixel = option.IsNumber() ? option.AsDouble(5.0) : 5.0;
        // A pixel size of 0 or less would divide by nothing; the default stands in.
        if (pixel <= 0.0)
            pixel = 5.0;
        samples = 1;
        const float scale = static_cast<float>(1.0 / pixel);
        size = QVVector(size.x * scale, size.y * scale, size.z * scale);
    }
    QVRenderTargetSet& set = FindOrAddRenderTargetSet(mMainRenderTargetKey);
    if (size.x == set.mSize.x && size.y == set.mSize.y && size.z == set.mSize.z && samples == set.mSampleCount &&
        set.mTargets[0])
        return;
    set.mSize = size;
    set.mSampleCount = samples;
    QVLog::Write("Creating Main Render Target: x= ", size.x, " y=", size.y, " MSAA=", samples);
    if (!mpRenderer->CreateSwapChain(samples))
    {
        // The swap chain refused the size: once more at 1280 x 1024, which every context then uses.
        const QVVector fallback(kFallbackWidth, kFallbackHeight, 0.0f);
        QVMessage* force = QVMessage::Acquire(QV_MSG_FORCE_VIEW_SIZE);
        force->AddArgument(fallback);
        QVContext::HandleMessage(force);
        QVMessage::Release(force);
        set.mSize = fallback;
        QVLog::Write("WARNING: Render Target Creation Failure. Trying: x= ", 1280, " y=", 1024, " MSAA=", samples);
        if (mpRenderer->CreateSwapChain(samples))
        {
            for (QVContext* context : {GetGameplayContext(), GetGenerationContext()})
            {
                if (!context)
                    continue;
                QVMessage* message = QVMessage::Acquire(QV_MSG_FORCE_VIEW_SIZE);
                message->AddArgument(fallback);
                context->PostMessage(message);
            }
        }
    }
    // The targets are made at the chosen size whether or not the swap chain could be.
    set.mKey = mMainRenderTargetKey;
    set.mName = QVEnum("World Render Target");
    set.mFullSize = GetResolution();
    CreateRenderTargets(set);
}

void QVRenderContext::CheckScriptFolders(bool inReload)
{
    QVContext::CheckScriptFolders(inReload);
    const QVString folder = GetDirectoryName(QV_DIR_SHADERS);
    std::error_code error;
    if (folder.IsEmpty() || !std::filesystem::is_directory(QVOSResolvePath(folder.GetStd()), error))
        return;
    QVArray<QVString> changed;
    const int64_t newest = QVGetFilesModifiedSince(folder, changed, mNewestShaderTime);
    if (!changed.IsEmpty() && inReload)
        RefreshShaders();
    mNewestShaderTime = newest;
}

void QVRenderContext::RefreshShaders()
{
    // Every pass of the table compiles its shaders again; the compiler's cache recompiles the
    // effect files written since their cache files.
    for (const QVSmartReference<QVRefObject>& entry : mpRenderer->GetPasses())
    {
        if (auto* pass = dynamic_cast<QVRenderPass*>(entry.Get()))
        {
            pass->ReleaseShaders();
            pass->CreateVertexShaders();
            pass->CreatePixelShaders();
        }
    }
    const QVScriptVar terrain = GetOption("ShaderRefreshesPlanetTerrain");
    if (terrain.IsBool() && terrain.AsBool(false) && GetGenerationContext())
        GetGenerationContext()->PostMessage(QVMessage::Acquire(QV_MSG_RECREATE_TERRAIN));
    OnScriptsReloaded();
}


void QVRenderContext::OnScriptsReloaded()
{
    ClearPlanetPasses();
    const QVScriptVar skybox = GetOption("ShaderRefreshesSkybox");
    if (skybox.IsBool() && skybox.AsBool(false) && mpRenderer->HasDevice())
        BuildSkybox();
    // The gameplay side drops its debug-texture entities: the passes that made them are gone.
    if (QVContext* gameplay = GetGameplayContext())
        gameplay->PostMessage(QVMessage::Acquire(MSG_RENDER_SCRIPTS_RELOADED));
    for (int32_t i = 0; i < mSceneViews.GetCount(); ++i)
    {
        const QVSmartReference<QVSceneView> view = mSceneViews[i];
        if (view)
            view->Update();
    }
    QVContext::OnScriptsReloaded();
}
