#include "platform/window/QVOSWindow.h"

#include "platform/window/QVOSKeyMap.h"

#include "platform/os/QVOSQuitSignals.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stb/stb_image.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace
{
// Characters typed by a key-down wait in the queue tagged with that key-down's number; they
// are delivered only when the key-down was translated.
struct QueuedMessage
{
    QVOSMessage message;
    uint64_t keyDownNumber = 0;
    bool isTypedCharacter = false;
};

struct CursorState
{
    std::mutex lock;
    int32_t displayCount = 0;
    bool clip = false;
    QVOSRect clipRect;
    bool dirty = false;
};

struct WindowState
{
    SDL_Window* window = nullptr;
    SDL_Cursor* cursor = nullptr;
    // The window's OpenGL 4.5 core context and the renderer string it reported when it was
    // made; null and empty when the driver has no such context.
    SDL_GLContext glContext = nullptr;
    // A destroyed window whose GL context a device still holds: it goes when the last holder
    // lets go (ReleaseGLWindow), so a frame drawn meanwhile never meets a dead window.
    SDL_Window* retiredWindow = nullptr;
    SDL_GLContext retiredContext = nullptr;
    int32_t glHolders = 0;
    std::string glRenderer;
    std::string glError;
    std::string lastError;
    std::deque<QueuedMessage> queue;
    uint64_t keyDownCount = 0;
    // The number of the key-down that PeekMessage handed out last.
    uint64_t peekedKeyDownNumber = 0;
    // The key-down whose characters SDL delivers next: set by a key-down event, cleared by any
    // other event but text, so text from an input method stands on its own.
    uint64_t typingKeyDownNumber = 0;
    uint64_t translatedKeyDownNumber = 0;
    bool focus = false;
    bool mouseCaptured = false;
    // The system's request to end (SIGTERM, SIGINT) became a close message.
    bool quitRequestSeen = false;
    bool videoStarted = false;
    bool failCreate = false;
};

WindowState sState;
CursorState sCursor;

// The X window under the SDL window (0 on other drivers). Kept after the window is destroyed, so
// that late errors about it are still known as ours.
std::atomic<unsigned long> sXWindow{0};
// Set when the window was destroyed from outside (the window manager, another program): by the
// window's destroy notification or by an X error naming it, on whichever thread made the call
// that failed. The main thread turns it into WM_DESTROY.
std::atomic<bool> sWindowLost{false};
using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
XErrorHandlerFunction sPreviousXErrorHandler = nullptr;

// Xlib's default answer to an error is to end the process (exit, with the context threads still
// running). An error about our window means the window is gone: the game quits as if it had
// been closed. Other errors go where they went before.
int OnXError(Display* inDisplay, XErrorEvent* inError)
{
    const unsigned long window = sXWindow.load();
    if (window != 0 && inError->resourceid == window &&
        (inError->error_code == BadWindow || inError->error_code == BadDrawable))
    {
        sWindowLost.store(true);
        return 0;
    }
    return sPreviousXErrorHandler ? sPreviousXErrorHandler(inDisplay, inError) : 0;
}

// Watches the X window under the SDL window: its destroy notification arrives as a system
// event, and errors about it are no longer fatal. Xlib is SDL's own, already loaded.
void WatchXWindow()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sState.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    sXWindow.store(info.info.x11.window);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    static bool sInstalled = false;
    if (sInstalled)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    using SetHandlerFunction = XErrorHandlerFunction (*)(XErrorHandlerFunction);
    const auto setHandler = xlib ? reinterpret_cast<SetHandlerFunction>(dlsym(xlib, "XSetErrorHandler")) : nullptr;
    if (setHandler)
    {
        sPreviousXErrorHandler = setHandler(&OnXError);
        sInstalled = true;
    }
    if (xlib)
        dlclose(xlib);
}

void TranslateSystemEvent(const SDL_SysWMmsg* inMessage)
{
    if (!inMessage || inMessage->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& event = inMessage->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == sXWindow.load())
        sWindowLost.store(true);
}

void Queue(const QVOSMessage& inMessage, uint64_t inKeyDownNumber = 0, bool inTypedCharacter = false)
{
    sState.queue.push_back(QueuedMessage{inMessage, inKeyDownNumber, inTypedCharacter});
}

