/*
 * Builds a view cone from a camera or from given angles, tests objects against it and narrows it
 * to what a portal shows. The angles are the source and the planes are derived from them, so
 * SetFromCamera and SetAngles both end in BuildPlanes; code that writes the public angles or
 * transform directly must call it too. The portal tests move the rectangle's corners into the
 * eye's frame, where y is the distance ahead.
 */
#include "render/views/QVFrustum.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/views/QVCamera.h"
#include "render/views/QVPortalView.h"
#include "runtime/math/QVMathConstants.h"

namespace
{
// 0.49 pi: the starting bounds of a narrowed cone, an empty range until a corner widens it.
constexpr float QV_NARROW_START = 1.5393804f;

// The rectangle's corners (lower left, lower right, upper left, upper right) in the frame.
std::array<QVVector, 4> GetPortalCorners(const QVTransform& inFrame, const QVPortalView& inPortal)
{
    // The portal's local origin is the middle of its bottom edge, so the corners lie half a width
    // to either side of it, at the bottom and one height up.
    const QVTransform relative = inFrame.GetTransformTo(inPortal.GetOrientation());
    const QVVector origin = relative.Transform(QVVector(0.0f, 0.0f, 0.0f));
    const QVVector up = relative.TransformNormal(QVVector(0.0f, 0.0f, inPortal.GetHeight()));
    const QVVector half = relative.TransformNormal(QVVector(inPortal.GetWidth() / 2.0f, 0.0f, 0.0f));
    return {origin - half, origin + half, origin - half + up, origin + half + up};
}
}

void QVFrustum::Reset()
{
    *this = QVFrustum();
}

void QVFrustum::SetFromCamera(const QVCamera& inCamera)
{
    const QVCameraData& data = inCamera.GetData();
    mTransform = inCamera.GetOrientation();
    // The field of view is the full vertical angle and the aspect widens only the sides: 90
    // degrees with aspect 2 gives t = 1, so up is 45 degrees and right is atan(2), about 63.4.
    const float t = std::tan(data.mFieldOfView / 2.0f);
    mUp = std::atan(t);
    mDown = std::atan(-t);
    mLeft = std::atan(-data.mAspect * t);
    mRight = std::atan(data.mAspect * t);
    BuildPlanes();
}

void QVFrustum::SetAngles(float inUp, float inDown, float inLeft, float inRight, const QVFrustum& inSource)
{
    mTransform = inSource.mTransform;
    mUp = inUp;
    mDown = inDown;
    mLeft = inLeft;
    mRight = inRight;
    BuildPlanes();
}

void QVFrustum::BuildPlanes()
{
    // Each normal is built in the eye's frame. For mLeft = -45 degrees the first is (1, 1, 0)
    // before scaling to unit length, so a point is inside when x + y >= 0, that is x >= -y.
    const QVVector normals[QVFrustumPlanes::QV_PLANE_COUNT] = {
        QVVector(1.0f, std::tan(-mLeft), 0.0f).Unit(),
        QVVector(-1.0f, std::tan(mRight), 0.0f).Unit(),
        QVVector(0.0f, std::tan(mUp), -1.0f).Unit(),
        QVVector(0.0f, std::tan(-mDown), 1.0f).Unit(),
    };
    const QVVector eye = mTransform.Transform(QVVector(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < QVFrustumPlanes::QV_PLANE_COUNT; ++i)
    {
        QVFrustumPlane& plane = mPlanes.mPlanes[i];
        plane.mNormal = mTransform.TransformNormal(normals[i]);
        // Points p on the plane satisfy normal · p = mDistance, and all four planes pass through
        // the eye.
        plane.mDistance = plane.mNormal.Dot(eye);
    }
}

bool QVFrustum::ContainsSphere(const QVObject& inObject) const
{
    return mPlanes.ContainsSphere(inObject.GetBounds());
}

bool QVFrustum::IsPortalBehind(const QVPortalView& inPortal) const
{
    for (const QVVector& corner : GetPortalCorners(mTransform, inPortal))
    {
        // A corner level with the eye counts as in front, the same test as in NarrowThroughPortal.
        if (corner.y >= 0.0f)
            return false;
    }
    return true;
}

void QVFrustum::NarrowThroughPortal(QVFrustum& outFrustum, const QVPortalView& inPortal) const
{
    // outFrustum must not be this object: the reset would wipe the transform and angles read
    // below.
    outFrustum.Reset();
    float up = -QV_NARROW_START;
    float down = QV_NARROW_START;
    float left = QV_NARROW_START;
    float right = -QV_NARROW_START;

    const std::array<QVVector, 4> corners = GetPortalCorners(mTransform, inPortal);
    const bool anyInFront = std::any_of(corners.begin(), corners.end(),
                                        [](const QVVector& c) { return c.y >= 0.0f; });
    if (anyInFront)
    {
        for (const QVVector& c : corners)
        {
            // Angles past a quarter turn belong to corners behind the eye: they are carried
            // round so that they widen the bound on their own side.
            const float e = std::atan2(c.z, c.y);
            const float a = std::atan2(c.x, c.y);
            // A corner at y = -1, z = -1 has e = -135 degrees: up receives 225 and down -135, so
            // the limits below bring both back to this cone's own angles.
            up = std::max(up, e <= -QV_HALF_PI ? e + 2.0f * QV_PI : e);
            down = std::min(down, e >= QV_HALF_PI ? e - 2.0f * QV_PI : e);
            left = std::min(left, a >= QV_HALF_PI ? a - 2.0f * QV_PI : a);
            right = std::max(right, a <= -QV_HALF_PI ? a + 2.0f * QV_PI : a);
        }
        // The result never exceeds this cone. A portal seen from 60 to 70 degrees against mRight =
        // 45 ends with left 60 and right 45, which is an empty cone.
        up = std::min(up, mUp);
        down = std::max(down, mDown);
        left = std::max(left, mLeft);
        right = std::min(right, mRight);
    }
    outFrustum.SetAngles(up, down, left, right, *this);
}
