// Dragging: while dragged a tile has no parent and its position is its free lower-left corner;
// these convert between that corner and the anchored position under a parent.
#include "menus/tiles/QVTile.h"

QVVector QVTile::GetDropPosition(const QVObject* inParent) const
{
    if (!mDragging || !inParent)
        return QVVector(0.0f, 0.0f, 0.0f);
    const QVVector parentSize = GetParentSize(inParent);
    const QVVector offset(mWorldTransform.mTranslation - inParent->GetWorldTranslate());
    return offset - GetOriginCorner() + GetParentAnchorPoint(parentSize);
}

QVVector QVTile::GetDragWorldCorner(const QVObject* inParent, const QVVector& inPosition) const
{
    if (!mDragging || !inParent)
        return QVVector(0.0f, 0.0f, 0.0f);
    const QVVector parentSize = GetParentSize(inParent);
    return QVVector(inParent->GetWorldTranslate()) - GetParentAnchorPoint(parentSize) + GetOriginCorner() + inPosition;
}

void QVTile::SetDragging(bool inDragging)
{
    if (mDragging && !inDragging)
    {
        const QVVector parentSize = GetParentSize();
        mPosition = mPosition - GetOriginCorner() + GetParentAnchorPoint(parentSize);
        if (mPositionRelative)
        {
            // A parent without size keeps the absolute position rather than dividing by zero.
            if (parentSize.x != 0.0f)
                mPosition.x /= parentSize.x;
            if (parentSize.y != 0.0f)
                mPosition.y /= parentSize.y;
        }
        MarkElementDirty();
    }
    mDragging = inDragging;
}