QVOSMessage MakeMessage(uint32_t inMessage, uint64_t inWParam = 0, int64_t inLParam = 0)
{
    QVOSMessage message;
    message.message = inMessage;
    message.wParam = inWParam;
    message.lParam = inLParam;
    return message;
}

void QueueRawMouse(uint16_t inButtonFlags, int32_t inX, int32_t inY, int16_t inWheel)
{
    QVOSMessage message = MakeMessage(QV_WM_INPUT);
    message.raw.type = QVOSRawInputType::QV_RAW_MOUSE;
    message.raw.mouseFlags = QV_MOUSE_MOVE_RELATIVE;
    message.raw.buttonFlags = inButtonFlags;
    message.raw.lastX = inX;
    message.raw.lastY = inY;
    message.raw.wheelData = inWheel;
    Queue(message);
}

void TranslateKey(const SDL_KeyboardEvent& inEvent)
{
    const bool down = inEvent.type == SDL_KEYDOWN;
    const QVOSKey key = QVOSKeyFromScancode(inEvent.keysym.scancode);

    QVOSMessage raw = MakeMessage(QV_WM_INPUT);
    raw.raw.type = QVOSRawInputType::QV_RAW_KEYBOARD;
    raw.raw.virtualKey = key.virtualKey;
    raw.raw.makeCode = key.scanCode;
    raw.raw.keyFlags = static_cast<uint16_t>((down ? QV_RI_KEY_MAKE : QV_RI_KEY_BREAK) | (key.extended ? QV_RI_KEY_E0 : 0));
    Queue(raw);

    if (key.virtualKey == QV_VK_NONE)
        return;
    // Key messages carry the side-neutral key, as Windows' key messages do.
    const bool altHeld = (inEvent.keysym.mod & KMOD_ALT) != 0;
    const bool isAlt = key.virtualKey == QV_VK_MENU;
    const bool system = altHeld || isAlt || key.virtualKey == QV_VK_F10;
    uint32_t number = down ? (system ? QV_WM_SYSKEYDOWN : QV_WM_KEYDOWN) : (system ? QV_WM_SYSKEYUP : QV_WM_KEYUP);
    // lParam: repeat count, scan code, extended bit, context (Alt) bit, previous and transition bits.
    int64_t lParam = 1 | (static_cast<int64_t>(key.scanCode & 0xFF) << 16);
    if (key.extended)
        lParam |= 1LL << 24;
    if (altHeld)
        lParam |= 1LL << 29;
    if (!down || inEvent.repeat)
        lParam |= 1LL << 30;
    if (!down)
        lParam |= 1LL << 31;
    // A key-down carries its own number, so that translating it lets exactly its characters
    // through, however many key-downs one batch of events holds.
    const uint64_t keyDownNumber = down ? ++sState.keyDownCount : 0;
    Queue(MakeMessage(number, key.virtualKey, lParam), keyDownNumber);
    if (down)
        sState.typingKeyDownNumber = keyDownNumber;
}

