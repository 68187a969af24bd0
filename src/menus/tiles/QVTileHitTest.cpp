// Ray tests against the tile tree: the tile under the cursor (depth and clipping decide) and the
// tile a gamepad moves to in a direction.
#include "menus/tiles/QVTile.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"

#include <cmath>

namespace
{
// Where the ray meets the plane z = 0 of its frame. A ray parallel to the plane (z of the
// direction 0) never meets it: the caller gets false.
bool MeetPlane(const QVVector& inOrigin, const QVVector& inDirection, QVVector& outPoint)
{
    // A parallel ray that starts in the plane does count as meeting it, at its origin; any other
    // parallel ray fails.
    if (inDirection.z == 0.0f)
        return inOrigin.z == 0.0f ? (outPoint = inOrigin, true) : false;
    // From z = 10 with a direction z of -2, t is 5. A negative t is accepted too, so a plane
    // behind the origin is also met.
    const float t = -inOrigin.z / inDirection.z;
    outPoint = inOrigin + inDirection * t;
    return true;
}

QVVector Unit(const QVVector& inVector)
{
    const float length = std::sqrt(inVector.x * inVector.x + inVector.y * inVector.y + inVector.z * inVector.z);
    // A zero vector stays zero instead of dividing by zero; in FindTileInDirection it then scores
    // 0 for direction and is not chosen.
    return length > 0.0f ? inVector * (1.0f / length) : QVVector(0.0f, 0.0f, 0.0f);
}
} // namespace

bool QVTile::HitTest(const QVVector& inOrigin, const QVVector& inDirection) const
{
    // In the tile's own frame its area runs from (0, 0) to mAbsSize, so rotation and scale need no
    // care below. The edges belong to the tile.
    const QVVector origin = mWorldTransform.TransformInverse(inOrigin);
    const QVVector direction = mWorldTransform.TransformInverseNormal(inDirection);
    QVVector point;
    if (!MeetPlane(origin, direction, point))
        return false;
    return point.x >= 0.0f && point.x <= mAbsSize.x && point.y >= 0.0f && point.y <= mAbsSize.y;
}

bool QVTile::ClipTest(const QVVector& inOrigin, const QVVector& inDirection) const
{
    // FLT_MAX in the first element means that the tile is not clipped.
    if (mClipRect[0] == FLT_MAX)
        return true;
    QVVector point;
    if (!MeetPlane(inOrigin, inDirection, point))
        return false;
    // The elements are left, top, right, bottom, with y upwards: {10, 90, 50, 20} lets x from 10
    // to 50 and y from 20 to 90 through. The rectangle lies in the frame of the ray, not in the
    // tile's.
    return point.x >= mClipRect[0] && point.x <= mClipRect[2] && point.y >= mClipRect[3] && point.y <= mClipRect[1];
}

QVTile* QVTile::FindTouchedTile(const QVVector& inOrigin, const QVVector& inDirection, bool inTouchableOnly,
                                bool inNeedsOnHover, bool inNeedsOnDragHover)
{
    // A ray outside the clip rectangle rules out the whole subtree, not just this tile.
    if (!ClipTest(inOrigin, inDirection))
        return nullptr;
    QVTile* hit = nullptr;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVTile* child = GetChild(i)->AsTile();
        // A child is searched only if it lies above the hit so far; at equal depth the earlier
        // child wins. The depth compared is that of the tile found, which may be a descendant of
        // an earlier child.
        if (!child || (hit && hit->mDepth >= child->mDepth))
            continue;
        if (QVTile* found = child->FindTouchedTile(inOrigin, inDirection, inTouchableOnly, inNeedsOnHover,
                                                   inNeedsOnDragHover))
            hit = found;
    }
    if (hit)
        return hit;
    // An untouchable tile can still be found when the caller does not insist on touchable ones,
    // provided it has a render style.
    if (!mTouchable && (inTouchableOnly || mRenderStyle == MENU_RENDER_STYLE_NONE))
        return nullptr;
    if (!HitTest(inOrigin, inDirection))
        return nullptr;
    // A child without the wanted callback returns null, so the search falls back to its parent,
    // which may have it.
    if (inNeedsOnHover && !mCallbacks.IsCallable(QVTileCallbacks::QV_ON_HOVER))
        return nullptr;
    if (inNeedsOnDragHover && !mCallbacks.IsCallable(QVTileCallbacks::QV_ON_DRAG_HOVER))
        return nullptr;
    return this;
}

QVTile* QVTile::FindTileInDirection(const QVVector& inOrigin, const QVVector& inDirection, QVTile* inDragged)
{
    QVTile* best = nullptr;
    float bestScore = 0.0f;
    bool anyCandidate = false;
    const QVVector direction = Unit(inDirection);
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVTile* child = GetChild(i)->AsTile();
        QVTile* candidate = child ? child->FindTileInDirection(inOrigin, inDirection, inDragged) : nullptr;
        if (!candidate)
            continue;
        anyCandidate = true;
        QVVector centre = candidate->GetWorldCenter();
        centre.z = 0.0f;
        const QVVector toward = centre - inOrigin;
        const float distance = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
        // Nearness gives 1 at distance 0 down to 0 at 1000, and direction gives the cosine of the
        // angle. A tile 250 away at cosine 0.8 scores 0.75 + 0.8 = 1.55 and beats one 100 away at
        // 0.5 with 0.9 + 0.5 = 1.4.
        const float s1 = QVRemapClamped(distance, 0.0f, 1000.0f, 1.0f, 0.0f);
        const QVVector unit = Unit(toward);
        const float s2 = QVRemapClamped(direction.x * unit.x + direction.y * unit.y + direction.z * unit.z, 0.0f,
                                        1.0f, 0.0f, 1.0f);
        // Candidates behind the origin or exactly sideways have s2 = 0 and are never taken,
        // however near they are.
        if (s2 > 0.0f && (!best || s1 + s2 > bestScore))
        {
            best = candidate;
            bestScore = s1 + s2;
        }
    }
    if (anyCandidate && best)
        return best;

    // The tile already under the origin is no destination for a move.
    if (HitTest(inOrigin, QVVector(0.0f, 0.0f, 1.0f)))
        return nullptr;
    bool qualifies = false;
    if (inDragged)
    {
        // While something is dragged, mTouchable does not matter: the tile qualifies if its script
        // answers with a vector for the drop position.
        const QVScriptVar place = CallGetValidDragPosition(inDragged, inDragged->GetDropPosition(this), inDirection);
        qualifies = place.IsVector(true);
    }
    else
        qualifies = mTouchable;
    // The centre must be inside the clip rectangle, so a tile scrolled mostly out of view is not
    // chosen.
    if (qualifies && mClipRect[0] != FLT_MAX)
    {
        const QVVector centre = GetWorldCenter();
        qualifies = centre.x >= mClipRect[0] && centre.x <= mClipRect[2] && centre.y >= mClipRect[3] &&
                    centre.y <= mClipRect[1];
    }
    return qualifies ? this : nullptr;
}
