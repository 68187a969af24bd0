#pragma once

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuFactory.h"
#include "platform/gpu/QVGpuSwapChain.h"
#include "render/renderer/QVRendererParts.h"
#include "render/textures/QVTexelGrid.h"
#include "render/textures/QVTexture.h"
#include "render/shaders/QVShaderDefine.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <memory>

class QVContext;
class QVGeometry;
class QVRenderContext;
class QVRenderPassState;
class QVShaderBlob;
struct QVRenderTargetSet;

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

    // inContext: the render context, whose options and resolution the renderer reads.
    // inParts: the pass table CreateDevice builds the passes from (none: no passes) and the
    // per-frame constants update of the target binding.
    explicit QVRenderer(QVContext* inContext, const QVRendererParts& inParts = {});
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
    // Appends the description of every adapter, in enumeration order. Touches no field of the
    // renderer; works before the device exists. Any thread.
    static void GetVideoAdapterNames(QVArray<QVString>& outNames);
    void SetAdapter(QVGpuAdapter* inAdapter);
    QVArray<QVSmartReference<QVRefObject>>& GetPasses() { return mPasses; }
    // The frame state of the render context the renderer serves (null when it serves another
    // kind of context): the passes read it while they draw.
    QVRenderPassState* GetFrameState() const;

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
    // LoadTexture of each path, the files read and decoded several at once (the GPU textures
    // are made when the GL thread next presents or binds them); the results in the paths' order,
    // failures reported in that order too.
    QVArray<QVSmartReference<QVTexture>> LoadTextures(const QVArray<QVEnum>& inPaths, QVEnum inFormat,
                                                      bool inGenerateMips, bool inReportErrors);
    void CreateTextureFromData(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                               const QVTexelGrid<uint32_t>& inData, const QVString& inName);
    void CreateTextureFromFloat4Data(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                     const QVTexelGrid<QVTexelFloat4>& inData, const QVString& inName);
    void CreateDepthStencil(QVTexture* ioTexture, int32_t inSampleCount);
    void CreateRenderTarget(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount, const QVString& inName);
    // A single-sampled render target with the full chain of mip levels: it is drawn into at
    // level 0 and read through all of them, once the context made the levels (GenerateMips).
    // For targets that materials show minified, as textures loaded from files are.
    void CreateMippedRenderTarget(QVTexture* ioTexture, QVEnum inFormat, const QVString& inName);
    void CreateWriteOnlyRenderTarget(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount,
                                     const QVString& inName);
    void CreateReadableTexture(QVTexture* ioTexture, QVEnum inFormat, int32_t inSampleCount);
    void CreateConstantBuffer(uint32_t inByteSize, QVGpuPtr<QVGpuBuffer>& outBuffer, const QVString& inName);
    // Any thread.
    QVResult CreateBuffer(const QVGpuBufferDesc& inDesc, const QVGpuSubresourceData* inData,
                          QVGpuPtr<QVGpuBuffer>& outBuffer, const QVString& inName);

    // --- clearing, target binding and drawing (QVRendererDraw.cpp) ---
    // They work on the render context's current render-target set. The caller binds shaders,
    // input layout, topology, states and constant buffers before drawing.

    // The start of a scene view's drawing: default samplers to pixel slots 0 to 2, the
    // viewport cache reset, and the current set cleared: targets 3, 4 and 11 to 0, target 2 to
    // 1, target 12 to 0, target 1 to FLT_MAX, the depth-stencil of target 0 to depth 1 and
    // stencil 0. Targets the set lacks are left out.
    void ClearFrame();
    // Target 12 of the current set to 0 (the portal depth, cleared again mid-frame).
    void ClearTarget12();
    // Binds the render-target views of the non-null textures as targets 0 to 3 (a null before
    // the last non-null leaves a gap), with target 0's depth-stencil of the current set when
    // inT0 is its target 3, 4 or 5. The viewport becomes inT0's size (0 x 0 without inT0); when
    // size or camera variant differ from the cached ones (or the viewport is forced), it is set
    // and the per-frame constants are updated with the variant and the size.
    void SetRenderTargets(bool inCameraVariant, QVTexture* inT0, QVTexture* inT1 = nullptr, QVTexture* inT2 = nullptr,
                          QVTexture* inT3 = nullptr);
    // The shader-resource views of the textures to pixel slots 0 to 4 (null for a null texture
    // or one without a view), and null to slots 5 to 8.
    void SetTextures(QVTexture* inT0, QVTexture* inT1 = nullptr, QVTexture* inT2 = nullptr, QVTexture* inT3 = nullptr,
                     QVTexture* inT4 = nullptr);
    // The geometry's shared buffers (null without shared data; 56-byte vertices, 32-bit
    // indices) and one indexed draw of its index count. Null draws nothing.
    void Draw(QVGeometry* inGeometry);
    // One instanced draw of the first geometry's buffers, an instance per entry of the list;
    // the per-instance data is in constant buffers the caller filled. An empty list draws
    // nothing.
    void DrawInstanced(const QVArray<QVGeometry*>& inInstances);
    // The quad covering the viewport (positions -1..1, texture coordinates 0..1 with v down),
    // made with its buffers on first request and kept until the renderer dies.
    QVGeometry* GetFullScreenQuad();
    // The default samplers (linear wrap, point clamp, linear clamp) to pixel slots 0 to 2.
    void BindDefaultSamplers();
    // The next SetRenderTargets sets the viewport whatever its size.
    void ResetViewportCache();
    // The viewport cache: the last size set (width, height, 0) and its camera variant.
    const QVVector& GetCachedViewportSize() const { return mViewportSize; }
    bool GetCachedCameraVariant() const { return mViewportCameraVariant; }

    // Once set, every SetRenderTargets sets the viewport and updates the per-frame constants:
    // the pass sequence sets it when it switches between its blur modes, and nothing clears
    // it. Render thread.
    static void SetForceViewport(bool inOn) { sForceViewport = inOn; }
    static bool IsForceViewport() { return sForceViewport; }


    // --- image files (QVRendererImages.cpp) ---
    // The back buffer, resolved when multisampled, as "Screenshot-<n>.bmp" in the working
    // folder; n is the next number after the last screenshot of the run whose file does not
    // exist yet, so files of earlier runs are never overwritten.
    void SaveScreenshot();
    // A texture with a shader-resource view as a PNG file (alpha kept); nothing without a view.
    void SaveTexture(QVTexture* inTexture, const QVString& inFileName);
    // The number of the run's last screenshot (0 before the first).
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
    const QVRendererParts& GetParts() const { return mParts; }

    // Draw calls of the current frame (every draw adds one) and the most seen in a frame.
    static void CountDrawCall() { ++sDrawCallCount; }
    static int32_t GetDrawCallCount() { return sDrawCallCount; }
    static int32_t GetDrawCallCountMax() { return sDrawCallCountMax; }