// UTF-8 text from SDL becomes one WM_CHAR per UTF-16 unit.
void TranslateText(const char* inText)
{
    const auto* p = reinterpret_cast<const unsigned char*>(inText);
    while (*p)
    {
        uint32_t codePoint = 0;
        int extra = 0;
        if (*p < 0x80) { codePoint = *p; }
        else if ((*p & 0xE0) == 0xC0) { codePoint = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { codePoint = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { codePoint = *p & 0x07; extra = 3; }
        else { ++p; continue; }
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            codePoint = (codePoint << 6) | (*p & 0x3F);
        auto queueUnit = [](uint32_t inUnit) {
            Queue(MakeMessage(QV_WM_CHAR, inUnit, 1), sState.typingKeyDownNumber, true);
        };
        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            queueUnit(0xD800 + (codePoint >> 10));
            queueUnit(0xDC00 + (codePoint & 0x3FF));
        }
        else
        {
            queueUnit(codePoint);
        }
    }
}

void TranslateMouseButton(const SDL_MouseButtonEvent& inEvent)
{
    const bool down = inEvent.type == SDL_MOUSEBUTTONDOWN;
    uint16_t flags = 0;
    uint32_t number = 0;
    uint64_t wParam = 0;
    switch (inEvent.button)
    {
    case SDL_BUTTON_LEFT:
        flags = down ? QV_RI_MOUSE_LEFT_BUTTON_DOWN : QV_RI_MOUSE_LEFT_BUTTON_UP;
        number = down ? QV_WM_LBUTTONDOWN : QV_WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        flags = down ? QV_RI_MOUSE_RIGHT_BUTTON_DOWN : QV_RI_MOUSE_RIGHT_BUTTON_UP;
        number = down ? QV_WM_RBUTTONDOWN : QV_WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        flags = down ? QV_RI_MOUSE_MIDDLE_BUTTON_DOWN : QV_RI_MOUSE_MIDDLE_BUTTON_UP;
        number = down ? QV_WM_MBUTTONDOWN : QV_WM_MBUTTONUP;
        break;
    case SDL_BUTTON_X1:
        flags = down ? QV_RI_MOUSE_BUTTON_4_DOWN : QV_RI_MOUSE_BUTTON_4_UP;
        number = down ? QV_WM_XBUTTONDOWN : QV_WM_XBUTTONUP;
        wParam = 1u << 16;
        break;
    case SDL_BUTTON_X2:
        flags = down ? QV_RI_MOUSE_BUTTON_5_DOWN : QV_RI_MOUSE_BUTTON_5_UP;
        number = down ? QV_WM_XBUTTONDOWN : QV_WM_XBUTTONUP;
        wParam = 2u << 16;
        break;
    default:
        return;
    }
    QueueRawMouse(flags, 0, 0, 0);
    Queue(MakeMessage(number, wParam, QVOSMakeLParam(inEvent.x, inEvent.y)));
}

void TranslateWindowEvent(const SDL_WindowEvent& inEvent)
{
    switch (inEvent.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sState.focus = true;
        Queue(MakeMessage(QV_WM_ACTIVATE, QV_WA_ACTIVE));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sState.focus = false;
        // The system lets go of a capture with the focus.
        sState.mouseCaptured = false;
        Queue(MakeMessage(QV_WM_ACTIVATE, QV_WA_INACTIVE));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Queue(MakeMessage(QV_WM_PAINT));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Queue(MakeMessage(QV_WM_SIZE, 0, QVOSMakeLParam(inEvent.data1, inEvent.data2)));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Queue(MakeMessage(QV_WM_CLOSE));
        break;
    default:
        break;
    }
}

void TranslateEvent(const SDL_Event& inEvent)
{
    if (inEvent.type != SDL_TEXTINPUT)
        sState.typingKeyDownNumber = 0;
    switch (inEvent.type)
    {
    case SDL_QUIT:
        Queue(MakeMessage(QV_WM_CLOSE));
        break;
    case SDL_SYSWMEVENT:
        TranslateSystemEvent(inEvent.syswm.msg);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(inEvent.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(inEvent.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(inEvent.text.text);
        break;
    case SDL_MOUSEMOTION:
        QueueRawMouse(0, inEvent.motion.xrel, inEvent.motion.yrel, 0);
        Queue(MakeMessage(QV_WM_MOUSEMOVE, 0, QVOSMakeLParam(inEvent.motion.x, inEvent.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateMouseButton(inEvent.button);
        break;
    case SDL_MOUSEWHEEL:
    {
        int wheel = inEvent.wheel.y * QV_WHEEL_DELTA;
        if (inEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            wheel = -wheel;
        wheel = wheel > 32767 ? 32767 : (wheel < -32768 ? -32768 : wheel);
        QueueRawMouse(QV_RI_MOUSE_WHEEL, 0, 0, static_cast<int16_t>(wheel));
        Queue(MakeMessage(QV_WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(wheel)) << 16, 0));
        // A sideways wheel (or tilt) as its own message; raw input has no record for it.
        if (inEvent.wheel.x != 0)
        {
            int side = inEvent.wheel.x * QV_WHEEL_DELTA;
            if (inEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                side = -side;
            side = side > 32767 ? 32767 : (side < -32768 ? -32768 : side);
            Queue(MakeMessage(QV_WM_MOUSEHWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(side)) << 16, 0));
        }
        break;
    }
    default:
        break;
    }
}

// Cursor changes asked for on any thread are applied here, on the main thread.
void ApplyCursorState()
{
    int32_t count = 0;
    bool clip = false;
    QVOSRect rect;
    {
        std::lock_guard lock(sCursor.lock);
        if (!sCursor.dirty)
            return;
        sCursor.dirty = false;
        count = sCursor.displayCount;
        clip = sCursor.clip;
        rect = sCursor.clipRect;
    }
    if (!sState.window)
        return;
    const bool mouseLook = clip && rect.right - rect.left <= 1 && rect.bottom - rect.top <= 1;
    SDL_SetRelativeMouseMode(mouseLook ? SDL_TRUE : SDL_FALSE);
    if (clip && !mouseLook)
    {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(sState.window, &wx, &wy);
        const SDL_Rect area{rect.left - wx, rect.top - wy, rect.right - rect.left, rect.bottom - rect.top};
        SDL_SetWindowMouseRect(sState.window, &area);
    }
    else
    {
        SDL_SetWindowMouseRect(sState.window, nullptr);
    }
    SDL_ShowCursor(count >= 0 && !mouseLook ? SDL_ENABLE : SDL_DISABLE);
}

// The GPU layer draws into the window through this context. It is made with the window, so
// that the adapter (the GL renderer) can be named before any device exists; it stays current
// on the main thread until the GPU layer moves it.
void CreateGLContext()
{
    sState.glError.clear();
    if ((SDL_GetWindowFlags(sState.window) & SDL_WINDOW_OPENGL) == 0)
    {
        sState.glError = "the window has no OpenGL surface";
        return;
    }
    sState.glContext = SDL_GL_CreateContext(sState.window);
    if (!sState.glContext)
    {
        sState.glError = SDL_GetError();
        return;
    }
    using GetStringFunction = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGLRenderer = 0x1F01;
    const unsigned char* renderer = getString ? getString(kGLRenderer) : nullptr;
    sState.glRenderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
}

void ReleaseRetiredWindow()
{
    if (!sState.retiredWindow || sState.glHolders > 0)
        return;
    SDL_GL_MakeCurrent(sState.retiredWindow, nullptr);
    SDL_GL_DeleteContext(sState.retiredContext);
    SDL_DestroyWindow(sState.retiredWindow);
    sState.retiredWindow = nullptr;
    sState.retiredContext = nullptr;
}

bool IsSet(const char* inVariable)
{
    const char* value = std::getenv(inVariable);
    return value && *value;
}

bool StartVideo()
{
    if (sState.videoStarted)
        return true;
    // Without a display SDL would fall back to drivers that run without a screen, and the game
    // would go on with no window anybody can see or close. Running without one is asked for by
    // naming a driver (SDL_VIDEODRIVER=offscreen).
    if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    {
        sState.lastError = "No display was found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                           "set SDL_VIDEODRIVER=offscreen to run without one";
        return false;
    }
#if defined(__SANITIZE_ADDRESS__)
    // SDL's offscreen video loads the EGL library and unloads it at SDL_Quit; memory the
    // library keeps in its globals then looks leaked to the leak checker. Kept loaded, it stays
    // reachable. (Address-checked builds only: elsewhere the library goes as SDL wants.)
    dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        sState.lastError = SDL_GetError();
        return false;
    }
    sState.videoStarted = true;
    return true;
}
} // namespace

bool QVOSWindow::Create(const char* inTitle, bool inFullscreen, bool inBorderless, int32_t inX, int32_t inY,
                        int32_t inWidth, int32_t inHeight)
{
    if (sState.window)
        return true;
    ReleaseRetiredWindow();
    if (sState.failCreate)
    {
        sState.lastError = "window creation failed on purpose";
        return false;
    }
    if (!StartVideo())
        return false;
    // The GPU layer draws into this window with OpenGL 4.5 core. It renders into textures of
    // its own and only blits to the window, so the window needs no depth or stencil.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    int x = inX;
    int y = inY;
    if (inFullscreen)
    {
        flags |= inBorderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        GetScreenSize(inWidth, inHeight);
        x = 0;
        y = 0;
    }
    sState.window = SDL_CreateWindow(inTitle ? inTitle : "", x, y, inWidth, inHeight, flags);
    if (!sState.window)
    {
        // Some drivers (the headless one among them) have no OpenGL: a plain window still
        // carries input and size.
        sState.window = SDL_CreateWindow(inTitle ? inTitle : "", x, y, inWidth, inHeight, flags & ~SDL_WINDOW_OPENGL);
    }
    if (!sState.window)
    {
        sState.lastError = SDL_GetError();
        return false;
    }
    sWindowLost.store(false);
    WatchXWindow();
    CreateGLContext();
    sState.focus = SDL_GetKeyboardFocus() == sState.window;
    SDL_StartTextInput();
    {
        std::lock_guard lock(sCursor.lock);
        sCursor.dirty = true;
    }
    ApplyCursorState();
    return true;
}

void QVOSWindow::Destroy()
{
    if (!sState.window)
        return;
    if (sState.glContext && sState.glHolders > 0)
    {
        sState.retiredWindow = sState.window;
        sState.retiredContext = sState.glContext;
    }
    else
    {
        if (sState.glContext)
        {
            SDL_GL_MakeCurrent(sState.window, nullptr);
            SDL_GL_DeleteContext(sState.glContext);
        }
        SDL_DestroyWindow(sState.window);
    }
    sState.glContext = nullptr;
    sState.glRenderer.clear();
    sState.window = nullptr;
    sState.focus = false;
    Queue(MakeMessage(QV_WM_DESTROY));
}

bool QVOSWindow::Exists()
{
    return sState.window != nullptr;
}

std::string QVOSWindow::GetLastError()
{
    return sState.lastError;
}

void QVOSWindow::ForceCreateFailure(bool inFail)
{
    sState.failCreate = inFail;
}

void QVOSWindow::ForceWindowLoss()
{
    sWindowLost.store(true);
}

bool QVOSWindow::PeekMessage(QVOSMessage& outMessage)
{
    ApplyCursorState();
    // Asked by the system to end: the window is closed as by its close button, once per
    // request.
    const bool quitRequested = QVOSIsQuitRequested();
    if (quitRequested && !sState.quitRequestSeen)
    {
        Queue(MakeMessage(QV_WM_CLOSE));
        // The frame loop has it: scripts are no longer stopped for it.
        QVOSMarkQuitTakenUp();
    }
    sState.quitRequestSeen = quitRequested;
    if (sState.videoStarted)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            TranslateEvent(event);
        // A key-down and its text arrive in the same batch of events.
        sState.typingKeyDownNumber = 0;
    }
    // A window destroyed from outside ends like one destroyed by the game: WM_DESTROY.
    if (sWindowLost.exchange(false) && sState.window)
        Destroy();
    while (!sState.queue.empty())
    {
        const QueuedMessage next = sState.queue.front();
        sState.queue.pop_front();
        if (next.isTypedCharacter && next.keyDownNumber != 0 && next.keyDownNumber != sState.translatedKeyDownNumber)
            continue;
        outMessage = next.message;
        if (next.message.message == QV_WM_KEYDOWN || next.message.message == QV_WM_SYSKEYDOWN)
            sState.peekedKeyDownNumber = next.keyDownNumber;
        return true;
    }
    return false;
}

void QVOSWindow::TranslateMessage(const QVOSMessage& inMessage)
{
    if (inMessage.message == QV_WM_KEYDOWN || inMessage.message == QV_WM_SYSKEYDOWN)
        sState.translatedKeyDownNumber = sState.peekedKeyDownNumber;
}

void QVOSWindow::DefaultProc(const QVOSMessage& inMessage)
{
    if (inMessage.message == QV_WM_SYSKEYDOWN && inMessage.wParam == QV_VK_F4 && (inMessage.lParam & (1LL << 29)))
        Queue(MakeMessage(QV_WM_CLOSE));
    else if (inMessage.message == QV_WM_CLOSE)
        Destroy();
}

void QVOSWindow::PostMessage(const QVOSMessage& inMessage)
{
    Queue(inMessage);
}

void QVOSWindow::GetClientSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = 0;
    outHeight = 0;
    if (sState.window)
        SDL_GetWindowSize(sState.window, &outWidth, &outHeight);
}

void QVOSWindow::GetScreenSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = 0;
    outHeight = 0;
    SDL_DisplayMode mode;
    if (StartVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        outWidth = mode.w;
        outHeight = mode.h;
    }
}

QVOSRect QVOSWindow::GetWindowRect()
{
    QVOSRect rect;
    if (!sState.window)
        return rect;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(sState.window, &x, &y);
    SDL_GetWindowSize(sState.window, &w, &h);
    SDL_GetWindowBordersSize(sState.window, &top, &left, &bottom, &right);
    rect.left = x - left;
    rect.top = y - top;
    rect.right = x + w + right;
    rect.bottom = y + h + bottom;
    return rect;
}

bool QVOSWindow::ClientToScreen(int32_t& ioX, int32_t& ioY)
{
    if (!sState.window)
        return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sState.window, &x, &y);
    ioX += x;
    ioY += y;
    return true;
}

