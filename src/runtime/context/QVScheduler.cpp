/*
 * Tells whether an item lies in a rotating window over the registered items, and moves that window
 * on.
 */
#include "runtime/context/QVScheduler.h"

int32_t QVScheduler::GetUpdateLevel(const QVRefObject* inItem) const
{
    const int32_t count = mItems.GetCount();
    if (mWindowSize <= 0 || count == 0)
        return mOutOfWindowLevel;
    for (int32_t i = 0; i < mWindowSize; ++i)
    {
        const int32_t position = (mWindowStart + i) % count;
        if (mItems[position] == inItem)
            return mInWindowLevel;
    }
    return mOutOfWindowLevel;
}

void QVScheduler::Advance()
{
    // A window of no items never moves (and must not reach the division below).
    if (mWindowSize <= 0)
    {
        mWindowStart = 0;
        return;
    }
    mWindowStart += mWindowSize;
    const int32_t count = mItems.GetCount();
    // With 10 items and a window of 4 the start runs 0, 4, 8, then 12 % 4 = 0; the window at 8
    // covers positions 8, 9, 0 and 1.
    if (mWindowStart >= count)
        mWindowStart = mWindowSize > count ? 0 : mWindowStart % mWindowSize;
}
