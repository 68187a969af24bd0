#pragma once

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuFactory.h"
#include "platform/gpu/QVGpuSwapChain.h"
#include "render/QVTexelGrid.h"
#include "render/QVTexture.h"
#include "render/shaders/QVShaderDefine.h"
#include "runtime/QVArray.h"
#include "runtime/QVEnum.h"
#include "runtime/QVSmartReference.h"
#include "runtime/QVString.h"

#include <cstdint>

class QVContext;
class QVShaderBlob;

// The device layer of the render context: it chooses the adapter, creates the device at the
// highest allowed feature level, associates it with the game window, creates the swap chain
// and its back buffer, builds the built-in render passes and the default samplers, and presents
// each frame. Resource creation, states and drawing are further operations of the class.
// Everything runs on the thread that runs the render context, except CreateBuffer (any thread,
// the GPU layer queues the GL work) and GetVideoAdapterNames.
class QVRenderer
{
public:
    static constexpr int32_t QV_PASS_COUNT = 47;
    static constexpr int32_t QV_MENU_PASS_INDEX = 36;
    // Bytes of the per-frame constant buffer the passes share.
    static constexpr uint32_t QV_PER_FRAME_CONSTANTS_SIZE = 13152;

    // The pass table: a new pass of the index, given the renderer and created, or null. The
    // built-in passes install it; until then the renderer's pass array stays empty.
    using PassFactory = QVSmartReference<QVRefObject> (*)(int32_t inIndex, QVRenderer& ioRenderer);
    static void SetPassFactory(PassFactory inFactory);

    // inContext: the render context, whose options and resolution the renderer reads.
    explicit QVRenderer(QVContext* inContext);
    virtual ~QVRenderer();
    QVRenderer(const QVRenderer&) = delete;
    QVRenderer& operator=(const QVRenderer&) = delete;

    // The whole start-up: adapters logged, the preferred adapter chosen (unless the command
    // line said default_video_adapter), the device created (one retry without the adapter),
    // the adapter the device runs on, the window association, the per-frame constants, the
    // default samplers and the passes. When no device can be created it reports and stops:
    // nothing else runs on a missing device (HasDevice says so).
    void CreateDevice();
    bool HasDevice() const { return static_cast<bool>(mpDevice); }
    // Creates the swap chain at the context's resolution and its back-buffer texture; true
    // when the back buffer exists afterwards.
    bool CreateSwapChain(int32_t inSampleCount);
    // Presents the frame and publishes the draw counts.
    void Present();
    // The stand-in frame clear until the frame's target binding lands: the back buffer bound
    // and cleared to black, the default samplers bound to pixel slots 0 to 2.
    void ClearFrame();
    // Appends the description of every adapter, in enumeration order. Touches no field of the
    // renderer; works before the device exists. Any thread.
    static void GetVideoAdapterNames(QVArray<QVString>& outNames);
    void SetAdapter(QVGpuAdapter* inAdapter);
    QVArray<QVSmartReference<QVRefObject>>& GetPasses() { return mPasses; }

    // --- shaders (from the process's shader compiler; each failure is reported and leaves the
    // out reference null) ---
    // Model "vs_5_0" at feature level 11_0 and above, else "vs". With outLayout, the engine's
    // vertex input layout is made for the shader's program too (even when the shader failed).
    void CreateVertexShader(QVGpuPtr<QVGpuVertexShader>& outShader, const QVString& inEffectFile,
                            const QVString& inEntryPoint, const QVArray<QVShaderDefine>& inDefines,
                            const QVString& inName, QVGpuPtr<QVGpuInputLayout>* outLayout = nullptr);
    // Model "ps_5_0" at feature level 11_0 and above, else "ps".
    void CreatePixelShader(QVGpuPtr<QVGpuPixelShader>& outShader, const QVString& inEffectFile,
                           const QVString& inEntryPoint, const QVArray<QVShaderDefine>& inDefines,
                           const QVString& inName);
    QVResult CreateInputLayout(const QVGpuInputElementDesc* inElements, uint32_t inCount, const QVShaderBlob& inBlob,
                               QVGpuPtr<QVGpuInputLayout>& outLayout, const QVString& inName);
    // The four elements of the engine's 56-byte vertex: POSITION, NORMAL, TEXCOORD0, TEXCOORD1.
    static const QVGpuInputElementDesc* GetVertexLayout(uint32_t& outCount);

    // --- states (the default samplers are made by CreateDevice) ---
    virtual void CreateDefaultSamplers();
    QVResult CreateRasterizerState(const QVGpuRasterizerDesc& inDesc, QVGpuPtr<QVGpuRasterizerState>& outState,
                                   const QVString& inName);
    QVResult CreateDepthStencilState(const QVGpuDepthStencilDesc& inDesc, QVGpuPtr<QVGpuDepthStencilState>& outState,
                                     const QVString& inName);
    QVResult CreateBlendState(const QVGpuBlendDesc& inDesc, QVGpuPtr<QVGpuBlendState>& outState, const QVString& inName);
    QVResult CreateSamplerState(const QVGpuSamplerDesc& inDesc, QVGpuPtr<QVGpuSamplerState>& outState,
                                const QVString& inName);