bool QVOSWindow::SetCursorPos(int32_t inScreenX, int32_t inScreenY)
{
    if (!sState.window)
        return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sState.window, &x, &y);
    SDL_WarpMouseInWindow(sState.window, inScreenX - x, inScreenY - y);
    return true;
}

int32_t QVOSWindow::ShowCursor(bool inShow)
{
    std::lock_guard lock(sCursor.lock);
    sCursor.displayCount += inShow ? 1 : -1;
    sCursor.dirty = true;
    return sCursor.displayCount;
}

void QVOSWindow::ClipCursor(const QVOSRect* inRect)
{
    std::lock_guard lock(sCursor.lock);
    sCursor.clip = inRect != nullptr;
    if (inRect)
        sCursor.clipRect = *inRect;
    sCursor.dirty = true;
}

bool QVOSWindow::HasFocus()
{
    return sState.window != nullptr && sState.focus;
}

bool QVOSWindow::AreMouseButtonsSwapped()
{
    return false;
}

bool QVOSWindow::GetClipboardText(std::string& outText)
{
    outText.clear();
    if (!StartVideo())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    outText = text;
    SDL_free(text);
    return true;
}

bool QVOSWindow::SetClipboardText(const char* inText)
{
    return inText && StartVideo() && SDL_SetClipboardText(inText) == 0;
}

