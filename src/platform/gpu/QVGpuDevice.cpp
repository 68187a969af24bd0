/*
 * Creates the single GPU device on the window's OpenGL context and makes buffers, textures, views,
 * shaders, input layouts, states and queries for it under Direct3D 11 style rules. The create
 * methods clear their output, let QVGpuFaults force a failure, validate the description and then
 * build the object. Objects that need GL at once are realised when the caller is on the GL thread
 * and queued in QVGpuCore otherwise, to be made by ProcessQueues. AttachThread and DetachThread
 * move the context between threads, and one thread must detach before another attaches.
 */
#include "platform/gpu/QVGpuDevice.h"

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFactory.h"
#include "platform/gpu/QVGpuFaults.h"
#include "platform/gpu/QVGpuFormat.h"
#include "platform/gpu/QVGpuLog.h"
#include "platform/os/QVOSMemory.h"
#include "platform/window/QVOSWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

void QVGpuSetDedicatedVideoMemory(uint64_t inBytes);

namespace
{
// Set while a device exists. QVGpuCreateDevice refuses to make a second one, and the destructor
// clears it.
std::atomic<QVGpuDevice*> sDevice{nullptr};
// GL_MAX_SAMPLES of the device's context.
std::atomic<int32_t> sMaxSamples{1};

// The first word of a SPIR-V module. A module stored in the other byte order does not match and is
// refused.
constexpr uint32_t kSpirvMagic = 0x07230203u;
// Uniform blocks must hold the largest constant buffer the effect files declare.
constexpr GLint kMinUniformBlockSize = 32784;
// Freed heap memory the process keeps (the software GPU's frame memory is reused), and the
// block size from which glibc maps a block of its own (its largest setting, 32 MiB).
constexpr uint64_t kKeptFreedHeap = uint64_t{512} << 20;
constexpr uint64_t kLargestHeapBlock = uint64_t{32} << 20;

// A core profile has no single extension string, so the names are fetched one by one by index.
bool HasExtension(const char* inName)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::strcmp(name, inName) == 0)
            return true;
    }
    return false;
}