    // --- resources (each failure is reported and leaves the texture's field unchanged) ---
    // inPath's name is the file's path relative to the working folder. Null on failure.
    QVSmartReference<QVTexture> LoadTexture(QVEnum inPath, QVEnum inFormat, bool inGenerateMips, bool inReportErrors);
    void CreateTextureFromData(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                               const QVTexelGrid<uint32_t>& inData, const QVString& inName);
    void CreateTextureFromFloat4Data(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                     const QVTexelGrid<QVTexelFloat4>& inData, const QVString& inName);
    void CreateDepthStencil(QVTexture* ioTexture, int32_t inSampleCount);
    void CreateRenderTarget(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount, const QVString& inName);
    void CreateWriteOnlyRenderTarget(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                     const QVString& inName);
    void CreateReadableTexture(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount);
    void CreateConstantBuffer(uint32_t inByteSize, QVGpuPtr<QVGpuBuffer>& outBuffer, const QVString& inName);
    // Any thread.
    QVResult CreateBuffer(const QVGpuBufferDesc& inDesc, const QVGpuSubresourceData* inData,
                          QVGpuPtr<QVGpuBuffer>& outBuffer, const QVString& inName);

    // --- image files (QVRendererImages.cpp) ---
    // The back buffer, resolved when multisampled, as "Screenshot-<n>.bmp" in the working
    // folder; n counts the screenshots of the run from 1.
    void SaveScreenshot();
    // A texture with a shader-resource view as a PNG file (alpha kept); nothing without a view.
    void SaveTexture(QVTexture* inTexture, const QVString& inFileName);
    // Screenshots taken in this run.
    static int32_t GetScreenshotCount() { return sScreenshotCount; }

    QVGpuDevice* GetDevice() const { return mpDevice.Get(); }
    QVGpuContext* GetContext() const { return mpContext.Get(); }
    QVGpuSwapChain* GetSwapChain() const { return mpSwapChain.Get(); }
    QVGpuAdapter* GetAdapter() const { return mpAdapter.Get(); }
    uint32_t GetFeatureLevel() const { return mFeatureLevel; }
    QVTexture* GetBackBuffer() const { return mpBackBuffer.Get(); }
    QVGpuBuffer* GetPerFrameConstants() const { return mpPerFrameConstants.Get(); }
    QVGpuSamplerState* GetSampler(int32_t inIndex) const { return mpSamplers[inIndex].Get(); }
    void SetVSync(bool inOn) { mVSync = inOn; }
    bool GetVSync() const { return mVSync; }
    void SetWireframe(bool inOn) { mWireframe = inOn; }
    bool GetWireframe() const { return mWireframe; }
    void SetWireframeOnly(bool inOn) { mWireframeOnly = inOn; }
    bool GetWireframeOnly() const { return mWireframeOnly; }
    QVRefObject* GetMenuPass() const { return mpMenuPass; }

    // Draw calls of the current frame (every draw adds one) and the most seen in a frame.
    static void CountDrawCall() { ++sDrawCallCount; }
    static int32_t GetDrawCallCount() { return sDrawCallCount; }
    static int32_t GetDrawCallCountMax() { return sDrawCallCountMax; }

private:
    void LogVideoAdapters();
    void ChoosePreferredAdapter();
    QVString GetStringOption(const char* inName) const;
    bool GetBoolOption(const char* inName, bool inDefault) const;
    void CreateTexture(QVTexture* ioTexture, uint32_t inFormat, int32_t inSampleCount, uint32_t inBind,
                       const void* inData, uint32_t inRowPitch, bool inMakeTargetView, bool inMakeResourceView);

    QVContext* mpRenderContext;
    QVGpuPtr<QVGpuDevice> mpDevice;
    QVGpuPtr<QVGpuContext> mpContext;
    QVGpuPtr<QVGpuSwapChain> mpSwapChain;
    QVGpuPtr<QVGpuAdapter> mpAdapter;
    QVGpuPtr<QVGpuFactory> mpFactory;
    uint32_t mFeatureLevel = 0;
    bool mWireframe = false;
    bool mWireframeOnly = false;
    bool mVSync = false;
    QVArray<QVSmartReference<QVRefObject>> mPasses;
    QVSmartReference<QVTexture> mpBackBuffer;
    // The pass at index 36 when it is the menu pass; not owned.
    QVRefObject* mpMenuPass = nullptr;
    QVGpuPtr<QVGpuSamplerState> mpSamplers[3];
    QVGpuPtr<QVGpuBuffer> mpPerFrameConstants;

    // Copies inSource into a new single-sample RGBA8 texture of the size, resolving its samples.
    QVResult CopyForSaving(QVGpuTexture2D* inSource, uint32_t inWidth, uint32_t inHeight,
                           QVGpuPtr<QVGpuTexture2D>& outCopy);

    static inline int32_t sScreenshotCount = 0;
    static inline int32_t sDrawCallCount = 0;
    static inline int32_t sDrawCallCountMax = 0;
};
