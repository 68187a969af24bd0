#pragma once

#include "platform/gpu/QVGpuBuffer.h"
#include "platform/gpu/QVGpuInputLayout.h"
#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuQuery.h"
#include "platform/gpu/QVGpuShader.h"
#include "platform/gpu/QVGpuStates.h"
#include "platform/gpu/QVGpuTexture2D.h"
#include "platform/gpu/QVGpuTypes.h"
#include "platform/gpu/QVGpuView.h"

#include <string>

class QVGpuAdapter;
class QVGpuContext;

// The device on OpenGL 4.5 core. It adopts the GL context that platform/window made with the
// window; one device exists at a time.
//
// Threads: the GL thread is the thread the device was created on until DetachThread, then the
// thread that calls AttachThread. Creation of buffers, textures with data, views and states
// may run on any thread: off the GL thread the object is validated, its data copied and its GL
// object queued; the GL thread makes queued objects at every Present and at an object's first
// bind. Release runs anywhere: GL names die at once on the GL thread, are queued elsewhere, and
// after the device is gone only CPU memory is freed. Shaders are compiled on the GL thread.
class QVGpuDevice : public QVGpuObject
{
public:
    ~QVGpuDevice() override;

    // Adds a reference to the adapter (the one GL renderer).
    QVResult GetAdapter(QVGpuAdapter** outAdapter);
    void GetImmediateContext(QVGpuContext** outContext);
    uint32_t GetFeatureLevel() const { return mFeatureLevel; }
    // What the driver calls itself, read when the device was made: GL_RENDERER (the device, e.g.
    // "llvmpipe (LLVM 15.0.6, 256 bits)") and GL_VERSION (the OpenGL version and driver, e.g.
    // "4.5 (Core Profile) Mesa 22.3.6"). Any thread.
    const std::string& GetRendererName() const { return mRendererName; }
    const std::string& GetDriverVersion() const { return mDriverVersion; }

    // Any thread.
    QVResult CreateBuffer(const QVGpuBufferDesc* inDesc, const QVGpuSubresourceData* inData, QVGpuBuffer** outBuffer,
                          const char* inDebugName = nullptr);
    // Any thread; inData holds one record per mip level, or is null.
    QVResult CreateTexture2D(const QVGpuTexture2DDesc* inDesc, const QVGpuSubresourceData* inData,
                             QVGpuTexture2D** outTexture, const char* inDebugName = nullptr);
    // Any thread. A null description takes the texture's format and the dimension of its
    // sample count. outView may be null to only check the arguments.
    QVResult CreateShaderResourceView(QVGpuResource* inResource, const QVGpuViewDesc* inDesc,
                                      QVGpuShaderResourceView** outView);
    QVResult CreateRenderTargetView(QVGpuResource* inResource, const QVGpuViewDesc* inDesc,
                                    QVGpuRenderTargetView** outView);
    QVResult CreateDepthStencilView(QVGpuResource* inResource, const QVGpuViewDesc* inDesc,
                                    QVGpuDepthStencilView** outView);

    // SPIR-V blobs (through the shader layer's translator): E_INVALIDARG for anything that is
    // not SPIR-V or is of the other stage, E_FAIL when no translator is installed. The shader is
    // translated and compiled when it is first drawn (or an input layout is made from it): a
    // translation or GLSL compile failure is logged then and its draws are skipped. inLinkage
    // must be null.
    QVResult CreateVertexShader(const void* inBytecode, size_t inSize, void* inLinkage, QVGpuVertexShader** outShader);
    QVResult CreatePixelShader(const void* inBytecode, size_t inSize, void* inLinkage, QVGpuPixelShader** outShader);
    // The checks of the two above, without any translation: S_OK, E_INVALIDARG or E_FAIL.
    static QVResult CheckSpirv(QVGpuShaderStage inStage, const void* inBytecode, size_t inSize);
    // Translated code (the shader layer, and tests with GLSL of their own).
    QVResult CreateVertexShaderFromCode(QVGpuShaderCode inCode, QVGpuVertexShader** outShader);
    QVResult CreatePixelShaderFromCode(QVGpuShaderCode inCode, QVGpuPixelShader** outShader);

    // E_INVALIDARG when the elements do not cover every input of the vertex shader or a format
    // is not a vertex format.
    QVResult CreateInputLayout(const QVGpuInputElementDesc* inElements, uint32_t inCount, const void* inBytecode,
                               size_t inSize, QVGpuInputLayout** outLayout);
    QVResult CreateInputLayout(const QVGpuInputElementDesc* inElements, uint32_t inCount,
                               const QVGpuVertexShader* inShader, QVGpuInputLayout** outLayout);

    QVResult CreateRasterizerState(const QVGpuRasterizerDesc* inDesc, QVGpuRasterizerState** outState);
    QVResult CreateDepthStencilState(const QVGpuDepthStencilDesc* inDesc, QVGpuDepthStencilState** outState);
    QVResult CreateBlendState(const QVGpuBlendDesc* inDesc, QVGpuBlendState** outState);
    QVResult CreateSamplerState(const QVGpuSamplerDesc* inDesc, QVGpuSamplerState** outState);

    // Timestamp and disjoint queries. Any thread.
    QVResult CreateQuery(const QVGpuQueryDesc* inDesc, QVGpuQuery** outQuery);

    // outLevels: 1 when the sample count is supported for the format, else 0.
    QVResult CheckMultisampleQualityLevels(uint32_t inFormat, uint32_t inSampleCount, uint32_t* outLevels);

    // Moves the GL context: DetachThread on the thread that holds it, then AttachThread on the
    // thread that takes it.
    bool AttachThread();
    void DetachThread();
    // Whether the calling thread is the GL thread.
    static bool IsGLThread();

    // GL thread: makes the queued objects and deletes the queued names (Present runs it).
    void ProcessQueues();

    // The window this device draws into (platform/window's native handle).
    void* GetWindow() const { return mpWindow; }
    // The device that exists, or null. Any thread; the layer's own objects use it.
    static QVGpuDevice* GetCurrent();

private:
    friend QVResult QVGpuCreateDevice(QVGpuAdapter*, uint32_t, uint32_t, const uint32_t*, uint32_t, uint32_t,
                                      QVGpuDevice**, uint32_t*, QVGpuContext**);
    QVGpuDevice(void* inWindow, void* inGLContext, uint32_t inFeatureLevel);
    QVResult CreateShader(QVGpuShaderStage inStage, const void* inBytecode, size_t inSize, QVGpuShaderCode& outCode);

    void* mpWindow;
    void* mpGLContext;
    uint32_t mFeatureLevel;
    std::string mRendererName;
    std::string mDriverVersion;
    QVGpuContext* mpContext = nullptr;
};

// Creates the device on the window's GL context, on the calling thread, which becomes the GL
// thread. inAdapter with inDriverType UNKNOWN, or no adapter with HARDWARE (else E_INVALIDARG).
// The level is the first of the list (11_0 when the list is empty). DXGI_ERROR_UNSUPPORTED
// when there is no GL 4.5 core context or its uniform blocks are smaller than 32784 bytes.
QVResult QVGpuCreateDevice(QVGpuAdapter* inAdapter, uint32_t inDriverType, uint32_t inFlags,
                           const uint32_t* inLevels, uint32_t inLevelCount, uint32_t inSdkVersion,
                           QVGpuDevice** outDevice, uint32_t* outLevel, QVGpuContext** outContext);
