#pragma once

#include "runtime/containers/QVVectorT.h"

class QVInput;

// What a scene's menu system needs of the game window beyond the tiles' host: the input object
// it reads the cursor and the gamepad mode from, the window's client size and focus, and the OS
// cursor it warps. The game gives one that reaches the real window; tests give a recording one.
// Gameplay thread only.
class QVMenuSystemHost
{
public:
    virtual ~QVMenuSystemHost() = default;

    // The game's input object; null where there is none (no cursor moves, no gamepad mode).
    virtual QVInput* GetInput() const = 0;
    // (width, height, 0) of the game window's client area in pixels; 0 without a window.
    virtual QVVector GetClientSize() const = 0;
    // The game window is the foreground window.
    virtual bool IsForeground() const = 0;
    // Shows and frees the OS cursor and puts it at (x, y) of the client area, each 0..1 from the
    // top-left corner.
    virtual void PlaceCursor(const QVVector& inFromTopLeft) = 0;
};
