/*
 * Brings up the GPU device and its swap chain, presents frames and takes everything down again in
 * a fixed order. CreateDevice has to succeed before CreateSwapChain, which returns false without a
 * device; the factory that CreateDevice gets from the device's adapter is the one the swap chain
 * is then made with. Options and resolution are read from the context given at construction, and
 * fixed defaults apply when it is null. Adapter names link the parts: the list offered to callers,
 * the log and the preferred-adapter match use the same text. The draw-call counters are static, so
 * Present publishes and resets one count for the whole process.
 */
#include "render/renderer/QVRenderer.h"

#include "platform/window/QVOSWindow.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVGeometry.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/planet/QVPlanetDiffuseTexture.h"
#include "render/planet/QVPlanetHeightTexture.h"
#include "render/renderer/QVRendererReport.h"
#include "render/renderer/QVResultText.h"
#include "render/shaders/QVShaderTranslatorBridge.h"
#include "render/textures/QVTexturePool.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVMain.h"

#include <algorithm>

namespace
{
// The adapter's description text. A name listed by GetVideoAdapterNames can be stored unchanged as
// "PreferredVideoAdapter", since ChoosePreferredAdapter compares against this same result.
QVString AdapterName(QVGpuAdapter* inAdapter)
{
    QVGpuAdapterDesc desc;
    inAdapter->GetDesc(&desc);
    return QVString(desc.Description);
}

// Names just the three levels that CreateDevice asks for; a level added to its list needs a case
// here, or the log shows "Unknown!".
const char* FeatureLevelName(uint32_t inLevel)
{
    switch (inLevel)
    {
    case QV_FEATURE_LEVEL_11_0:
        return "11";
    case QV_FEATURE_LEVEL_10_1:
        return "10.1";
    case QV_FEATURE_LEVEL_10_0:
        return "10.0";
    default:
        return "Unknown!";
    }
}
} // namespace

// The pass table gets its full length of null entries at once, because CreateDevice assigns by
// index and GetPasses may be read before a device exists.
QVRenderer::QVRenderer(QVContext* inContext, const QVRendererParts& inParts)
    : mpRenderContext(inContext), mParts(inParts), mpTargetSetOwner(dynamic_cast<QVRenderContext*>(inContext))
{
    mPasses.SetCapacity(QV_PASS_COUNT);
    for (int32_t i = 0; i < QV_PASS_COUNT; ++i)
        mPasses.Add(QVSmartReference<QVRefObject>());
}

QVRenderer::~QVRenderer()
{
    // Pooled planet textures hold GPU views: they go while the device lives.
    QVPlanetHeightTexture::GetPool().Clear();
    QVPlanetDiffuseTexture::GetPool().Clear();
    // The quad and the passes go before the context and the device. mpMenuPass is a plain pointer
    // into the pass table, so it is nulled as soon as the table is cleared.
    mpQuad = nullptr;
    mPasses.Clear();
    mpMenuPass = nullptr;
    mpPerFrameConstants.Reset();
    mpAdapter.Reset();
    for (auto& sampler : mpSamplers)
        sampler.Reset();
    // DXGI does not allow a swap chain to be released while it is in exclusive full screen, so it
    // is switched to windowed mode first.
    if (mpSwapChain)
        mpSwapChain->SetFullscreenState(false, nullptr);
    mpSwapChain.Reset();
    mpFactory.Reset();
    mpContext.Reset();
    // The back buffer's views hold its texture; releasing them before the device lets its GL
    // names go with the device's context current.
    mpBackBuffer = nullptr;
    mpDevice.Reset();
}

// An option holding a value of another type counts as absent and gives an empty string, as does a
// null context.
QVString QVRenderer::GetStringOption(const char* inName) const
{
    const QVScriptVar value = mpRenderContext ? mpRenderContext->GetOption(inName) : QVScriptVar();
    return value.IsString() ? value.AsString("") : QVString();
}

// A value that is not a bool is not converted: it gives inDefault, just as a missing context does.
bool QVRenderer::GetBoolOption(const char* inName, bool inDefault) const
{
    const QVScriptVar value = mpRenderContext ? mpRenderContext->GetOption(inName) : QVScriptVar();
    return value.IsBool() ? value.AsBool(inDefault) : inDefault;
}

