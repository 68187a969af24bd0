#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTypes.h"

#include <string>

class QVGpuDevice;
class QVGpuSwapChain;

// A display of the machine (SDL's displays).
class QVGpuOutput : public QVGpuObject
{
public:
    explicit QVGpuOutput(int32_t inDisplay, uint32_t inFakeModeCount = 0, bool inFake = false)
        : mDisplay(inDisplay), mFakeModeCount(inFakeModeCount), mFake(inFake)
    {
    }
    // With a null list: the number of display modes of the format with 8 bits per channel.
    QVResult GetDisplayModeList(uint32_t inFormat, uint32_t inFlags, uint32_t* ioCount, QVGpuModeDesc* outModes);

private:
    int32_t mDisplay;
    uint32_t mFakeModeCount;
    bool mFake;
};

// The one adapter of a GL context: described by GL_RENDERER, which the window layer recorded
// when it made the window's context. Any thread.
class QVGpuAdapter : public QVGpuObject
{
public:
    QVGpuAdapter(const std::string& inName, uint64_t inDedicatedMemory, int32_t inFakeIndex = -1);
    QVResult GetDesc(QVGpuAdapterDesc* outDesc) const;
    // Output 0 is the first display; DXGI_ERROR_NOT_FOUND past the last or without displays.
    QVResult EnumOutputs(uint32_t inIndex, QVGpuOutput** outOutput);
    // The factory the adapter came from.
    QVResult GetParent(class QVGpuFactory** outFactory);
    const std::string& GetName() const { return mName; }

private:
    std::string mName;
    uint64_t mDedicatedMemory;
    int32_t mFakeIndex;
};

// The process-wide adapter list. Any thread.
class QVGpuFactory : public QVGpuObject
{
public:
    // Adapters in order; DXGI_ERROR_NOT_FOUND past the last.
    QVResult EnumAdapters(uint32_t inIndex, QVGpuAdapter** outAdapter);
    // SDL never toggles full screen on Alt+Enter; nothing to do but answer.
    QVResult MakeWindowAssociation(void* inWindow, uint32_t inFlags);
    // A swap chain for the device's window: an offscreen back buffer presented by a blit.
    QVResult CreateSwapChain(QVGpuDevice* inDevice, const QVGpuSwapChainDesc* inDesc, QVGpuSwapChain** outSwapChain);
};

QVResult QVGpuCreateFactory(QVGpuFactory** outFactory);
