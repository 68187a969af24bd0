#include "platform/gpu/QVGpuFactory.h"

#include "platform/gpu/QVGpuFaults.h"
#include "platform/window/QVOSWindow.h"

#include <SDL.h>

#include <atomic>

namespace
{
// Set by the device from the GL memory extensions; 0 when the driver does not tell.
std::atomic<uint64_t> sDedicatedMemory{0};

bool GetFake(std::vector<QVGpuFaults::FakeAdapter>& outAdapters)
{
    return QVGpuFaults::GetFakeAdapters(outAdapters);
}
} // namespace

void QVGpuSetDedicatedVideoMemory(uint64_t inBytes)
{
    sDedicatedMemory.store(inBytes);
}

QVResult QVGpuOutput::GetDisplayModeList(uint32_t inFormat, uint32_t, uint32_t* ioCount, QVGpuModeDesc* outModes)
{
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_GET_DISPLAY_MODE_LIST, code))
        return code;
    if (!ioCount || inFormat != QV_FORMAT_R8G8B8A8_UNORM)
        return QV_E_INVALIDARG;
    if (mFake)
    {
        *ioCount = mFakeModeCount;
        return QV_S_OK;
    }
    uint32_t count = 0;
    const int modes = SDL_GetNumDisplayModes(mDisplay);
    for (int i = 0; i < modes; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(mDisplay, i, &mode) != 0 || SDL_BITSPERPIXEL(mode.format) < 24)
            continue;
        if (outModes && count < *ioCount)
        {
            QVGpuModeDesc& desc = outModes[count];
            desc.Width = static_cast<uint32_t>(mode.w);
            desc.Height = static_cast<uint32_t>(mode.h);
            desc.RefreshRate = QVGpuRational{static_cast<uint32_t>(mode.refresh_rate), 1};
            desc.Format = inFormat;
        }
        ++count;
    }
    if (!outModes)
        *ioCount = count;
    return QV_S_OK;
}

QVGpuAdapter::QVGpuAdapter(const std::string& inName, uint64_t inDedicatedMemory, int32_t inFakeIndex)
    : mName(inName), mDedicatedMemory(inDedicatedMemory), mFakeIndex(inFakeIndex)
{
}

QVResult QVGpuAdapter::GetDesc(QVGpuAdapterDesc* outDesc) const
{
    if (!outDesc)
        return QV_E_INVALIDARG;
    *outDesc = QVGpuAdapterDesc{};
    // GL_RENDERER is ASCII in practice; other bytes become their own code units.
    const size_t length = std::min<size_t>(mName.size(), 127);
    for (size_t i = 0; i < length; ++i)
        outDesc->Description[i] = static_cast<char16_t>(static_cast<unsigned char>(mName[i]));
    outDesc->DedicatedVideoMemory = mFakeIndex >= 0 ? mDedicatedMemory : sDedicatedMemory.load();
    return QV_S_OK;
}

QVResult QVGpuAdapter::EnumOutputs(uint32_t inIndex, QVGpuOutput** outOutput)
{
    if (!outOutput)
        return QV_E_INVALIDARG;
    *outOutput = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_ENUM_OUTPUTS, code))
        return code;
    std::vector<QVGpuFaults::FakeAdapter> fakes;
    if (mFakeIndex >= 0 && GetFake(fakes) && mFakeIndex < static_cast<int32_t>(fakes.size()))
    {
        const QVGpuFaults::FakeAdapter& fake = fakes[static_cast<size_t>(mFakeIndex)];
        if (inIndex > 0 || QVFailed(fake.mOutputResult))
            return inIndex > 0 ? QV_DXGI_ERROR_NOT_FOUND : fake.mOutputResult;
        if (!fake.mNullOutput)
            *outOutput = new QVGpuOutput(0, fake.mModeCount, true);
        return QV_S_OK;
    }
    const int displays = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    if (static_cast<int>(inIndex) >= displays)
        return QV_DXGI_ERROR_NOT_FOUND;
    *outOutput = new QVGpuOutput(static_cast<int32_t>(inIndex));
    return QV_S_OK;
}

QVResult QVGpuAdapter::GetParent(QVGpuFactory** outFactory)
{
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_GET_PARENT, code))
        return code;
    if (!outFactory)
        return QV_E_INVALIDARG;
    *outFactory = new QVGpuFactory();
    return QV_S_OK;
}

QVResult QVGpuFactory::EnumAdapters(uint32_t inIndex, QVGpuAdapter** outAdapter)
{
    if (!outAdapter)
        return QV_E_INVALIDARG;
    *outAdapter = nullptr;
    std::vector<QVGpuFaults::FakeAdapter> fakes;
    if (GetFake(fakes))
    {
        if (inIndex >= fakes.size())
            return QV_DXGI_ERROR_NOT_FOUND;
        const QVGpuFaults::FakeAdapter& fake = fakes[inIndex];
        if (!fake.mNull)
            *outAdapter = new QVGpuAdapter(fake.mName, fake.mDedicatedMemory, static_cast<int32_t>(inIndex));
        return QV_S_OK;
    }
    // One GL context, one adapter: the renderer the window's context reported.
    const std::string renderer = QVOSWindow::GetGLRenderer();
    if (inIndex > 0 || renderer.empty())
        return QV_DXGI_ERROR_NOT_FOUND;
    *outAdapter = new QVGpuAdapter(renderer, 0);
    return QV_S_OK;
}

QVResult QVGpuFactory::MakeWindowAssociation(void*, uint32_t)
{
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_MAKE_WINDOW_ASSOCIATION, code))
        return code;
    return QV_S_OK;
}

QVResult QVGpuCreateFactory(QVGpuFactory** outFactory)
{
    if (!outFactory)
        return QV_E_INVALIDARG;
    *outFactory = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_FACTORY, code))
        return code;
    *outFactory = new QVGpuFactory();
    return QV_S_OK;
}