// Uses a factory of its own, so no renderer is needed. outNames is appended to, not cleared, and
// stays as it was when the factory cannot be created.
void QVRenderer::GetVideoAdapterNames(QVArray<QVString>& outNames)
{
    QVGpuPtr<QVGpuFactory> factory;
    const QVResult result = QVGpuCreateFactory(factory.ReleaseAndGetAddressOf());
    if (QVFailed(result))
    {
        QV_RENDERER_ERROR("Enumerating video adapter names - CreateDXGIFactory error: " + QVGetResultText(result));
        return;
    }
    // There is no count to ask for: the index rises until EnumAdapters fails, which is how DXGI
    // marks the end of the list.
    for (uint32_t i = 0;; ++i)
    {
        QVGpuPtr<QVGpuAdapter> adapter;
        if (QVFailed(factory->EnumAdapters(i, adapter.ReleaseAndGetAddressOf())))
            break;
        if (!adapter)
        {
            QV_RENDERER_ERROR("Adapter cannot be enumerated: " + QVString(static_cast<int>(i)));
            // A skipped adapter leaves no placeholder, so from here on positions in outNames are
            // lower than the adapter indices.
            continue;
        }
        outNames.Add(AdapterName(adapter.Get()));
    }
}

// The early return keeps the log to one line per choice: CreateDevice calls this again with the
// adapter the device runs on, often the one already chosen. Null clears the choice without
// logging.
void QVRenderer::SetAdapter(QVGpuAdapter* inAdapter)
{
    if (inAdapter == mpAdapter.Get())
        return;
    mpAdapter = inAdapter;
    if (mpAdapter)
        QVLog::Write("Chosen Video Adapter: ", AdapterName(mpAdapter.Get()));
}

// Only writes to the log; mpAdapter is neither read nor changed, so a failure here does not affect
// which adapter is used.
void QVRenderer::LogVideoAdapters()
{
    QVLog::Write("Enumerating Video Adapters");
    QVGpuPtr<QVGpuFactory> factory;
    const QVResult created = QVGpuCreateFactory(factory.ReleaseAndGetAddressOf());
    if (QVFailed(created))
    {
        QV_RENDERER_ERROR("Enumerating video adapters: CreateDXGIFactory error: " + QVGetHResultText(created));
        return;
    }
    for (uint32_t i = 0;; ++i)
    {
        QVGpuPtr<QVGpuAdapter> adapter;
        // A null adapter ends the listing here, while the two other enumeration loops report it
        // and go on.
        if (QVFailed(factory->EnumAdapters(i, adapter.ReleaseAndGetAddressOf())) || !adapter)
            break;
        const QVString name = AdapterName(adapter.Get());
        QVGpuAdapterDesc desc;
        adapter->GetDesc(&desc);
        uint32_t modes = 0;
        QVGpuPtr<QVGpuOutput> output;
        // Only the first output is asked, so the mode count below covers one display. An adapter
        // with no output attached is still logged, with 0 modes.
        const QVResult outputResult = adapter->EnumOutputs(0, output.ReleaseAndGetAddressOf());
        if (outputResult == QV_DXGI_ERROR_NOT_FOUND)
        {
            QVLog::Write("Cannot enumerate video adapter outputs for (", name, "): DXGI_ERROR_NOT_FOUND");
        }
        else if (QVFailed(outputResult))
        {
            QVLog::Write("Cannot enumerate video adapter outputs for ", name, ": ", QVGetResultText(outputResult));
        }
        else if (!output)
        {
            QVLog::Write("Cannot enumerate video adapter outputs for ", name, ": result is NULL");
        }
        else
        {
            // With a null list pointer DXGI only writes the number of modes into the count, so no
            // array has to be allocated.
            const QVResult modeResult = output->GetDisplayModeList(QV_FORMAT_R8G8B8A8_UNORM, 0, &modes, nullptr);
            if (QVFailed(modeResult))
            {
                modes = 0;
                QVLog::Write("Cannot enumerate video modes for ", name, ": ", QVGetResultText(modeResult));
            }
        }
        // The memory figure below is a truncating integer division: 8 GiB, or 8589934592 bytes, is
        // logged as 8388, not 8192.
        const int index = static_cast<int>(i);
        QVLog::Write("Video Adapter ", index, " Name: ", name);
        // Divided by 1024000, not 1048576, as the logs have always shown it.
        QVLog::Write("Video Adapter ", index, " Dedicated Memory: ",
                     static_cast<unsigned long long>(desc.DedicatedVideoMemory / 1024000u));
        QVLog::Write("Video Adapter ", index, " Modes: ", static_cast<unsigned int>(modes));
    }
}