void QVOSWindow::SetSystemCursor(QVOSCursorShape inShape)
{
    static SDL_Cursor* sSystemCursors[9] = {};
    static constexpr SDL_SystemCursor kShapes[9] = {
        SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZEALL,
        SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENESW,
        SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_NO};
    const auto index = static_cast<size_t>(inShape);
    if (!sState.window || index >= 9)
        return;
    if (!sSystemCursors[index])
        sSystemCursors[index] = SDL_CreateSystemCursor(kShapes[index]);
    if (sSystemCursors[index])
        SDL_SetCursor(sSystemCursors[index]);
}

void QVOSWindow::GetModifierKeys(bool& outControl, bool& outShift, bool& outAlt)
{
    const SDL_Keymod mods = SDL_GetModState();
    outControl = (mods & KMOD_CTRL) != 0;
    outShift = (mods & KMOD_SHIFT) != 0;
    outAlt = (mods & KMOD_ALT) != 0;
}

bool QVOSWindow::SetMouseCapture(bool inCapture)
{
    if (!sState.window)
        return false;
    if (SDL_CaptureMouse(inCapture ? SDL_TRUE : SDL_FALSE) != 0)
        return false;
    sState.mouseCaptured = inCapture;
    return true;
}

bool QVOSWindow::HasMouseCapture()
{
    return sState.window != nullptr && sState.mouseCaptured;
}

bool QVOSWindow::LoadCursorFromFile(const char* inPath)
{
    if (sState.cursor)
    {
        SDL_FreeCursor(sState.cursor);
        sState.cursor = nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = inPath ? stbi_load(inPath, &width, &height, &channels, 4) : nullptr;
    if (!pixels)
    {
        SDL_SetCursor(nullptr);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface)
    {
        sState.cursor = SDL_CreateColorCursor(surface, 0, 0);
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
    if (sState.cursor)
        SDL_SetCursor(sState.cursor);
    return sState.cursor != nullptr;
}

void* QVOSWindow::GetNativeHandle()
{
    return sState.window;
}

void* QVOSWindow::GetGLContext()
{
    return sState.glContext;
}

std::string QVOSWindow::GetGLRenderer()
{
    return sState.glRenderer;
}

void QVOSWindow::RetainGLWindow()
{
    ++sState.glHolders;
}

void QVOSWindow::ReleaseGLWindow()
{
    if (sState.glHolders > 0)
        --sState.glHolders;
    ReleaseRetiredWindow();
}

std::string QVOSWindow::GetGLError()
{
    return sState.glError;
}
