// Placement and layout: anchors against the parent tile or the view, relative sizes and
// positions, scale, depth as the z of a child, the parent's scroll offset and the clip rectangle
// a clipping tile hands down.
#include "menus/tiles/QVTile.h"

#include "menus/tiles/QVTileHost.h"
#include "render/documents/QVDocumentNode.h"
#include "runtime/math/QVRotationMath.h"

namespace
{
QVVector Times(const QVVector& inA, const QVVector& inB)
{
    return QVVector(inA.x * inB.x, inA.y * inB.y, inA.z * inB.z);
}
} // namespace

void QVTile::SetPosition(float inX, float inY)
{
    SetPosition(QVVector(inX, inY, 0.0f));
}

void QVTile::SetPosition(const QVVector& inPosition)
{
    mPosition = inPosition;
    mPositionRelative = false;
    MarkElementDirty();
}

void QVTile::SetPositionRelative(float inX, float inY)
{
    // The mode is compared along with the numbers because the same pair means different things in
    // each mode: (0.5, 0.5) stored as an absolute position must still be marked dirty when it is
    // set again as a relative one.
    if (mPositionRelative && inX == mPosition.x && inY == mPosition.y)
        return;
    mPosition = QVVector(inX, inY, 0.0f);
    mPositionRelative = true;
    MarkElementDirty();
}

void QVTile::SetPositionRelative(const QVVector& inPosition)
{
    mPosition = inPosition;
    mPositionRelative = true;
    MarkElementDirty();
}

void QVTile::SetSize(const QVVector& inSize)
{
    if (!mSizeRelative && inSize == mSize)
        return;
    mSize = inSize;
    mSizeRelative = false;
    MarkElementDirty();
}

void QVTile::SetSizeRelative(const QVVector& inSize)
{
    if (mSizeRelative && inSize == mSize)
        return;
    mSize = inSize;
    mSizeRelative = true;
    MarkElementDirty();
}

void QVTile::SetScale(float inScale)
{
    if (inScale == mScale)
        return;
    mScale = inScale;
    MarkElementDirty();
}

void QVTile::SetDepth(float inDepth)
{
    mDepth = inDepth;
    MarkDisplayDirty();
}

QVVector QVTile::GetParentSize(const QVObject* inParent) const
{
    // Without a parent the view resolution stands in for the parent's size, so a relative size of
    // 1 fills the view. With no host, or under a parent that is not a tile, the result is zero and
    // relative sizes and positions collapse to zero.
    if (!inParent)
    {
        const QVTileHost* host = GetHost();
        return host ? host->GetViewResolution() : QVVector(0.0f, 0.0f, 0.0f);
    }
    const QVTile* tile = const_cast<QVObject*>(inParent)->AsTile();
    return tile ? tile->mAbsSize : QVVector(0.0f, 0.0f, 0.0f);
}

QVVector QVTile::GetParentAnchorPoint(const QVVector& inParentSize) const
{
    return Times(mParentAnchor.GetCornerOffset(), inParentSize);
}

QVVector QVTile::GetOriginCorner() const
{
    return Times(mOriginAnchor.GetCornerOffset(), mAbsSize);
}

void QVTile::UpdateWorldTransform()
{
    const QVVector parentSize = GetParentSize();
    // The size comes first because GetOriginCorner multiplies by mAbsSize. Scale applies to both
    // kinds of size: a relative width of 0.5 in a parent 800 wide at scale 2 gives 800.
    mAbsSize = (mSizeRelative ? Times(mSize, parentSize) : mSize) * mScale;
    QVTile* parentTile = GetParentTile();
    // A dragged tile takes mPosition as it stands, without anchors or the relative factor, and
    // keeps the rotation it had before.
    if (mDragging)
        mLocalTransform.SetTranslate(mPosition);
    else if (!mpParent || parentTile)
    {
        QVVector position = mPosition;
        if (mPositionRelative)
        {
            position.x *= parentSize.x;
            position.y *= parentSize.y;
        }
        // When both anchors have the same corner offset and the tile is as large as its parent,
        // the two terms cancel and the tile sits at its plain position.
        mLocalTransform.SetTranslate(position + GetOriginCorner() - GetParentAnchorPoint(parentSize));
        mLocalTransform.SetRotation(QVMakeRotationMatrix(mRotation.x, mRotation.y, mRotation.z));
    }
    // Under another object (an entity) the local transform is the one that object's owner set.
    if (parentTile)
    {
        // This replaces the z that SetTranslate has just written, so under a parent tile
        // mPosition.z has no effect and mDepth alone decides. It must precede Concat, which also
        // needs the parent's world transform to be up to date already.
        mLocalTransform.mTranslation.z = mDepth;
        mWorldTransform = parentTile->mWorldTransform.Concat(mLocalTransform);
        // A parent with a document scrolls its document instead of its children.
        if (!parentTile->mpDocument)
            mWorldTransform.mTranslation += QVPreciseVector(parentTile->mScrollOffset);
    }
    else
        mWorldTransform = mLocalTransform;

    // The rectangle runs from the tile's origin to its transformed opposite corner, so it can only
    // be worked out once mWorldTransform is final.
    if (mClipChildren)
    {
        const QVVector upperRight = mWorldTransform.Transform(QVVector(mAbsSize.x, mAbsSize.y, 0.0f));
        const float left = static_cast<float>(mWorldTransform.mTranslation.x);
        const float bottom = static_cast<float>(mWorldTransform.mTranslation.y);
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            if (QVTile* child = GetChild(i)->AsTile())
                child->SetClipRect(left, upperRight.y, upperRight.x, bottom);
        }
    }
}

void QVTile::SetClipRect(float inLeft, float inTop, float inRight, float inBottom)
{
    mClipRect[0] = inLeft;
    mClipRect[1] = inTop;
    mClipRect[2] = inRight;
    mClipRect[3] = inBottom;
    // The whole subtree of tiles gets the same rectangle, which overwrites the one each held
    // before. A child that is not a tile is skipped together with everything below it.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVTile* child = GetChild(i)->AsTile())
            child->SetClipRect(inLeft, inTop, inRight, inBottom);
    }
}

QVVector QVTile::GetWorldLowerLeft() const
{
    return mWorldTransform.Transform(QVVector(0.0f, 0.0f, 0.0f));
}

QVVector QVTile::GetWorldUpperRight() const
{
    return mWorldTransform.Transform(QVVector(mAbsSize.x, mAbsSize.y, 0.0f));
}

QVVector QVTile::GetWorldCenter() const
{
    return mWorldTransform.Transform(QVVector(mAbsSize.x * 0.5f, mAbsSize.y * 0.5f, 0.0f));
}

QVVector QVTile::GetLocalVectorTo(const QVVector& inPoint) const
{
    // The difference stays in world axes: the tile's rotation is not undone.
    return inPoint - GetWorldLowerLeft();
}
