/*
 * Places an axis-aligned box in the world as an oriented one and passes triangle tests to the
 * platform maths.
 */
#include "runtime/math/QVOrientedBox.h"

#include "runtime/math/QVAABB.h"

QVVector QVOrientedBox::SetFromBox(const QVAABB& inBox)
{
    const QVVector size = inBox.GetMax() - inBox.GetMin();
    const QVVector center = inBox.GetMin() + size * 0.5f;
    Center = center.ToFloat3();
    Extents = (size * 0.5f).ToFloat3();
    Orientation = QVQuaternionIdentity();
    return center;
}

void QVOrientedBox::RotateAboutZ(const QVVector& inOffset, float inAngle)
{
    // The centre turns too, because the pivot is the world origin. The offset is added afterwards
    // and is not turned: centre (1, 0, 0), half a turn and offset (5, 0, 0) give (4, 0, 0).
    const QVFloat4 turn = QVQuaternionRotationAxis(QVFloat3{0.0f, 0.0f, 1.0f}, inAngle);
    Orientation = QVQuaternionMultiply(Orientation, turn);
    Center = (QVVector(QVFloat3Rotate(Center, turn)) + inOffset).ToFloat3();
}

void QVOrientedBox::SetFromAABB(const QVAABB& inBox, const QVVector& inOffset, float inAngle)
{
    SetFromBox(inBox);
    RotateAboutZ(inOffset, inAngle);
}

bool QVOrientedBox::IntersectsTriangle(const QVVector& p0, const QVVector& p1, const QVVector& p2) const
{
    return QVMathOrientedBoxIntersectsTriangle(*this, p0.ToFloat3(), p1.ToFloat3(), p2.ToFloat3());
}
