#pragma once

#include "entities/QVFrustumPlanes.h"
#include "runtime/math/QVTransform.h"

class QVCamera;
class QVObject;
class QVPortalView;

// A view cone: the eye transform, its four side planes (left, right, top, bottom; normals point
// into the cone; no near and no far plane) and the four half-angles the planes were built from.
// Horizontal angles are atan(x / y), vertical ones atan(z / y), in the eye's frame. The planes
// are the node visibility test's QVFrustumPlanes. Render thread only.
class QVFrustum
{
public:
    QVTransform mTransform;
    QVFrustumPlanes mPlanes;
    float mUp = 0.0f;     // positive
    float mDown = 0.0f;   // negative
    float mLeft = 0.0f;   // negative
    float mRight = 0.0f;  // positive

    // Identity transform, planes and angles 0.
    void Reset();
    // The camera's world transform and the cone of its field of view and aspect.
    void SetFromCamera(const QVCamera& inCamera);
    // The source's transform with the given angles.
    void SetAngles(float inUp, float inDown, float inLeft, float inRight, const QVFrustum& inSource);
    void CopyFrom(const QVFrustum& inOther) { *this = inOther; }
    // The planes from the transform and the angles.
    void BuildPlanes();

    const QVFrustumPlanes& GetPlanes() const { return mPlanes; }

    // The object's world bounding sphere against the four planes; touching counts as inside.
    bool ContainsSphere(const QVObject& inObject) const;
    // All four corners of the portal's rectangle lie behind the eye (y < 0 in its frame).
    bool IsPortalBehind(const QVPortalView& inPortal) const;
    // The part of this cone that sees through the portal's rectangle, into outFrustum (same
    // eye). A portal wholly behind the eye gives an empty cone (up < down, left > right); a
    // corner behind the eye widens the cone to this one.
    void NarrowThroughPortal(QVFrustum& outFrustum, const QVPortalView& inPortal) const;
};