// Both extensions report kilobytes, and the first value is the one used. A driver with neither
// extension gives 0.
uint64_t QueryDedicatedMemory()
{
    GLint kilobytes[4] = {0, 0, 0, 0};
    if (HasExtension("GL_NVX_gpu_memory_info"))
        glGetIntegerv(0x9047 /* GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, kilobytes);
    else if (HasExtension("GL_ATI_meminfo"))
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kilobytes);
    // Clears an error the vendor query may have raised, so it is not blamed on a later call.
    QVGpuCore::TakeGLError();
    // Widened before the multiplication: 8388608 KB is 8 GiB, which does not fit in 32 bits.
    return static_cast<uint64_t>(std::max(kilobytes[0], 0)) * 1024u;
}

#ifndef NDEBUG
// Passes on high-severity messages and errors and drops the rest, which would flood the log.
void LogDebugMessage(GLenum, GLenum inType, GLuint, GLenum inSeverity, GLsizei, const GLchar* inMessage,
                                const void*)
{
    if (inSeverity == GL_DEBUG_SEVERITY_HIGH || inType == GL_DEBUG_TYPE_ERROR)
        QVGpuLog(std::string("GL: ") + inMessage);
}
#endif

// The stage of a SPIR-V module's first entry point: 0 vertex, 4 fragment, -1 none.
int32_t FindExecutionModel(const uint32_t* inWords, size_t inCount)
{
    constexpr uint32_t kOpEntryPoint = 15;
    // A SPIR-V module starts with a header of five words, so the first instruction is at word 5.
    for (size_t i = 5; i < inCount;)
    {
        // The first word of an instruction holds its length in the high half and its opcode in the
        // low half: 0x0005000F is an OpEntryPoint of five words.
        const uint32_t wordCount = inWords[i] >> 16;
        const uint32_t opcode = inWords[i] & 0xFFFFu;
        // A length of zero would keep the loop on the same word for ever.
        if (wordCount == 0)
            return -1;
        if (opcode == kOpEntryPoint && i + 1 < inCount)
            return static_cast<int32_t>(inWords[i + 1]);
        i += wordCount;
    }
    return -1;
}

// Builds the key that shader inputs are compared by: "TexCoord" with index 1 gives "TEXCOORD1".
std::string UpperKey(const std::string& inSemantic, uint32_t inIndex)
{
    std::string key = inSemantic;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key + std::to_string(inIndex);
}
} // namespace

// Checks the arguments, takes over the window's existing GL context and sets its global state,
// then builds the device and its context. Outputs are cleared first, so a failed call returns null
// pointers and level 0. The calling thread becomes the GL thread.
QVResult QVGpuCreateDevice(QVGpuAdapter* inAdapter, uint32_t inDriverType, uint32_t, const uint32_t* inLevels,
                           uint32_t inLevelCount, uint32_t, QVGpuDevice** outDevice, uint32_t* outLevel,
                           QVGpuContext** outContext)
{
    if (outDevice)
        *outDevice = nullptr;
    if (outContext)
        *outContext = nullptr;
    if (outLevel)
        *outLevel = 0;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_DEVICE, code))
        return code;
    // An adapter goes with the UNKNOWN driver type, no adapter with HARDWARE.
    if ((inAdapter != nullptr) != (inDriverType == QV_DRIVER_TYPE_UNKNOWN))
        return QV_E_INVALIDARG;
    // The GL context and the state in QVGpuCore are shared by the whole process, so a second
    // device cannot exist beside the first.
    if (sDevice.load())
        return QV_E_FAIL;
    // Only the first level of the list is considered; a missing or empty list means 11_0.
    const uint32_t level = inLevelCount > 0 && inLevels ? inLevels[0] : QV_FEATURE_LEVEL_11_0;
    if (level != QV_FEATURE_LEVEL_11_0 && level != QV_FEATURE_LEVEL_10_1 && level != QV_FEATURE_LEVEL_10_0)
        return QV_E_INVALIDARG;

    auto* window = static_cast<SDL_Window*>(QVOSWindow::GetNativeHandle());
    auto glContext = static_cast<SDL_GLContext>(QVOSWindow::GetGLContext());
    if (!window || !glContext)
    {
        QVGpuLog("No OpenGL 4.5 core context: " + QVOSWindow::GetGLError());
        return QV_DXGI_ERROR_UNSUPPORTED;
    }
    // The GL calls below act on the context that is current on this thread.
    if (SDL_GL_MakeCurrent(window, glContext) != 0)
    {
        QVGpuLog(std::string("The OpenGL context cannot be made current: ") + SDL_GetError());
        return QV_DXGI_ERROR_UNSUPPORTED;
    }
    GLint major = 0;
    GLint minor = 0;
    GLint blockSize = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
    // The version becomes one number to compare: 4.3 gives 43 and is refused, 4.5 gives 45 and
    // passes.
    if (major * 10 + minor < 45 || blockSize < kMinUniformBlockSize)
    {
        QVGpuLog("OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " with uniform blocks of " +
                 std::to_string(blockSize) + " bytes; 4.5 with 32784 is needed");
        return QV_DXGI_ERROR_UNSUPPORTED;
    }

    // The software GPU (llvmpipe) allocates each frame's bins, states and constants from the
    // heap and frees them when the frame is drawn; kept in the process, that memory is reused
    // next frame instead of given back and faulted in again (half of the menu screen's
    // render-thread time went there). A sanitizer's allocator refuses and keeps its own policy.
    (void)QVOSKeepFreedHeap(kKeptFreedHeap, kLargestHeapBlock);

    // Direct3D's conventions: the origin at the top left and depth from 0 to 1, so nothing but
    // the present blit needs a flip.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_MULTISAMPLE);
#ifndef NDEBUG
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(&LogDebugMessage, nullptr);
#endif
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // CreateTexture2D and CheckMultisampleQualityLevels use this as the upper limit for sample
    // counts, and a value below 1 would refuse plain textures.
    sMaxSamples.store(std::max(maxSamples, 1));
    QVGpuSetDedicatedVideoMemory(QueryDedicatedMemory());

    auto* device = new QVGpuDevice(window, glContext, level);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString can return null, which must not reach a std::string.
    device->mRendererName = renderer ? renderer : "";
    device->mDriverVersion = version ? version : "";
    // The window must outlive the device that draws into it, whenever the game closes it.
    QVOSWindow::RetainGLWindow();
    // The thread is registered before the context is built, and OnDeviceCreated then opens the
    // queues. The device is published last, so GetCurrent cannot return one that is half made.
    QVGpuCore::SetGLThread(true);
    device->mpContext = new QVGpuContext(device);
    QVGpuCore::OnDeviceCreated(device->mpContext);
    sDevice.store(device);
    if (outLevel)
        *outLevel = level;
    if (outContext)
        device->GetImmediateContext(outContext);
    // When the caller does not want the device, nobody takes over the creation reference, so it is
    // dropped here.
    if (outDevice)
        *outDevice = device;
    else
        device->Release();
    return QV_S_OK;
}

QVGpuDevice::QVGpuDevice(void* inWindow, void* inGLContext, uint32_t inFeatureLevel)
    : mpWindow(inWindow), mpGLContext(inGLContext), mFeatureLevel(inFeatureLevel)
{
}

// The order matters: the device is unpublished first, bound objects are let go, and the queues are
// closed. The context is released after that, because deletions still report to it, and the window
// comes last.
QVGpuDevice::~QVGpuDevice()
{
    sDevice.store(nullptr);
    if (IsGLThread())
    {
        // Bound objects lose the context's hold (their names die now); queued creations are
        // dropped unmade and queued deletions run in OnDeviceDestroyed.
        mpContext->OnDeviceLost();
        // Waits until the GPU has finished the work already issued.
        glFinish();
    }
    QVGpuCore::OnDeviceDestroyed();
    mpContext->Release();
    QVOSWindow::ReleaseGLWindow();
}

// Null while no device exists. No reference is added for the caller.
QVGpuDevice* QVGpuDevice::GetCurrent()
{
    return sDevice.load();
}

QVResult QVGpuDevice::GetAdapter(QVGpuAdapter** outAdapter)
{
    if (!outAdapter)
        return QV_E_INVALIDARG;
    *outAdapter = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_GET_ADAPTER, code))
        return code;
    QVGpuFactory factory;
    factory.AddRef();
    const QVResult result = factory.EnumAdapters(0, outAdapter);
    // If the factory yields no adapter, one is built from the GL renderer name, so a successful
    // call returns an adapter.
    if (QVFailed(result) || !*outAdapter)
        *outAdapter = new QVGpuAdapter(QVOSWindow::GetGLRenderer(), 0);
    return QV_S_OK;
}

// The caller receives its own reference and has to release it.
void QVGpuDevice::GetImmediateContext(QVGpuContext** outContext)
{
    mpContext->AddRef();
    *outContext = mpContext;
}

bool QVGpuDevice::IsGLThread()
{
    return QVGpuCore::IsGLThread();
}

// A GL context can be current on one thread at a time, so the thread that held it must have called
// DetachThread before. On failure the registered GL thread does not change.
bool QVGpuDevice::AttachThread()
{
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mpWindow), static_cast<SDL_GLContext>(mpGLContext)) != 0)
    {
        QVGpuLog(std::string("The OpenGL context cannot be moved to this thread: ") + SDL_GetError());
        return false;
    }
    QVGpuCore::SetGLThread(true);
    return true;
}

// Does nothing on a thread that does not own the context.
void QVGpuDevice::DetachThread()
{
    if (!IsGLThread())
        return;
    // Work issued here must be on its way before another thread takes the context.
    glFlush();
    // Another thread may change GL state before this context is used again, so the remembered
    // state is dropped.
    mpContext->InvalidateGLState();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mpWindow), nullptr);
    // Cleared after the context is let go; from here on, creations and deletions are queued until
    // a thread attaches.
    QVGpuCore::SetGLThread(false);
}

// Call this regularly on the GL thread: objects with initial data made on other threads, and names
// released there, wait for it.
void QVGpuDevice::ProcessQueues()
{
    if (IsGLThread())
        QVGpuCore::Drain();
}

// Valid arguments without an output pointer return QV_S_FALSE and create nothing, so a caller can
// test a description.
QVResult QVGpuDevice::CreateBuffer(const QVGpuBufferDesc* inDesc, const QVGpuSubresourceData* inData,
                                   QVGpuBuffer** outBuffer, const char* inDebugName)
{
    if (outBuffer)
        *outBuffer = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_BUFFER, code))
        return code;
    if (!inDesc || inDesc->ByteWidth == 0)
        return QV_E_INVALIDARG;
    // Constant buffers are sized in 16-byte registers: 32 bytes pass and 20 are refused.
    if ((inDesc->BindFlags & QV_BIND_CONSTANT_BUFFER) != 0 &&
        (inDesc->ByteWidth % 16 != 0 || inDesc->ByteWidth > QV_MAX_CONSTANT_BUFFER_SIZE))
        return QV_E_INVALIDARG;
    // An immutable buffer cannot be filled later, so its contents must come with the creation.
    if (inDesc->Usage == QV_USAGE_IMMUTABLE && (!inData || !inData->pSysMem))
        return QV_E_INVALIDARG;
    if (!outBuffer)
        return QV_S_FALSE;
    auto* buffer = new QVGpuBuffer(*inDesc, inData ? inData->pSysMem : nullptr, inDebugName);
    // Off the GL thread the caller gets a valid object at once, while its GL buffer is made at the
    // next drain.
    if (IsGLThread())
        buffer->Realise();
    else
        QVGpuCore::QueueCreation(buffer);
    *outBuffer = buffer;
    return QV_S_OK;
}

// Checks size, format, sample count and bind flags against each other before anything is
// allocated. As with CreateBuffer, a missing output pointer makes it a pure test of the
// description.
QVResult QVGpuDevice::CreateTexture2D(const QVGpuTexture2DDesc* inDesc, const QVGpuSubresourceData* inData,
                                      QVGpuTexture2D** outTexture, const char* inDebugName)
{
    if (outTexture)
        *outTexture = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_TEXTURE2D, code))
        return code;
    if (!inDesc || inDesc->Width == 0 || inDesc->Height == 0 || inDesc->Width > QV_MAX_TEXTURE_SIDE ||
        inDesc->Height > QV_MAX_TEXTURE_SIDE || inDesc->ArraySize != 1)
        return QV_E_INVALIDARG;
    const QVGpuFormatInfo* info = QVGpuFindFormat(inDesc->Format);
    if (!info)
        return QV_E_INVALIDARG;
    const uint32_t samples = inDesc->SampleDesc.Count;
    // A multisampled texture has one mip level and cannot be uploaded to, so initial data is
    // refused with it.
    if (samples == 0 || samples > static_cast<uint32_t>(sMaxSamples.load()) ||
        (samples > 1 && (inDesc->MipLevels != 1 || inData)))
        return QV_E_INVALIDARG;
    if ((inDesc->BindFlags & QV_BIND_RENDER_TARGET) != 0 && !info->renderTarget)
        return QV_E_INVALIDARG;
    if ((inDesc->BindFlags & QV_BIND_DEPTH_STENCIL) != 0 && !info->depth)
        return QV_E_INVALIDARG;
    // Depth formats serve as depth targets alone; they cannot be sampled or drawn to as colour.
    if (info->depth && (inDesc->BindFlags & (QV_BIND_RENDER_TARGET | QV_BIND_SHADER_RESOURCE)) != 0)
        return QV_E_INVALIDARG;
    // A staging texture exists for CPU access through Map, so it can be neither bound to the
    // pipeline nor multisampled.
    if (inDesc->Usage == QV_USAGE_STAGING && (inDesc->BindFlags != 0 || samples > 1))
        return QV_E_INVALIDARG;
    if (!outTexture)
        return QV_S_FALSE;
    auto* texture = new QVGpuTexture2D(*inDesc, inData, inDebugName);
    // A texture without initial data gets its GL storage when it is first used: the software
    // rasteriser clears the memory of every new texture, and a start-up makes many targets that
    // the first frames use one after the other.
    if (inData && IsGLThread())
        texture->Realise();
    else if (inData)
        QVGpuCore::QueueCreation(texture);
    *outTexture = texture;
    return QV_S_OK;
}

namespace
{
// Fills a view description from the texture when none is given and checks it.
QVResult MakeViewDesc(QVGpuResource* inResource, const QVGpuViewDesc* inDesc, QVGpuViewDesc& outDesc,
                      uint32_t inPlain, uint32_t inMultisampled)
{
    // The view methods cast the resource to a texture after this succeeds, so the kind must be
    // proved here.
    if (!inResource || inResource->GetKind() != QVGpuResourceKind::QV_TEXTURE2D)
        return QV_E_INVALIDARG;
    auto* texture = static_cast<QVGpuTexture2D*>(inResource);
    const QVGpuTexture2DDesc& desc = texture->GetDesc();
    // Staging textures are never bound, so no view of them makes sense.
    if (desc.Usage == QV_USAGE_STAGING)
        return QV_E_INVALIDARG;
    outDesc = inDesc ? *inDesc : QVGpuViewDesc{};
    if (!inDesc)
    {
        outDesc.Format = desc.Format;
        outDesc.ViewDimension = desc.SampleDesc.Count > 1 ? inMultisampled : inPlain;
        outDesc.MipLevels = desc.MipLevels;
    }
    // An unknown format in the description stands for the texture's own format.
    if (outDesc.Format == QV_FORMAT_UNKNOWN)
        outDesc.Format = desc.Format;
    // The dimension must agree with the sample count: a texture with 4 samples needs the
    // multisampled kind, one with 1 sample the plain kind.
    const uint32_t expected = desc.SampleDesc.Count > 1 ? inMultisampled : inPlain;
    // GL views keep the texture's own format; a view of another format is not supported.
    if (outDesc.ViewDimension != expected || outDesc.Format != desc.Format)
        return QV_E_INVALIDARG;
    return QV_S_OK;
}
} // namespace

// The texture must have been created with the shader resource flag, and depth formats are refused.
QVResult QVGpuDevice::CreateShaderResourceView(QVGpuResource* inResource, const QVGpuViewDesc* inDesc,
                                               QVGpuShaderResourceView** outView)
{
    if (outView)
        *outView = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_SHADER_RESOURCE_VIEW, code))
        return code;
    QVGpuViewDesc desc;
    const QVResult result = MakeViewDesc(inResource, inDesc, desc, QV_SRV_DIMENSION_TEXTURE2D, QV_SRV_DIMENSION_TEXTURE2DMS);
    if (QVFailed(result))
        return result;
    auto* texture = static_cast<QVGpuTexture2D*>(inResource);
    const QVGpuFormatInfo* info = QVGpuFindFormat(desc.Format);
    // The lookup needs no null check: MakeViewDesc has made the format equal to the texture's, and
    // CreateTexture2D refuses unknown formats.
    if (info->depth || (texture->GetDesc().BindFlags & QV_BIND_SHADER_RESOURCE) == 0)
        return QV_E_INVALIDARG;
    if (!outView)
        return QV_S_FALSE;
    *outView = new QVGpuShaderResourceView(texture, desc);
    return QV_S_OK;
}

QVResult QVGpuDevice::CreateRenderTargetView(QVGpuResource* inResource, const QVGpuViewDesc* inDesc,
                                             QVGpuRenderTargetView** outView)
{
    if (outView)
        *outView = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_RENDER_TARGET_VIEW, code))
        return code;
    QVGpuViewDesc desc;
    const QVResult result = MakeViewDesc(inResource, inDesc, desc, QV_RTV_DIMENSION_TEXTURE2D, QV_RTV_DIMENSION_TEXTURE2DMS);
    if (QVFailed(result))
        return result;
    auto* texture = static_cast<QVGpuTexture2D*>(inResource);
    // Binding as a colour target has to be requested when the texture is created; a view cannot
    // add it.
    if ((texture->GetDesc().BindFlags & QV_BIND_RENDER_TARGET) == 0)
        return QV_E_INVALIDARG;
    if (!outView)
        return QV_S_FALSE;
    *outView = new QVGpuRenderTargetView(texture, desc);
    return QV_S_OK;
}

QVResult QVGpuDevice::CreateDepthStencilView(QVGpuResource* inResource, const QVGpuViewDesc* inDesc,
                                             QVGpuDepthStencilView** outView)
{
    if (outView)
        *outView = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_DEPTH_STENCIL_VIEW, code))
        return code;
    QVGpuViewDesc desc;
    const QVResult result = MakeViewDesc(inResource, inDesc, desc, QV_DSV_DIMENSION_TEXTURE2D, QV_DSV_DIMENSION_TEXTURE2DMS);
    if (QVFailed(result))
        return result;
    auto* texture = static_cast<QVGpuTexture2D*>(inResource);
    // The depth flag implies a depth format, because CreateTexture2D refuses it for other formats.
    if ((texture->GetDesc().BindFlags & QV_BIND_DEPTH_STENCIL) == 0)
        return QV_E_INVALIDARG;
    if (!outView)
        return QV_S_FALSE;
    *outView = new QVGpuDepthStencilView(texture, desc);
    return QV_S_OK;
}

// Tests the bytecode without translating it: size, magic number, stage of the first entry point,
// and whether a translator is installed to use it later.
QVResult QVGpuDevice::CheckSpirv(QVGpuShaderStage inStage, const void* inBytecode, size_t inSize)
{
    // The header alone takes five 4-byte words, 20 bytes, and a module is a whole number of words.
    if (!inBytecode || inSize < 20 || inSize % 4 != 0)
        return QV_E_INVALIDARG;
    const auto* words = static_cast<const uint32_t*>(inBytecode);
    if (words[0] != kSpirvMagic)
        return QV_E_INVALIDARG;
    const int32_t model = FindExecutionModel(words, inSize / 4);
    // These are SPIR-V's own execution model numbers, 0 for vertex and 4 for fragment.
    const int32_t expected = inStage == QVGpuShaderStage::QV_VERTEX ? 0 : 4;
    if (model != expected)
        return QV_E_INVALIDARG;
    // Asked here so that creating a shader fails at once, rather than at the first use of one that
    // cannot be translated.
    if (!QVGpuGetShaderTranslator())
    {
        QVGpuLog("No shader translator is installed: SPIR-V cannot become GLSL");
        return QV_E_FAIL;
    }
    return QV_S_OK;
}

// Translates SPIR-V to GLSL immediately and returns the code without making a shader object. The
// code is usable only when the result is a success.
QVResult QVGpuDevice::CreateShader(QVGpuShaderStage inStage, const void* inBytecode, size_t inSize,
                                   QVGpuShaderCode& outCode)
{
    const QVResult checked = CheckSpirv(inStage, inBytecode, inSize);
    if (QVFailed(checked))
        return checked;
    const auto* words = static_cast<const uint32_t*>(inBytecode);
    const QVGpuShaderTranslator translator = QVGpuGetShaderTranslator();
    std::string error;
    const QVResult result = translator(words, inSize / 4, inStage, false, outCode, error);
    if (QVFailed(result))
    {
        QVGpuLog("Shader translation failed: " + error);
        return result;
    }
    // MakeShader compares this stage with the requested one, so it is set from the argument that
    // was checked.
    outCode.mStage = inStage;
    return QV_S_OK;
}

namespace
{
// A shader from checked SPIR-V; its translation and compile wait for its first use.
template <typename T>
QVResult MakeSpirvShader(QVGpuShaderStage inStage, const void* inBytecode, size_t inSize, void* inLinkage,
                         T** outShader)
{
    if (outShader)
        *outShader = nullptr;
    // Class linkage is not supported, so a non-null pointer is an error.
    if (inLinkage)
        return QV_E_INVALIDARG;
    const QVResult checked = QVGpuDevice::CheckSpirv(inStage, inBytecode, inSize);
    if (QVFailed(checked))
        return checked;
    QVResult code = QV_S_OK;
    // Asked after the validation, so bad bytecode reports its own error even when a fault is set.
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_SHADER, code))
        return code;
    if (!outShader)
        return QV_S_FALSE;
    // The words are copied because translation waits for the first use, when the caller may have
    // freed its bytecode.
    const auto* words = static_cast<const uint32_t*>(inBytecode);
    *outShader = new T(std::vector<uint32_t>(words, words + inSize / 4));
    return QV_S_OK;
}
} // namespace

// The type of the output pointer selects the class that MakeSpirvShader builds, and the stage
// argument must match it.
QVResult QVGpuDevice::CreateVertexShader(const void* inBytecode, size_t inSize, void* inLinkage,
                                         QVGpuVertexShader** outShader)
{
    return MakeSpirvShader(QVGpuShaderStage::QV_VERTEX, inBytecode, inSize, inLinkage, outShader);
}

QVResult QVGpuDevice::CreatePixelShader(const void* inBytecode, size_t inSize, void* inLinkage,
                                        QVGpuPixelShader** outShader)
{
    return MakeSpirvShader(QVGpuShaderStage::QV_PIXEL, inBytecode, inSize, inLinkage, outShader);
}

namespace
{
// Makes a shader from GLSL that is already translated. The code is taken by value and moved into
// the shader.
template <typename T>
QVResult MakeShader(QVGpuShaderCode inCode, QVGpuShaderStage inStage, T** outShader)
{
    if (outShader)
        *outShader = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_SHADER, code))
        return code;
    // Refuses code of the other stage, and code whose translation produced no text.
    if (inCode.mStage != inStage || inCode.mGlsl.empty())
        return QV_E_INVALIDARG;
    auto* shader = new T(std::move(inCode));
    // On the GL thread the compile runs now, so a broken shader fails its creation; elsewhere
    // it compiles before its first draw.
    if (QVGpuCore::IsGLThread() && shader->GetGLShader() == 0)
    {
        shader->Release();
        return QV_E_FAIL;
    }
    // Without an output pointer the shader is built and dropped, which on the GL thread still
    // tests that it compiles.
    if (outShader)
        *outShader = shader;
    else
        shader->Release();
    return QV_S_OK;
}
} // namespace

QVResult QVGpuDevice::CreateVertexShaderFromCode(QVGpuShaderCode inCode, QVGpuVertexShader** outShader)
{
    return MakeShader(std::move(inCode), QVGpuShaderStage::QV_VERTEX, outShader);
}

QVResult QVGpuDevice::CreatePixelShaderFromCode(QVGpuShaderCode inCode, QVGpuPixelShader** outShader)
{
    return MakeShader(std::move(inCode), QVGpuShaderStage::QV_PIXEL, outShader);
}

// Translates the vertex shader just to learn which inputs it reads, then lets the other overload
// do the matching.
QVResult QVGpuDevice::CreateInputLayout(const QVGpuInputElementDesc* inElements, uint32_t inCount,
                                        const void* inBytecode, size_t inSize, QVGpuInputLayout** outLayout)
{
    if (outLayout)
        *outLayout = nullptr;
    QVGpuShaderCode code;
    const QVResult result = CreateShader(QVGpuShaderStage::QV_VERTEX, inBytecode, inSize, code);
    if (QVFailed(result))
        return result;
    // This temporary lives until the return; the layout is built from the elements and keeps no
    // pointer to it.
    const QVGpuVertexShader shader(std::move(code));
    return CreateInputLayout(inElements, inCount, &shader, outLayout);
}

// Turns the element list into GL attribute locations and offsets, then checks that the list feeds
// the shader. One bad element fails the whole call.
QVResult QVGpuDevice::CreateInputLayout(const QVGpuInputElementDesc* inElements, uint32_t inCount,
                                        const QVGpuVertexShader* inShader, QVGpuInputLayout** outLayout)
{
    if (outLayout)
        *outLayout = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_INPUT_LAYOUT, code))
        return code;
    // The limit of 16 elements matches the 16 input slots that nextOffset covers.
    if (!inElements || inCount == 0 || inCount > 16 || !inShader)
        return QV_E_INVALIDARG;
    std::vector<QVGpuInputLayout::Element> elements;
    // The next free byte in each slot, counted separately because each slot reads its own vertex
    // buffer.
    uint32_t nextOffset[16] = {};
    for (uint32_t i = 0; i < inCount; ++i)
    {
        const QVGpuInputElementDesc& desc = inElements[i];
        const QVGpuFormatInfo* info = QVGpuFindFormat(desc.Format);
        if (!desc.SemanticName || !info || info->vertexComponents == 0 || desc.InputSlot >= 16)
            return QV_E_INVALIDARG;
        QVGpuInputLayout::Element element;
        element.mSemantic = desc.SemanticName;
        element.mSemanticIndex = desc.SemanticIndex;
        element.mFormat = desc.Format;
        element.mSlot = desc.InputSlot;
        // An appended element starts where the previous one in its slot ended: after a 12-byte
        // position at 0, an appended 8-byte element gets 12, and the one after that 20.
        element.mOffset = desc.AlignedByteOffset == QV_APPEND_ALIGNED_ELEMENT ? nextOffset[desc.InputSlot]
                                                                              : desc.AlignedByteOffset;
        // An explicit offset moves the counter as well, so appended elements continue behind it.
        nextOffset[desc.InputSlot] = element.mOffset + info->bytesPerTexel;
        element.mLocation = QVGpuGetSemanticLocation(desc.SemanticName, desc.SemanticIndex);
        // In Direct3D 11 a slot class of 1 means per-instance data and 0 per-vertex data.
        element.mPerInstance = desc.InputSlotClass == 1;
        element.mStepRate = desc.InstanceDataStepRate;
        // A negative location means that the semantic has no place among the shader inputs.
        if (element.mLocation < 0)
            return QV_E_INVALIDARG;
        elements.push_back(std::move(element));
    }
    // Every input the vertex shader reads must be fed; extra elements are fine.
    for (const std::string& input : inShader->GetCode().mInputSemantics)
    {
        // Semantics compare without regard to case, with the index as part of the name, so
        // "texcoord0" matches "TEXCOORD" with index 0.
        std::string wanted = input;
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::toupper(c); });
        const bool covered = std::any_of(elements.begin(), elements.end(), [&](const QVGpuInputLayout::Element& e) {
            return UpperKey(e.mSemantic, e.mSemanticIndex) == wanted;
        });
        if (!covered)
            return QV_E_INVALIDARG;
    }
    // Without an output pointer the call has served as a check of the elements against the shader.
    if (outLayout)
        *outLayout = new QVGpuInputLayout(std::move(elements));
    return QV_S_OK;
}

namespace
{
// Shared by the four state kinds. The fault operation is a parameter, so samplers can be made to
// fail separately from the rest.
template <typename State, typename Desc>
QVResult MakeState(QVGpuFaultOp inOp, const Desc* inDesc, State** outState)
{
    if (outState)
        *outState = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(inOp, code))
        return code;
    if (!inDesc)
        return QV_E_INVALIDARG;
    if (outState)
        *outState = new State(*inDesc);
    return QV_S_OK;
}
} // namespace

QVResult QVGpuDevice::CreateRasterizerState(const QVGpuRasterizerDesc* inDesc, QVGpuRasterizerState** outState)
{
    // A null description skips these range checks and is refused in MakeState.
    if (inDesc && (inDesc->FillMode < QV_FILL_WIREFRAME || inDesc->FillMode > QV_FILL_SOLID ||
                   inDesc->CullMode < QV_CULL_NONE || inDesc->CullMode > QV_CULL_BACK))
        return QV_E_INVALIDARG;
    return MakeState(QVGpuFaultOp::QV_CREATE_STATE, inDesc, outState);
}

QVResult QVGpuDevice::CreateDepthStencilState(const QVGpuDepthStencilDesc* inDesc, QVGpuDepthStencilState** outState)
{
    return MakeState(QVGpuFaultOp::QV_CREATE_STATE, inDesc, outState);
}

QVResult QVGpuDevice::CreateBlendState(const QVGpuBlendDesc* inDesc, QVGpuBlendState** outState)
{
    return MakeState(QVGpuFaultOp::QV_CREATE_STATE, inDesc, outState);
}

QVResult QVGpuDevice::CreateSamplerState(const QVGpuSamplerDesc* inDesc, QVGpuSamplerState** outState)
{
    return MakeState(QVGpuFaultOp::QV_CREATE_SAMPLER, inDesc, outState);
}

// Timestamps and their disjoint check are the only query kinds offered; others are refused before
// a fault is considered.
QVResult QVGpuDevice::CreateQuery(const QVGpuQueryDesc* inDesc, QVGpuQuery** outQuery)
{
    if (outQuery)
        *outQuery = nullptr;
    if (!inDesc || (inDesc->Query != QV_QUERY_TIMESTAMP && inDesc->Query != QV_QUERY_TIMESTAMP_DISJOINT))
        return QV_E_INVALIDARG;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_QUERY, code))
        return code;
    if (outQuery)
        *outQuery = new QVGpuQuery(*inDesc);
    return QV_S_OK;
}

// Reports one quality level when the format can be rendered to with that many samples and 0 when
// it cannot. With a limit of 8 samples, 4 gives 1 and 16 gives 0. An unknown format is an error,
// while a known one that cannot be rendered to succeeds with 0.
QVResult QVGpuDevice::CheckMultisampleQualityLevels(uint32_t inFormat, uint32_t inSampleCount, uint32_t* outLevels)
{
    if (!outLevels)
        return QV_E_INVALIDARG;
    *outLevels = 0;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CHECK_MULTISAMPLE, code))
        return code;
    const QVGpuFormatInfo* info = QVGpuFindFormat(inFormat);
    if (!info)
        return QV_E_INVALIDARG;
    const bool renderable = info->renderTarget || info->depth;
    *outLevels = renderable && inSampleCount >= 1 && inSampleCount <= static_cast<uint32_t>(sMaxSamples.load()) ? 1 : 0;
    return QV_S_OK;
}
