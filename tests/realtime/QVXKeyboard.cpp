/*
 * Sends made-up key and pointer events to an X display over a connection of its own, and walks the
 * window tree to focus a window by its title. The constructor decides once whether the object is
 * ready, and the actions do nothing on an object that is not. Keys follow the focus, so
 * FocusWindow comes before SetKey or Tap where no window manager sets it.
 */
#include "realtime/QVXKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
Display* AsDisplay(void* inDisplay)
{
    return static_cast<Display*>(inDisplay);
}

// A window that goes while the tree is walked answers with an error, which by default would end
// the test's process.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

QVXKeyboard::QVXKeyboard(const std::string& inDisplay) : mpDisplay(XOpenDisplay(inDisplay.c_str()))
{
    // Xlib keeps one error handler for the whole process, so this applies to its other connections
    // too.
    XSetErrorHandler(&IgnoreError);
    int event = 0, error = 0, major = 0, minor = 0;
    mReady = mpDisplay && XTestQueryExtension(AsDisplay(mpDisplay), &event, &error, &major, &minor);
}

QVXKeyboard::~QVXKeyboard()
{
    // Tests the connection and not mReady, since a display without XTest is open but not ready.
    if (mpDisplay)
        XCloseDisplay(AsDisplay(mpDisplay));
}

void QVXKeyboard::MovePointer(int inX, int inY)
{
    if (!mReady)
        return;
    XTestFakeMotionEvent(AsDisplay(mpDisplay), 0, inX, inY, CurrentTime);
    // Xlib buffers requests; without the flush the motion could wait there until a later call.
    XFlush(AsDisplay(mpDisplay));
}

bool QVXKeyboard::FocusWindow(const char* inTitle)
{
    if (!mReady)
        return false;
    Display* display = AsDisplay(mpDisplay);
    // A stack instead of recursion: the last child pushed is visited first, and its subtree before
    // its siblings.
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty())
    {
        const Window window = pending.back();
        pending.pop_back();
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
        {
            const bool match = std::strcmp(name, inTitle) == 0;
            XFree(name);
            if (match)
            {
                XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
                // Waits until the server has handled the focus request, so keys sent after the
                // return find it done.
                XSync(display, False);
                return true;
            }
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
        {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    return false;
}

bool QVXKeyboard::SetKey(const char* inKeyName, bool inDown)
{
    if (!mReady)
        return false;
    const KeyCode code = XKeysymToKeycode(AsDisplay(mpDisplay), XStringToKeysym(inKeyName));
    if (code == 0)
        return false;
    // Only the key itself is sent, with no modifiers: a symbol on a shifted level needs its Shift
    // pressed separately.
    XTestFakeKeyEvent(AsDisplay(mpDisplay), code, inDown ? True : False, CurrentTime);
    XFlush(AsDisplay(mpDisplay));
    return true;
}

bool QVXKeyboard::Tap(const char* inKeyName, std::chrono::milliseconds inHold)
{
    if (!SetKey(inKeyName, true))
        return false;
    // SetKey has flushed the press already, so the key is down during the sleep, which blocks the
    // caller.
    std::this_thread::sleep_for(inHold);
    return SetKey(inKeyName, false);
}
