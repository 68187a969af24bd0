// QVRenderContext: the debug interface's font atlas and frames, drawn last over the back buffer.

#include "render/context/QVRenderContext.h"

#include "render/context/QVRenderMessageHandlers.h"
#include "render/debuginterface/QVDebugInterfaceRenderer.h"
#include "render/debuginterface/QVImguiDrawData.h"
#include "render/debuginterface/QVImguiFontData.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/context/QVMessage.h"

// Keeps the newest font atlas and draw data received by message until DrawDebugInterface uses
// them. That method makes its renderer on first need, uploads a waiting font, then draws over the
// back buffer. The font is let go once uploaded, while the draw data stays and is drawn again
// until another message replaces it.
void QVRenderContext::SetPendingImguiFont(QVImguiFontData* inFont)
{
    mpPendingImguiFont = inFont;
}

void QVRenderContext::SetImguiDrawData(QVImguiDrawData* inDrawData)
{
    mpImguiDrawData = inDrawData;
}

void QVRenderContext::DrawDebugInterface()
{
    if (!mpRenderer->HasDevice() || (!mpPendingImguiFont && !mpImguiDrawData))
        return;
    // The factory may be unset or yield nothing; the waiting font and draw data then stay for a
    // later call.
    if (!mpDebugInterfaceRenderer && mMakeDebugInterfaceRenderer)
        mpDebugInterfaceRenderer = mMakeDebugInterfaceRenderer(*this);
    if (!mpDebugInterfaceRenderer)
        return;
    if (mpPendingImguiFont)
    {
        mpDebugInterfaceRenderer->CreateFontTexture(static_cast<const QVImguiFontData&>(*mpPendingImguiFont));
        mpPendingImguiFont = nullptr;
    }
    // A font may arrive before the first draw data: its upload is done by now, and only the
    // drawing is skipped.
    if (!mpImguiDrawData)
        return;
    // Over the window's picture, whatever target the last pass left bound.
    QVTexture* backBuffer = mpRenderer->GetBackBuffer();
    QVGpuRenderTargetView* target = backBuffer ? backBuffer->GetRenderTargetView() : nullptr;
    if (!target)
        return;
    mpRenderer->GetContext()->OMSetRenderTargets(1, &target, nullptr);
    mpDebugInterfaceRenderer->RenderDrawData(static_cast<const QVImguiDrawData&>(*mpImguiDrawData));
}

// Only objects of the expected class are kept: any other argument is dropped.
void QVRenderMessageHandlers::ImguiFontTextureData(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (auto* font = dynamic_cast<QVImguiFontData*>(inMessage.GetArgument<QVRefObject*>(0)))
        ioContext.SetPendingImguiFont(font);
}

void QVRenderMessageHandlers::ImguiDrawData(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    // A null argument fails the cast as well, so the last draw data stays in place.
    if (auto* drawData = dynamic_cast<QVImguiDrawData*>(inMessage.GetArgument<QVRefObject*>(0)))
        ioContext.SetImguiDrawData(drawData);
}
