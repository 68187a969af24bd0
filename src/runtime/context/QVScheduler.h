#pragma once

#include "runtime/containers/QVArray.h"

#include <cstdint>

class QVRefObject;

// Spreads per-frame work over many objects of one kind: a window of window-size items, moved
// on by Advance, wrapping to the start of the list. Items inside the window get the in-window
// level (a full update), all others the out-of-window level. Items keep their registration
// order; an item that leaves (Unregister) closes its gap. The scheduler lives as long as its
// scene and is used only on the scene's thread.
class QVScheduler
{
public:
    QVScheduler() : mItems(10) {}
    virtual ~QVScheduler() = default;

    // Appends the item to the rotation.
    void Register(QVRefObject* inItem) { mItems.Add(inItem); }
    // Removes every occurrence of the item; the others keep their order.
    void Unregister(const QVRefObject* inItem) { mItems.Remove(const_cast<QVRefObject*>(inItem)); }
    // The in-window level when the item is among the window-size items from the window start
    // (positions wrap around the item count), else the out-of-window level.
    int32_t GetUpdateLevel(const QVRefObject* inItem) const;
    // Moves the window to the next window-size items.
    void Advance();

    // Set by the owner after construction.
    void SetWindowSize(int32_t inSize) { mWindowSize = inSize; }
    void SetInWindowLevel(int32_t inLevel) { mInWindowLevel = inLevel; }
    void SetOutOfWindowLevel(int32_t inLevel) { mOutOfWindowLevel = inLevel; }

    int32_t GetWindowStart() const { return mWindowStart; }
    int32_t GetWindowSize() const { return mWindowSize; }
    int32_t GetInWindowLevel() const { return mInWindowLevel; }
    int32_t GetOutOfWindowLevel() const { return mOutOfWindowLevel; }
    int32_t GetItemCount() const { return mItems.GetCount(); }

private:
    QVArray<QVRefObject*> mItems;
    int32_t mWindowStart = 0;
    int32_t mWindowSize = 1;
    int32_t mInWindowLevel = 2;
    int32_t mOutOfWindowLevel = 1;
};
