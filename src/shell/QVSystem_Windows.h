#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"

#include "platform/window/QVOSWindow.h"

#include <cstdint>

class QVInput;
class QVSystemMessageDelegate;

// The game's one window, its window procedure and the message pump that feeds the input once a
// frame, with the small window services other code calls (cursor, sizes, clipboard, focus).
// The window layer hands out Windows-shaped messages, so this is the engine's window procedure
// as it always was. Everything runs on the main thread, except QVShowCursor and
// QVReleaseCursor, which any thread may call (the error reporter does, before a box).

// Creates and shows the window titled "Tolvar": fullscreen at the screen's size (borderless
// keeps the desktop mode), or windowed with a client area of width x height at (150, 75).
// A window that cannot be made is reported and sets the quit flag, so the frame loop ends at
// its first pump and the game shuts down in order. True when the window exists.
bool QVCreateGameWindow(bool inFullscreen, bool inBorderless, int32_t inWidth, int32_t inHeight);
// Destroys the window and clears its handle (the game's shut-down).
void QVClearGameWindow();
// The window's handle, null without a window.
void* QVGetGameWindow();

// The window procedure: the pumping game's delegate first, then quit on WM_DESTROY and
// Alt+F4, focus on WM_ACTIVATE, no window menu for Alt and F10, default processing otherwise.
int64_t QVWindowProc(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond);
// Drains the message queue: positions, raw records, editing keys, characters and the
// screenshot key reach the input (mouse and keyboard only where allowed), every message not
// dropped is translated and dispatched. Returns the quit flag.
bool QVPumpMessages(QVSystemMessageDelegate* inGame, QVInput* inInput, bool inMouseAllowed, bool inKeyboardAllowed);
// Raw keyboard and mouse input keeps arriving while the window is in the background; the window
// layer delivers it for every window, so there is nothing to register.
void QVRegisterRawInput();
// Applies a raw mouse record: relative movement (y up), buttons (swapped when the system swaps
// them), the wheel in notches.
void QVReadRawMouse(const QVOSRawInput& inRecord, QVInput& ioInput);
// Applies a raw keyboard record: left and right modifiers, keypad keys without Num Lock.
void QVReadRawKeyboard(const QVOSRawInput& inRecord, QVInput& ioInput);

// Shows or hides the cursor (logging "Show Cursor: " for each step of the display count) and
// confines it to a screen rectangle or frees it. Serialised by the cursor lock.
void QVShowCursor(bool inShow, bool inClip, const QVOSRect& inRect);
// Shows the cursor and frees it.
void QVReleaseCursor();
// The per-frame cursor rule: mouse-look hides the cursor and holds it at the centre of the
// client area; a mouse-mode cursor shows and is confined only with limit to window; without
// focus, or with force release, the cursor is always shown and free.
void QVApplyCursorLimit(bool inMouseModeCursor, bool inForceRelease, bool inLimitToWindow);
// The client area in screen coordinates, inset by one pixel on each side.
QVOSRect QVGetClientScreenRect();
// Makes an image file (logical path) the window's cursor; a failed load leaves no cursor shape.
void QVLoadCustomCursor(const QVString& inPath);
// (width, height, 0) of the client area; 0 without a window.
QVVector QVGetClientSize();
// (width, height, 0) of the screen.
QVVector QVGetScreenSize();
// The window's left and top edges on the screen (borders included); false, leaving both
// unchanged, without a window.
bool QVGetGameWindowPosition(int32_t& outX, int32_t& outY);
// Places the cursor at (x, y) of the client area, each 0..1 from the top-left corner. Nonzero
// when the cursor was placed.
int32_t QVSetCursorPos(const QVVector& inPosition);
// True while the game window has the keyboard focus.
bool QVGetWindowHasFocus();
// The clipboard's text as engine text (characters beyond one byte become '?'); empty after a
// reported failure.
QVString QVGetClipboardText();

// True after the window was activated, false after it was deactivated (WM_ACTIVATE).
bool QVGetWindowFocusFlag();
// True once the window was destroyed or Alt+F4 was pressed; stays true.
bool QVGetQuitFlag();
// Asks the frame loop to end at its next pump (a start-up that cannot go on: no device).
void QVSetQuitFlag();
// A new run in the same process (tests): clears the quit flag and the focus flag.
void QVResetWindowFlags();
// The cursor's display count as the last show or hide left it: 0 shown, -1 hidden.
int32_t QVGetCursorDisplayCount();
