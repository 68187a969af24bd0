/*
 * Carries out the debug interface's requests on the game window and the performance counter. Most
 * calls are passed straight on; cursor placement first converts the point, and the cursor shape
 * remembers whether this object has hidden the cursor.
 */
#include "debugui/QVDebugWindowPlatform.h"

#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindow.h"

void QVDebugWindowPlatform::GetClientSize(int32_t& outWidth, int32_t& outHeight)
{
    QVOSWindow::GetClientSize(outWidth, outHeight);
}

void QVDebugWindowPlatform::SetCursorPosition(int32_t inClientX, int32_t inClientY)
{
    // The conversion works on this call's own copies of the coordinates, turning them into screen
    // ones; if it fails, the cursor stays where it is.
    if (QVOSWindow::ClientToScreen(inClientX, inClientY))
        QVOSWindow::SetCursorPos(inClientX, inClientY);
}

void QVDebugWindowPlatform::SetCursorShape(int32_t inShape)
{
    // Hiding goes through the window's display counter, so the game's own showing and hiding
    // (mouse-look) still balance.
    const bool hide = inShape == kHidden;
    // Only a change reaches ShowCursor: two requests for kHidden followed by an arrow give one
    // hide and one show.
    if (hide != mCursorHidden)
    {
        QVOSWindow::ShowCursor(!hide);
        mCursorHidden = hide;
    }
    // kHidden is no cursor shape, so it must not reach the cast.
    if (!hide)
        QVOSWindow::SetSystemCursor(static_cast<QVOSCursorShape>(inShape));
}

bool QVDebugWindowPlatform::SetMouseCapture(bool inCapture)
{
    return QVOSWindow::SetMouseCapture(inCapture);
}

bool QVDebugWindowPlatform::HasMouseCapture()
{
    return QVOSWindow::HasMouseCapture();
}

void QVDebugWindowPlatform::GetModifierKeys(bool& outControl, bool& outShift, bool& outAlt)
{
    QVOSWindow::GetModifierKeys(outControl, outShift, outAlt);
}

bool QVDebugWindowPlatform::GetClipboardText(std::string& outText)
{
    return QVOSWindow::GetClipboardText(outText);
}

void QVDebugWindowPlatform::SetClipboardText(const char* inText)
{
    QVOSWindow::SetClipboardText(inText);
}

int64_t QVDebugWindowPlatform::GetTicks()
{
    return QVOSGetPerformanceCounter();
}

int64_t QVDebugWindowPlatform::GetTickFrequency()
{
    return QVOSGetPerformanceFrequency();
}
