// The small window services of QVSystem_Windows.h: cursor, sizes, cursor placement, clipboard.

#include "shell/QVSystem_Windows.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/core/QVMutex.h"
#include "runtime/io/QVSafePath.h"

#include "platform/os/QVOSPath.h"

#include <cmath>
#include <string>

namespace
{
// Taken by any thread that shows or hides the cursor; the log lock is taken inside it.
QVMutex sCursorLock;
int32_t sCursorDisplayCount = 0;

// UTF-8 text as engine text: one byte per character, characters beyond one byte as '?' (as a
// one-byte code page gives them), malformed sequences as '?'.
QVString ToEngineText(const std::string& inUtf8)
{
    std::string text;
    text.reserve(inUtf8.size());
    size_t i = 0;
    while (i < inUtf8.size())
    {
        const auto lead = static_cast<unsigned char>(inUtf8[i]);
        int extra = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) { codePoint = lead; }
        else if ((lead & 0xE0) == 0xC0) { codePoint = lead & 0x1F; extra = 1; }
        else if ((lead & 0xF0) == 0xE0) { codePoint = lead & 0x0F; extra = 2; }
        else if ((lead & 0xF8) == 0xF0) { codePoint = lead & 0x07; extra = 3; }
        else { text += '?'; ++i; continue; }
        ++i;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++i)
        {
            if (i >= inUtf8.size() || (static_cast<unsigned char>(inUtf8[i]) & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(inUtf8[i]) & 0x3F);
        }
        text += valid && codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
    }
    return QVString(std::move(text));
}
} // namespace

void QVShowCursor(bool inShow, bool inClip, const QVOSRect& inRect)
{
    QVScopedLock lock(sCursorLock);
    const int32_t target = inShow ? 0 : -1;
    while (sCursorDisplayCount != target)
    {
        sCursorDisplayCount = QVOSWindow::ShowCursor(target > sCursorDisplayCount);
        QVLog::Write("Show Cursor: ", inShow ? "YES" : "NO");
    }
    QVOSWindow::ClipCursor(inClip ? &inRect : nullptr);
}

void QVReleaseCursor()
{
    QVShowCursor(true, false, QVOSRect());
}

int32_t QVGetCursorDisplayCount()
{
    QVScopedLock lock(sCursorLock);
    return sCursorDisplayCount;
}

QVOSRect QVGetClientScreenRect()
{
    const QVOSRect window = QVOSWindow::GetWindowRect();
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    QVOSWindow::GetClientSize(clientWidth, clientHeight);
    // The left, right and bottom borders are taken as equally thick; the title bar is the rest.
    const int32_t border = (window.right - window.left - clientWidth) / 2;
    QVOSRect rect;
    rect.left = window.left + border + 1;
    rect.right = window.right - border - 1;
    rect.bottom = window.bottom - border - 1;
    rect.top = window.bottom - clientHeight - border + 1;
    return rect;
}

void QVApplyCursorLimit(bool inMouseModeCursor, bool inForceRelease, bool inLimitToWindow)
{
    QVOSRect rect = QVGetClientScreenRect();
    bool show = true;
    bool clip = false;
    if (!inMouseModeCursor)
    {
        // Mouse-look: the hidden cursor is held on one pixel at the centre of the client area.
        show = false;
        clip = true;
        rect.left = rect.left + (rect.right - rect.left) / 2;
        rect.right = rect.left + 1;
        rect.top = rect.top + (rect.bottom - rect.top) / 2;
        rect.bottom = rect.top + 1;
    }
    else
    {
        clip = inLimitToWindow;
    }
    if (!QVGetWindowFocusFlag() || inForceRelease)
    {
        show = true;
        clip = false;
    }
    QVShowCursor(show, clip, rect);
}

void QVLoadCustomCursor(const QVString& inPath)
{
    // The path comes from the options (a profile, a mod): only files of the game are read.
    if (!QVIsInGameFolders(inPath))
    {
        QV_REPORT_ERROR("Custom cursor refused, not a file of the game's folders: " + inPath);
        return;
    }
    QVOSWindow::LoadCursorFromFile(QVOSResolvePath(inPath.GetStd()).c_str());
}

QVVector QVGetClientSize()
{
    int32_t width = 0;
    int32_t height = 0;
    QVOSWindow::GetClientSize(width, height);
    return QVVector(static_cast<float>(width), static_cast<float>(height), 0.0f);
}

bool QVGetGameWindowPosition(int32_t& outX, int32_t& outY)
{
    if (!QVOSWindow::Exists())
        return false;
    const QVOSRect rect = QVOSWindow::GetWindowRect();
    outX = rect.left;
    outY = rect.top;
    return true;
}

QVVector QVGetScreenSize()
{
    int32_t width = 0;
    int32_t height = 0;
    QVOSWindow::GetScreenSize(width, height);
    return QVVector(static_cast<float>(width), static_cast<float>(height), 0.0f);
}

int32_t QVSetCursorPos(const QVVector& inPosition)
{
    if (!QVGetGameWindow())
        return 0;
    const QVVector client = QVGetClientSize();
    int32_t x = static_cast<int32_t>(std::trunc(inPosition.x * client.x));
    int32_t y = static_cast<int32_t>(std::trunc(inPosition.y * client.y));
    if (!QVOSWindow::ClientToScreen(x, y))
        QV_REPORT_ERROR(QVString("QVSetCursorPos failed to position to screen coordinates\n\n") + QVOSWindow::GetLastError());
    if (!QVOSWindow::SetCursorPos(x, y))
    {
        QV_REPORT_ERROR(QVString("QVSetCursorPos failed to set position: ") + inPosition.AsString() + "\n\n" +
                        QVOSWindow::GetLastError());
        return 0;
    }
    return 1;
}

QVString QVGetClipboardText()
{
    std::string text;
    if (!QVOSWindow::GetClipboardText(text))
    {
        QV_REPORT_ERROR("Error getting clipboard data.");
        return QVString();
    }
    return ToEngineText(text);
}
