/*
 * Edits on a 64-bit copy of the cursor, which may leave the text while keys move it and is clamped
 * before the first insert or erase.
 */
#include "menus/tiles/QVTileTextEntry.h"

#include <algorithm>
#include <climits>

bool QVTileTextEntry::Apply(QVWString& ioText, int32_t& ioCursor, const Keys& inKeys, const QVWString& inTyped)
{
    // The cursor may hold INT_MAX ("at the end"): moving it must not overflow.
    int64_t cursor = ioCursor;
    if (inKeys.mLeft)
        --cursor;
    else if (inKeys.mRight)
        ++cursor;
    else if (!inKeys.mUp && !inKeys.mDown)
    {
        if (inKeys.mHome)
            cursor = 0;
        else if (inKeys.mEnd)
            cursor = INT_MAX;
    }
    std::u16string& text = ioText.GetStd();
    // From INT_MAX, one Left still clamps to the end: in "abc" it gives 3, not 2.
    cursor = std::clamp<int64_t>(cursor, 0, static_cast<int64_t>(text.size()));
    bool changed = false;
    if (!inTyped.IsEmpty())
    {
        text.insert(static_cast<size_t>(cursor), inTyped.GetStd());
        cursor += inTyped.Length();
        changed = true;
    }
    // The size is read after the insert, so typing "c" after "ab" with Backspace in the same frame
    // gives "ab" again, yet still reports a change.
    if (inKeys.mDelete && cursor < static_cast<int64_t>(text.size()))
    {
        text.erase(static_cast<size_t>(cursor), 1);
        changed = true;
    }
    else if (inKeys.mBackspace && cursor > 0)
    {
        text.erase(static_cast<size_t>(cursor - 1), 1);
        --cursor;
        changed = true;
    }
    ioCursor = static_cast<int32_t>(cursor);
    return changed;
}
