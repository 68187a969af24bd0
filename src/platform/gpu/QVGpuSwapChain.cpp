/*
 * Creates the swap chain with its single back buffer and shows that buffer in the SDL window. The
 * back buffer is an ordinary texture that the caller draws into; Present resolves it when
 * multisampled, flips and scales it onto the window's framebuffer, and swaps. Present must run on
 * the GL thread with the device alive. Because it changes GL state directly, it ends by telling
 * the context to forget the state it had recorded.
 */
#include "platform/gpu/QVGpuSwapChain.h"

#include "platform/gpu/QVGpuContext.h"
#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuDevice.h"
#include "platform/gpu/QVGpuFactory.h"
#include "platform/gpu/QVGpuFaults.h"
#include "platform/gpu/QVGpuLog.h"

#include <SDL.h>

#include <algorithm>

QVResult QVGpuFactory::CreateSwapChain(QVGpuDevice* inDevice, const QVGpuSwapChainDesc* inDesc,
                                       QVGpuSwapChain** outSwapChain)
{
    // Cleared before any check, so the caller sees null after every failure.
    if (outSwapChain)
        *outSwapChain = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_CREATE_SWAP_CHAIN, code))
        return code;
    if (!inDevice || !inDesc || !outSwapChain || inDesc->BufferDesc.Format != QV_FORMAT_R8G8B8A8_UNORM ||
        inDesc->BufferCount == 0)
        return QV_E_INVALIDARG;
    QVGpuSwapChainDesc chain = *inDesc;
    // A side of 0 takes the window's, as DXGI does.
    if (chain.BufferDesc.Width == 0 || chain.BufferDesc.Height == 0)
    {
        // Without a window both stay 0, and the max below turns that into 1, since a texture
        // cannot have an empty side. Only a side given as 0 is replaced: a request of 0 x 720 in a
        // 1280 x 700 window gives 1280 x 720.
        int width = 0;
        int height = 0;
        if (auto* window = static_cast<SDL_Window*>(inDevice->GetWindow()))
            SDL_GL_GetDrawableSize(window, &width, &height);
        if (chain.BufferDesc.Width == 0)
            chain.BufferDesc.Width = static_cast<uint32_t>(std::max(width, 1));
        if (chain.BufferDesc.Height == 0)
            chain.BufferDesc.Height = static_cast<uint32_t>(std::max(height, 1));
    }
    uint32_t maxWidth = 0;
    uint32_t maxHeight = 0;
    QVGpuFaults::GetMaxSwapChainSize(maxWidth, maxHeight);
    // A maximum of 0 means that side has no limit.
    if ((maxWidth != 0 && chain.BufferDesc.Width > maxWidth) || (maxHeight != 0 && chain.BufferDesc.Height > maxHeight))
        return QV_E_INVALIDARG;

    QVGpuTexture2DDesc desc;
    desc.Width = chain.BufferDesc.Width;
    desc.Height = chain.BufferDesc.Height;
    desc.Format = QV_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = inDesc->SampleDesc;
    desc.BindFlags = QV_BIND_RENDER_TARGET | QV_BIND_SHADER_RESOURCE;
    QVGpuPtr<QVGpuTexture2D> backBuffer;
    // The local pointer owns the reference from the creation and drops it on return, so the swap
    // chain has to hold one of its own.
    const QVResult result = inDevice->CreateTexture2D(&desc, nullptr, backBuffer.ReleaseAndGetAddressOf(), "Back buffer");
    if (QVFailed(result))
        return result;
    *outSwapChain = new QVGpuSwapChain(inDevice, chain, backBuffer.Get());
    return QV_S_OK;
}

QVGpuSwapChain::QVGpuSwapChain(QVGpuDevice* inDevice, const QVGpuSwapChainDesc& inDesc, QVGpuTexture2D* inBackBuffer)
    : mpDevice(inDevice), mDesc(inDesc), mpBackBuffer(inBackBuffer), mFullscreen(!inDesc.Windowed)
{
}

QVGpuSwapChain::~QVGpuSwapChain()
{
    if (QVGpuCore::IsGLThread() && QVGpuCore::IsDeviceAlive())
    {
        // Framebuffer names can only be deleted with the context current. GL ignores names of 0,
        // so a chain that never made its framebuffers needs no extra test.
        glDeleteFramebuffers(2, mFramebuffers);
        QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_TEXTURE, mResolveTexture);
    }
}

QVResult QVGpuSwapChain::GetBuffer(uint32_t inIndex, QVGpuTexture2D** outBuffer)
{
    if (!outBuffer)
        return QV_E_INVALIDARG;
    *outBuffer = nullptr;
    QVResult code = QV_S_OK;
    if (QVGpuFaults::Take(QVGpuFaultOp::QV_GET_BUFFER, code))
        return code;
    // There is one buffer to hand out, whatever BufferCount was asked for.
    if (inIndex != 0)
        return QV_E_INVALIDARG;
    // This reference is the caller's, who must Release it.
    mpBackBuffer->AddRef();
    *outBuffer = mpBackBuffer.Get();
    return QV_S_OK;
}

