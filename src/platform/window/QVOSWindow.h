#pragma once

#include "platform/window/QVOSWindowMessages.h"

#include <cstdint>
#include <string>

// A rectangle in pixels: left and top inclusive, right and bottom exclusive.
struct QVOSRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The system cursor shapes a window can show (the arrow, a text beam, the resize arrows, a
// pointing hand, a "not allowed" sign).
enum class QVOSCursorShape : int32_t
{
    QV_CURSOR_ARROW,
    QV_CURSOR_TEXT,
    QV_CURSOR_RESIZE_ALL,
    QV_CURSOR_RESIZE_NS,
    QV_CURSOR_RESIZE_EW,
    QV_CURSOR_RESIZE_NESW,
    QV_CURSOR_RESIZE_NWSE,
    QV_CURSOR_HAND,
    QV_CURSOR_NOT_ALLOWED,
};

// The game's one window on SDL2, with a Windows-shaped message queue: SDL events come out of
// PeekMessage as window messages (keys with virtual-key numbers, raw mouse and keyboard
// records, characters, focus, close), so the engine's window procedure stays the same on every
// platform. Everything here runs on the main thread, except ShowCursor and ClipCursor, which
// may be called from any thread and take effect at the next PeekMessage.
class QVOSWindow
{
public:
    // Creates and shows the window. Windowed: the client area is width x height at (x, y) on
    // the screen. Fullscreen: the screen's size, at (0, 0); borderless fullscreen keeps the
    // desktop mode. False when the window could not be made (GetLastError says why).
    static bool Create(const char* inTitle, bool inFullscreen, bool inBorderless, int32_t inX, int32_t inY,
                       int32_t inWidth, int32_t inHeight);
    // Destroys the window and queues WM_DESTROY.
    static void Destroy();
    static bool Exists();
    static std::string GetLastError();
    // Failing on purpose in tests: while set, Create fails without touching the display.
    static void ForceCreateFailure(bool inFail);
    // What the window manager destroying the window does (an X window destroyed by another
    // program): the next PeekMessage destroys the window and queues WM_DESTROY. On X the same
    // happens for the window's destroy notification and for errors naming the lost window,
    // which would otherwise end the process. Any thread.
    static void ForceWindowLoss();

    // Takes the next message, pumping SDL's events first. False when the queue is empty.
    static bool PeekMessage(QVOSMessage& outMessage);
    // A translated key-down lets the characters it typed through as WM_CHAR; the characters of
    // a key-down that was not translated are dropped, as on Windows.
    static void TranslateMessage(const QVOSMessage& inMessage);
    // Default processing: Alt+F4 closes the window, WM_CLOSE destroys it.
    static void DefaultProc(const QVOSMessage& inMessage);
    // Appends a message to the queue (WM_QUIT for PostQuitMessage; tests inject with it).
    static void PostMessage(const QVOSMessage& inMessage);

    static void GetClientSize(int32_t& outWidth, int32_t& outHeight);
    static void GetScreenSize(int32_t& outWidth, int32_t& outHeight);
    // The outer window rectangle in screen coordinates, borders included.
    static QVOSRect GetWindowRect();
    static bool ClientToScreen(int32_t& ioX, int32_t& ioY);
    static bool SetCursorPos(int32_t inScreenX, int32_t inScreenY);
    // Windows' display counter: showing adds one, hiding takes one; the cursor is visible while
    // the count is 0 or more. Returns the new count.
    static int32_t ShowCursor(bool inShow);
    // Confines the cursor to a screen rectangle, or frees it (null). A rectangle of one pixel
    // (mouse-look) becomes SDL's relative mode, which hides the cursor and keeps raw motion.
    static void ClipCursor(const QVOSRect* inRect);
    static bool HasFocus();
    // Whether the system swapped the left and right mouse buttons (never, under SDL).
    static bool AreMouseButtonsSwapped();
    // The clipboard's text (UTF-8). False when the clipboard could not be read.
    static bool GetClipboardText(std::string& outText);
    // Puts the text on the clipboard (UTF-8). False when it could not.
    static bool SetClipboardText(const char* inText);
    // Shows a system cursor shape over the window in place of the game's own cursor; the
    // game's cursor file comes back with LoadCursorFromFile.
    static void SetSystemCursor(QVOSCursorShape inShape);
    // Whether control, shift and alt are held now (either side).
    static void GetModifierKeys(bool& outControl, bool& outShift, bool& outAlt);
    // Mouse capture: while captured the window hears the mouse also outside it (a drag that
    // leaves the window). False when the system refused.
    static bool SetMouseCapture(bool inCapture);
    static bool HasMouseCapture();
    // Makes the image file (PNG, BMP) the window's cursor; false leaves no cursor shape.
    static bool LoadCursorFromFile(const char* inPath);

    // The SDL window, for the GPU layer (null without a window).
    static void* GetNativeHandle();
    // The window's OpenGL 4.5 core context (an SDL_GLContext), made with the window and current
    // on the main thread until the GPU layer moves it; null when the driver could not make one
    // (GetGLError says why).
    static void* GetGLContext();
    // GL_RENDERER of that context as it was read at creation; empty without a context.
    static std::string GetGLRenderer();
    static std::string GetGLError();
    // A device holds the window's GL context: while held, Destroy only retires the window (it
    // stops existing for the engine) and the SDL window and its context go with the last
    // release. Main thread.
    static void RetainGLWindow();
    static void ReleaseGLWindow();
};
