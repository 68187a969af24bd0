#pragma once

#include "runtime/text/QVWString.h"

#include <cstdint>

// One frame of keyboard editing of a tile's text: the cursor keys, the typed text inserted at
// the cursor, then Delete or Backspace. The cursor is kept within 0 .. the text's length.
class QVTileTextEntry
{
public:
    // The editing keys that arrived this frame.
    struct Keys
    {
        bool mLeft = false;
        bool mRight = false;
        bool mUp = false;
        bool mDown = false;
        bool mHome = false;
        bool mEnd = false;
        bool mDelete = false;
        bool mBackspace = false;
    };

    // Left moves one back, else Right one on, else (with neither Up nor Down) Home to 0 and else
    // End to the end; the cursor is then clamped to the text. The typed text goes in at the
    // cursor, which moves past it. Delete takes the character at the cursor when there is one;
    // else Backspace the one before it (the cursor moves back). Returns whether the text changed.
    static bool Apply(QVWString& ioText, int32_t& ioCursor, const Keys& inKeys, const QVWString& inTyped);
};