QVResult QVGpuSwapChain::SetFullscreenState(bool inFullscreen, void*)
{
    // Only the flag is recorded here; the window itself is not touched.
    mFullscreen = inFullscreen;
    return QV_S_OK;
}

QVResult QVGpuSwapChain::Present(uint32_t inSyncInterval, uint32_t)
{
    if (!QVGpuCore::IsGLThread() || !QVGpuCore::IsDeviceAlive())
    {
        QVGpuCore::LogOnce("present-thread", "Present off the GL thread dropped");
        return QV_E_FAIL;
    }
    // 1. Objects created on other threads since the last frame.
    QVGpuCore::Drain();
    // 2. Vertical sync.
    const int32_t interval = inSyncInterval > 0 ? 1 : 0;
    // Any interval above 0 counts as 1, so going from 1 to 2 makes no SDL call.
    if (interval != mSwapInterval)
    {
        // Drivers without swap control (the headless one) keep their own pacing.
        SDL_GL_SetSwapInterval(interval);
        // Recorded whether or not SDL accepted it, so a driver that refuses is not asked again
        // every frame.
        mSwapInterval = interval;
    }
    // A back buffer nothing has used yet (the first Present of a start-up) shows as its waiting
    // clear, or black: the window is cleared rather than the buffer made and copied.
    if (!mpBackBuffer->IsRealised())
    {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const float* color = mpBackBuffer->HasColorClearWaiting() ? mpBackBuffer->GetColorClearWaiting() : kBlack;
        // Clears obey the scissor test and the colour mask, so whatever the last draw left set
        // could keep part of the window from being cleared.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearNamedFramebufferfv(0, GL_COLOR, 0, color);
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(mpDevice->GetWindow()));
        // The scissor test and colour mask were changed behind the context's back; without this it
        // could skip setting them again because its record says they are already right.
        if (QVGpuContext* context = QVGpuCore::GetContext())
            context->InvalidateGLState();
        ++mPresentCount;
        return QV_S_OK;
    }
    const GLuint backBuffer = mpBackBuffer->GetGLName();
    // The GL texture could not be made. Nothing is shown and the present is not counted.
    if (backBuffer == 0)
        return QV_E_FAIL;
    const GLint width = static_cast<GLint>(mDesc.BufferDesc.Width);
    const GLint height = static_cast<GLint>(mDesc.BufferDesc.Height);
    // Made once and kept for later frames. The first framebuffer reads the back buffer; the second
    // gets an attachment only when there are samples to resolve.
    if (mFramebuffers[0] == 0)
    {
        glCreateFramebuffers(2, mFramebuffers);
        glNamedFramebufferTexture(mFramebuffers[0], GL_COLOR_ATTACHMENT0, backBuffer, 0);
        glNamedFramebufferReadBuffer(mFramebuffers[0], GL_COLOR_ATTACHMENT0);
        if (mpBackBuffer->IsMultisampled())
        {
            glCreateTextures(GL_TEXTURE_2D, 1, &mResolveTexture);
            // The same size as the back buffer, with one sample per pixel.
            glTextureStorage2D(mResolveTexture, 1, GL_RGBA8, width, height);
            glNamedFramebufferTexture(mFramebuffers[1], GL_COLOR_ATTACHMENT0, mResolveTexture, 0);
            glNamedFramebufferDrawBuffer(mFramebuffers[1], GL_COLOR_ATTACHMENT0);
            glNamedFramebufferReadBuffer(mFramebuffers[1], GL_COLOR_ATTACHMENT0);
        }
    }
    // Blits obey the scissor test and the colour mask; the context sets them again later.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // 3. Resolve.
    GLuint source = mFramebuffers[0];
    if (mpBackBuffer->IsMultisampled())
    {
        // GL cannot scale while it resolves samples, so this step copies at equal size into the
        // resolve texture, and the blit to the window does the scaling.
        glBlitNamedFramebuffer(mFramebuffers[0], mFramebuffers[1], 0, 0, width, height, 0, 0, width, height,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = mFramebuffers[1];
    }
    // 4. Row 0 of the back buffer is the top of the picture; the window's row 0 is its bottom.
    int drawableWidth = width;
    // The drawable can differ from the back buffer, for example after the window was resized.
    int drawableHeight = height;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(mpDevice->GetWindow()), &drawableWidth, &drawableHeight);
    const bool sameSize = drawableWidth == width && drawableHeight == height;
    // The destination's bottom and top are swapped to flip the picture: at a height of 720, source
    // row 0 lands on window row 719. At equal size GL_NEAREST copies texels exactly; otherwise
    // GL_LINEAR smooths the scaling.
    glBlitNamedFramebuffer(source, 0, 0, 0, width, height, 0, drawableHeight, drawableWidth, 0, GL_COLOR_BUFFER_BIT,
                           sameSize ? GL_NEAREST : GL_LINEAR);
    // 5. Show it.
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(mpDevice->GetWindow()));
    if (QVGpuContext* context = QVGpuCore::GetContext())
        context->InvalidateGLState();
    ++mPresentCount;
    return QV_S_OK;
}