// Sets mpAdapter only on a match. Without the option, or when nothing matches, it stays as it was,
// and a null adapter makes CreateDevice ask for the default hardware device.
void QVRenderer::ChoosePreferredAdapter()
{
    const QVString preferred = GetStringOption("PreferredVideoAdapter");
    if (preferred.IsEmpty())
        return;
    QVLog::Write("Force Video Adapter Option: ", preferred);
    QVGpuPtr<QVGpuFactory> factory;
    const QVResult created = QVGpuCreateFactory(factory.ReleaseAndGetAddressOf());
    if (QVFailed(created))
    {
        QV_RENDERER_ERROR("Choosing video adapter: CreateDXGIFactory error: " + QVGetHResultText(created));
        return;
    }
    QVGpuPtr<QVGpuAdapter> match;
    for (uint32_t i = 0;; ++i)
    {
        QVGpuPtr<QVGpuAdapter> adapter;
        if (QVFailed(factory->EnumAdapters(i, adapter.ReleaseAndGetAddressOf())))
            break;
        if (!adapter)
        {
            QV_RENDERER_ERROR("Adapter cannot be enumerated: " + QVString(static_cast<int>(i)));
            continue;
        }
        // Exact and case-sensitive; the last of several equal names wins.
        if (AdapterName(adapter.Get()) == preferred)
            match = adapter;
    }
    if (match)
        SetAdapter(match.Get());
    else
        QV_RENDERER_ERROR("Cannot find preferred video adapter: " + preferred + "\n\nReverting to default choice");
}

