#include "runtime/math/QVAABB.h"

bool QVAABB::Intersects(const QVAABB& inOther, const QVVector& inOffset) const
{
    const QVVector otherMin = inOther.mMin + inOffset;
    const QVVector otherMax = inOther.mMax + inOffset;
    return otherMax.x >= mMin.x && otherMax.y >= mMin.y && otherMax.z >= mMin.z && otherMin.x <= mMax.x &&
           otherMin.y <= mMax.y && otherMin.z <= mMax.z;
}

QVVector QVAABB::ScaleToFit(QVVector v) const
{
    // Six tests in a fixed order, each with its ratio taken from the vector as it is by then.
    if (v.x < mMin.x)
        v.Multiply(mMin.x / v.x);
    if (v.y < mMin.y)
        v.Multiply(mMin.y / v.y);
    if (v.z < mMin.z)
        v.Multiply(mMin.z / v.z);
    if (v.x > mMax.x)
        v.Multiply(mMax.x / v.x);
    if (v.y > mMax.y)
        v.Multiply(mMax.y / v.y);
    if (v.z > mMax.z)
        v.Multiply(mMax.z / v.z);
    return v;
}
