// Scrolling: the offset that moves a tile's children (or its document), clamped to its limits.
#include "menus/tiles/QVTile.h"

#include <algorithm>

void QVTile::SetScrollOffset(const QVVector& inOffset)
{
    // The offset is stored as given; the limits are applied only in AddScrollOffset.
    mScrollOffset = inOffset;
    mClipChildren = true;
    MarkDisplayDirty();
    MarkElementDirty();
}

void QVTile::AddScrollOffset(const QVVector& inOffset)
{
    mScrollOffset += inOffset;
    // With limits 0 and 100, 90 plus 30 stops at 100. If a minimum exceeds its maximum, the
    // maximum wins.
    mScrollOffset.x = std::min(std::max(mScrollOffset.x, mScrollMin.x), mScrollMax.x);
    mScrollOffset.y = std::min(std::max(mScrollOffset.y, mScrollMin.y), mScrollMax.y);
    mScrollOffset.z = std::min(std::max(mScrollOffset.z, mScrollMin.z), mScrollMax.z);
    mClipChildren = true;
    // A document gets the offset through the display update, children through their transforms.
    MarkDisplayDirty();
    MarkElementDirty();
}

void QVTile::SetScrollLimits(const QVVector& inMin, const QVVector& inMax)
{
    mScrollMin = inMin;
    mScrollMax = inMax;
    mClipChildren = true;
    MarkDisplayDirty();
    MarkElementDirty();
}
