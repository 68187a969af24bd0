#pragma once

#include "platform/math/QVPlatformMath.h"
#include "runtime/containers/QVVectorT.h"

class QVAABB;

// An oriented box (centre, half sizes, unit orientation quaternion) placed from an
// axis-aligned box turned about the world Z axis; decoration placement tests it against
// triangles.
class QVOrientedBox : public QVMathOrientedBox
{
public:
    QVOrientedBox() = default;

    QVVector GetCenter() const { return QVVector(Center); }
    QVVector GetExtents() const { return QVVector(Extents); }

    // centre = min + (max - min) x 0.5, extents = (max - min) x 0.5, no rotation; returns the
    // centre.
    QVVector SetFromBox(const QVAABB& inBox);
    // The box turned by inAngle radians about the world Z axis through the origin, then moved
    // by inOffset; the extents stay.
    void RotateAboutZ(const QVVector& inOffset, float inAngle);
    // SetFromBox, then RotateAboutZ.
    void SetFromAABB(const QVAABB& inBox, const QVVector& inOffset, float inAngle);
    // True when the triangle touches or crosses the box.
    bool IntersectsTriangle(const QVVector& p0, const QVVector& p1, const QVVector& p2) const;
};
