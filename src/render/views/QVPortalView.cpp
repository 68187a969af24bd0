/*
 * Answers questions about a doorway's rectangle by moving world points into the portal's frame,
 * where the rectangle lies on y = 0. ToLocal is the shared step: the sphere, side and line tests
 * begin with it and then compare plain coordinates. The partner is kept as an id and looked up on
 * each request.
 */
#include "render/views/QVPortalView.h"

#include <algorithm>

#include "render/views/QVFrustum.h"
#include "render/views/QVViewRegistry.h"

const QVEnum& QVPortalView::GetViewName()
{
    static const QVEnum name("Portal View");
    return name;
}

QVPortalView::QVPortalView()
{
    SetName(GetViewName().GetString());
}

QVPortalView::~QVPortalView() = default;

void QVPortalView::Init(QVID inTargetId, QVID inPartnerId, const QVVector& inSize)
{
    mTargetId = inTargetId;
    mPartnerId = inPartnerId;
    mWidth = inSize.x;
    mHeight = inSize.z;
}

void QVPortalView::Collect(QVRenderCollector*, const QVFrustumPlanes&)
{
}

bool QVPortalView::IsVisible(const QVFrustumPlanes& inFrustum) const
{
    return inFrustum.ContainsSphere(GetBounds());
}

bool QVPortalView::IsInFrustum(const QVFrustum& inFrustum) const
{
    // The cone has no near plane, so the sphere of a portal just behind the eye can still touch
    // it; the corner test rejects that case.
    return inFrustum.ContainsSphere(*this) && !inFrustum.IsPortalBehind(*this);
}

QVPreciseVector QVPortalView::ToLocal(const QVPreciseVector& inWorld) const
{
    const QVTransform& world = GetOrientation();
    const QVPreciseVector d = inWorld - world.mTranslation;
    const QVMatrix& r = world.mRotation;
    // Transposed rotation: the components along the right, forward and up rows.
    QVPreciseVector local(d.x * r.m[0][0] + d.y * r.m[0][1] + d.z * r.m[0][2],
                          d.x * r.m[1][0] + d.y * r.m[1][1] + d.z * r.m[1][2],
                          d.x * r.m[2][0] + d.y * r.m[2][1] + d.z * r.m[2][2]);
    // The scale is one number for all axes, so a single division undoes it: at scale 2, an offset
    // of 6 becomes 3.
    return local / static_cast<double>(world.mScale);
}

bool QVPortalView::SphereTouchesRectangle(const QVPreciseVector& inCenter, double inRadius) const
{
    const QVPreciseVector c = ToLocal(inCenter);
    // By Pythagoras this is the squared radius of the circle the sphere cuts out of the plane:
    // radius 5 at c.y = 3 leaves 16. A negative value means the plane is out of reach.
    const double q = inRadius * inRadius - c.y * c.y;
    if (q < 0.0)
        return false;
    const double halfWidth = mWidth / 2.0;
    // min/max rather than a clamp: a size from a message may be negative.
    const double cx = std::max(-halfWidth, std::min(c.x, halfWidth));
    // The point (cx, cz) is the rectangle's nearest point to the centre. With q = 16, a half width
    // of 1 and c.x = 4 at a height within the rectangle, the squared distance is 9, so the sphere
    // touches.
    const double cz = std::max(0.0, std::min(c.z, static_cast<double>(mHeight)));
    return q >= (c.x - cx) * (c.x - cx) + (c.z - cz) * (c.z - cz);
}

bool QVPortalView::IsInFront(const QVObject& inObject) const
{
    return ToLocal(inObject.GetWorldTranslate()).y >= 0.0;
}

bool QVPortalView::LineCrossesRectangle(const QVPreciseVector& inA, const QVPreciseVector& inB) const
{
    const QVPreciseVector a = ToLocal(inA);
    const QVPreciseVector d = (ToLocal(inB) - a).Unit();
    // A line parallel to the plane (or a and b the same point) has no crossing point.
    if (d.y == 0.0)
        return false;
    // Steps along the line to where y is 0: from a.y = 2 with d.y = -0.5 the step is 4. A negative
    // step is accepted too, since the line extends both ways.
    const QVPreciseVector p = a + d * (-a.y / d.y);
    const double halfWidth = mWidth / 2.0;
    return p.x >= -halfWidth && p.x <= halfWidth && p.z >= -1.0 && p.z <= mHeight;
}

QVPortalView* QVPortalView::GetPartner() const
{
    const QVViewRegistry* registry = QVViewRegistry::GetForThread();
    // A thread without a registry is treated like an unknown partner.
    QVView* view = registry ? registry->Find(mPartnerId) : nullptr;
    return view ? view->AsPortalView() : nullptr;
}