private:
    // The render context's current render-target set, or null.
    QVRenderTargetSet* GetCurrentTargetSet() const;
    void LogVideoAdapters();
    void ChoosePreferredAdapter();
    QVString GetStringOption(const char* inName) const;
    bool GetBoolOption(const char* inName, bool inDefault) const;
    // inMipLevels 0: the full chain (made by the context's GenerateMips).
    void CreateTexture(QVTexture* ioTexture, uint32_t inFormat, int32_t inSampleCount, uint32_t inBind,
                       const void* inData, uint32_t inRowPitch, bool inMakeTargetView, bool inMakeResourceView,
                       uint32_t inMipLevels = 1);

    QVContext* mpRenderContext;
    QVRendererParts mParts;
    // The same context as a render context (null when the renderer serves another kind).
    QVRenderContext* mpTargetSetOwner = nullptr;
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
    // The viewport cache of SetRenderTargets, reset by ClearFrame.
    QVVector mViewportSize{0.0f, 0.0f, 0.0f};
    bool mViewportCameraVariant = false;
    QVSmartReference<QVGeometry> mpQuad;

    // Copies inSource into a new single-sample RGBA8 texture of the size, resolving its samples.
    QVResult CopyForSaving(QVGpuTexture2D* inSource, uint32_t inWidth, uint32_t inHeight,
                           QVGpuPtr<QVGpuTexture2D>& outCopy);

    static inline int32_t sScreenshotCount = 0;
    static inline int32_t sDrawCallCount = 0;
    static inline int32_t sDrawCallCountMax = 0;
    static inline bool sForceViewport = false;
};
