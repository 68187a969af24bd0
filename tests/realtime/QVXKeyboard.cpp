#include "realtime/QVXKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <thread>

namespace
{
Display* AsDisplay(void* inDisplay)
{
    return static_cast<Display*>(inDisplay);
}
} // namespace

QVXKeyboard::QVXKeyboard(const std::string& inDisplay) : mpDisplay(XOpenDisplay(inDisplay.c_str()))
{
    int event = 0, error = 0, major = 0, minor = 0;
    mReady = mpDisplay && XTestQueryExtension(AsDisplay(mpDisplay), &event, &error, &major, &minor);
}

QVXKeyboard::~QVXKeyboard()
{
    if (mpDisplay)
        XCloseDisplay(AsDisplay(mpDisplay));
}

void QVXKeyboard::MovePointer(int inX, int inY)
{
    if (!mReady)
        return;
    XTestFakeMotionEvent(AsDisplay(mpDisplay), 0, inX, inY, CurrentTime);
    XFlush(AsDisplay(mpDisplay));
}

bool QVXKeyboard::SetKey(const char* inKeyName, bool inDown)
{
    if (!mReady)
        return false;
    const KeyCode code = XKeysymToKeycode(AsDisplay(mpDisplay), XStringToKeysym(inKeyName));
    if (code == 0)
        return false;
    XTestFakeKeyEvent(AsDisplay(mpDisplay), code, inDown ? True : False, CurrentTime);
    XFlush(AsDisplay(mpDisplay));
    return true;
}

bool QVXKeyboard::Tap(const char* inKeyName, std::chrono::milliseconds inHold)
{
    if (!SetKey(inKeyName, true))
        return false;
    std::this_thread::sleep_for(inHold);
    return SetKey(inKeyName, false);
}
