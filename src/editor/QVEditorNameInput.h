#pragma once

#include "runtime/core/QVEnum.h"

#include <string>

// A text field over a name. It shows the whole name, however long, and takes what is typed as
// the new name, interned, in the frame it is typed. A name longer than the longest a name field
// takes (QV_MAX_NAME_LENGTH characters) is refused: the field keeps the typed text with a
// message below it, and the name stays what it was, never cut. Main thread, inside a frame of the
// debug interface.
class QVEditorNameInput
{
public:
    static constexpr size_t QV_MAX_NAME_LENGTH = 63;

    // Answers whether ioName changed this frame.
    bool Draw(const char* inLabel, QVEnum& ioName);
    // Whether the typed text is refused (too long) at the moment.
    bool IsRefused() const { return mRefused; }

    // Whether a name of that length can be taken.
    static bool FitsLength(size_t inLength) { return inLength <= QV_MAX_NAME_LENGTH; }

private:
    std::string mText;
    // The name the text was last filled from: a name changed elsewhere fills it again.
    QVEnum mShown;
    bool mFilled = false;
    bool mRefused = false;
};