void QVRenderer::CreateDevice()
{
    LogVideoAdapters();
    if (!QVGetDefaultVideoAdapterFlag())
        ChoosePreferredAdapter();

    // "ForceDXFeatureLevel" only counts as a string.
    const QVString forced = GetStringOption("ForceDXFeatureLevel");
    // Ordered from highest to lowest, because device creation takes the first level in the list
    // that the adapter supports.
    uint32_t levels[3] = {QV_FEATURE_LEVEL_11_0, QV_FEATURE_LEVEL_10_1, QV_FEATURE_LEVEL_10_0};
    uint32_t levelCount = 3;
    // The text must match exactly. "10_1" shortens the list to level 10.1 alone, with no fall back
    // to 10.0, while "10.1" with a dot is ignored and all three levels stay.
    if (forced == "11" || forced == "10_1" || forced == "10")
    {
        levels[0] = forced == "11" ? QV_FEATURE_LEVEL_11_0 : forced == "10_1" ? QV_FEATURE_LEVEL_10_1 : QV_FEATURE_LEVEL_10_0;
        levelCount = 1;
    }

    // Shader objects are made from the compiler's SPIR-V programs through the shader layer.
    QVInstallShaderTranslator();

    uint32_t level = 0;
    // Direct3D requires the unknown driver type when an adapter is passed and rejects the hardware
    // type with it; without an adapter the hardware type picks the default one.
    QVResult result = QVGpuCreateDevice(mpAdapter.Get(), mpAdapter ? QV_DRIVER_TYPE_UNKNOWN : QV_DRIVER_TYPE_HARDWARE,
                                        0, levels, levelCount, QV_SDK_VERSION, mpDevice.ReleaseAndGetAddressOf(), &level,
                                        mpContext.ReleaseAndGetAddressOf());
    // One retry on the default adapter, with the same level list, so a forced level still holds.
    // The message appears only if the option is set, as the adapter may also have come from
    // SetAdapter.
    if (QVFailed(result) && mpAdapter)
    {
        const QVString preferred = GetStringOption("PreferredVideoAdapter");
        if (!preferred.IsEmpty())
            QV_RENDERER_ERROR("Creating D3D Device failed with preferred video adapter: " + preferred +
                              "\n\nTrying again with the default option.");
        result = QVGpuCreateDevice(nullptr, QV_DRIVER_TYPE_HARDWARE, 0, levels, levelCount, QV_SDK_VERSION,
                                   mpDevice.ReleaseAndGetAddressOf(), &level, mpContext.ReleaseAndGetAddressOf());
    }
    if (QVFailed(result) || !mpDevice)
    {
        QV_RENDERER_ERROR("Error creating Direct3D Device: " + QVGetResultText(result) +
                          "\n\n\nSuggestions: Are you running Windows Vista or above? Is your graphics card at DX 10 "
                          "or above? If it still does not start, please write to Tolvar support with your log file "
                          "for help.");
        // Nothing of the rest can work without a device; the caller stops the start-up.
        mpDevice.Reset();
        mpContext.Reset();
        return;
    }
    mFeatureLevel = level;
    QVLog::Write("DirectX Device created at feature level: ", FeatureLevelName(level));
    // The line above names the Direct3D level the device stands for; what really draws is this.
    QVLog::Write("OpenGL device: ", QVString(mpDevice->GetRendererName()), ", OpenGL ",
                 QVString(mpDevice->GetDriverVersion()));

    // The log names the adapter the device really runs on.
    QVGpuPtr<QVGpuAdapter> used;
    // After the retry mpAdapter still names the adapter that failed; this replaces it with the one
    // in use.
    result = mpDevice->GetAdapter(used.ReleaseAndGetAddressOf());
    if (QVFailed(result))
        QV_RENDERER_ERROR("QueryInterface for DXGI Adapter failed. Error: " + QVGetResultText(result));
    else
        SetAdapter(used.Get());

    if (mpAdapter)
    {
        // The factory is taken from the device's own adapter because DXGI expects a swap chain to
        // come from the factory behind its device. If this fails, CreateSwapChain makes one
        // itself.
        result = mpAdapter->GetParent(mpFactory.ReleaseAndGetAddressOf());
        if (QVFailed(result))
        {
            QV_RENDERER_ERROR("GetParent for DXGI Factory failed. Error: " + QVGetResultText(result));
        }
        else
        {
            // Stops DXGI from switching to full screen by itself on Alt+Enter, which would bypass
            // the mode chosen in CreateSwapChain.
            result = mpFactory->MakeWindowAssociation(QVOSWindow::GetNativeHandle(), QV_MWA_NO_ALT_ENTER);
            if (QVFailed(result))
                QV_RENDERER_ERROR("MakeWindowAssociation Failed. Error: " + QVGetResultText(result));
        }
    }

    // The shared constant buffer and the samplers come before the passes, whose creators receive
    // this renderer and can then already find both in it.
    mpPerFrameConstants = QVCreatePerFrameConstantBuffer(*this);
    CreateDefaultSamplers();

    for (int32_t i = 0; i < QV_PASS_COUNT; ++i)
        mPasses[i] = mParts.mPasses ? mParts.mPasses(i, *this) : QVSmartReference<QVRefObject>();
    // The screen menus' pass also draws the console's text.
    mpMenuPass = mPasses[QV_MENU_PASS_INDEX].Get();
}

// Can be called again, for instance after a resolution change: the new chain and back buffer
// replace the old ones.
bool QVRenderer::CreateSwapChain(int32_t inSampleCount)
{
    if (!mpDevice)
        return false;
    // Exclusive full screen needs Fullscreen true and BorderlessWindow false. With both true, or
    // with Fullscreen false, the chain is windowed.
    const bool fullscreen = GetBoolOption("Fullscreen", true);
    const bool borderless = GetBoolOption("BorderlessWindow", true);
    const QVVector resolution = mpRenderContext ? mpRenderContext->GetResolution() : QVVector();

    QVGpuSwapChainDesc desc;
    // Negative sizes become 0 before the unsigned cast, which would otherwise turn -1 into
    // 4294967295. Fractions are cut off.
    desc.BufferDesc.Width = static_cast<uint32_t>(std::max(0, static_cast<int32_t>(resolution.x)));
    desc.BufferDesc.Height = static_cast<uint32_t>(std::max(0, static_cast<int32_t>(resolution.y)));
    desc.BufferDesc.RefreshRate = QVGpuRational{60, 1};
    desc.BufferDesc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = static_cast<uint32_t>(std::max(1, inSampleCount));
    desc.SampleDesc.Quality = 0;
    // Both usages are needed, since the buffer gets a render-target view and a shader-resource
    // view below.
    desc.BufferUsage = QV_USAGE_SHADER_INPUT | QV_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = QVOSWindow::GetNativeHandle();
    // The defaults give a borderless window, not exclusive full screen.
    desc.Windowed = !(fullscreen && !borderless);
    // The discard model accepts a multisampled back buffer, which DXGI's flip models do not.
    desc.SwapEffect = QV_SWAP_EFFECT_DISCARD;
    desc.Flags = QV_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

    if (!mpFactory)
        QVGpuCreateFactory(mpFactory.ReleaseAndGetAddressOf());
    QVGpuPtr<QVGpuSwapChain> swapChain;
    const QVResult result =
        mpFactory ? mpFactory->CreateSwapChain(mpDevice.Get(), &desc, swapChain.ReleaseAndGetAddressOf()) : QV_E_FAIL;
    // Assigned whether or not creation succeeded, so a null result also drops the previous chain,
    // and Present then shows nothing.
    mpSwapChain = swapChain;
    if (QVFailed(result))
        QV_RENDERER_ERROR("Failure creating swap chain. Error: " + QVGetResultText(result));
    // The back buffer belongs to the swap chain it came from: without a new chain there is
    // none, so a failed resize reports false instead of keeping a buffer of the old size.
    mpBackBuffer = nullptr;
    if (!mpSwapChain)
        return false;

    QVGpuPtr<QVGpuTexture2D> buffer;
    QVResult step = mpSwapChain->GetBuffer(0, buffer.ReleaseAndGetAddressOf());
    if (QVFailed(step))
    {
        QV_RENDERER_ERROR("Back buffer creation failed. Error: " + QVGetResultText(step));
        return false;
    }
    // Filled through a local reference and stored in mpBackBuffer last, so GetBackBuffer never
    // returns a texture whose views are still to be set.
    QVSmartReference<QVTexture> texture(new QVTexture());
    texture->SetSize(resolution);
    QVGpuPtr<QVGpuRenderTargetView> target;
    step = mpDevice->CreateRenderTargetView(buffer.Get(), nullptr, target.ReleaseAndGetAddressOf());
    if (QVFailed(step))
        QV_RENDERER_ERROR("Back buffer Render target creation failed. Error: " + QVGetResultText(step));
    texture->SetRenderTargetView(target.Get());
    QVGpuPtr<QVGpuShaderResourceView> view;
    step = mpDevice->CreateShaderResourceView(buffer.Get(), nullptr, view.ReleaseAndGetAddressOf());
    if (QVFailed(step))
        QV_RENDERER_ERROR("Back buffer Texture resource creation failed. Error: " + QVGetResultText(step));
    texture->SetShaderResourceView(view.Get());
    mpBackBuffer = texture;
    return true;
}

// Call once per frame, after its last draw. The counters are handled even without a swap chain.
void QVRenderer::Present()
{
    if (mpSwapChain)
        mpSwapChain->Present(mVSync ? 1 : 0, 0);
    // The maximum is taken before the reset and also while debug info is off. Frames of 1200 and
    // then 900 draws show 900 as the count and 1200 as the maximum.
    sDrawCallCountMax = std::max(sDrawCallCountMax, sDrawCallCount);
    QVContext* current = QVContext::GetCurrentContext();
    if (current && current->IsDebugInfoOn())
    {
        current->SetDebugInfo("Render Draw", sDrawCallCount);
        current->SetDebugInfo("Render Draw Max", sDrawCallCountMax);
    }
    sDrawCallCount = 0;
}
