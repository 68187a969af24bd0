/*
 * Builds spheres that enclose points, vertices or other spheres, and measures how two of them lie
 * to each other. Building starts from the empty radius, which AddPoint and Merge test first
 * because it is a marker and not a length. FromVertices ends in Merge, so it adds to what the
 * sphere already holds. The measuring methods change neither sphere.
 */
#include "entities/QVBoundingSphere.h"

#include <cmath>
#include <cstring>

#include "entities/QVContactPoint.h"
#include "runtime/math/QVTransform.h"

bool QVBoundingSphere::IsValid() const
{
    const double floatMax = static_cast<double>(FLT_MAX);
    // A NaN radius passes the three comparisons, so isfinite has to refuse it. A sphere around a
    // single point has radius 0 and is not valid either.
    return mRadius != floatMax && mRadius != -floatMax && mRadius != 0.0 && std::isfinite(mRadius) &&
           mCenter.IsFinite();
}

void QVBoundingSphere::AddPoint(const QVPreciseVector& inPoint)
{
    if (IsEmpty())
    {
        mCenter = inPoint;
        mRadius = 0.0;
        return;
    }
    const QVPreciseVector toPoint = inPoint - mCenter;
    const double distance = toPoint.Length();
    if (distance > mRadius)
    {
        // Move the centre towards the point by half of what sticks out, so the far side of
        // the old sphere stays on the surface.
        const double advance = (distance + mRadius) * 0.5 - mRadius;
        // With radius 1 at 0 and a point at 5, advance is 2: the centre moves to 2 and the radius
        // becomes 3, covering -1 to 5.
        mCenter = mCenter + (toPoint / distance) * advance;
        mRadius += advance;
    }
}

void QVBoundingSphere::Merge(const QVBoundingSphere& inOther)
{
    if (inOther.IsEmpty())
        return;
    if (IsEmpty())
    {
        *this = inOther;
        return;
    }
    const QVPreciseVector between = inOther.mCenter - mCenter;
    const double distance = between.Length();
    if (inOther.mRadius + distance <= mRadius)
        return;
    if (mRadius + distance <= inOther.mRadius)
    {
        *this = inOther;
        return;
    }
    // Neither holds the other, so the centres differ and the distance is not 0: the new sphere
    // spans from the far side of this one to the far side of the other.
    const QVPreciseVector unit = between / distance;
    const QVPreciseVector nearEnd = mCenter - unit * mRadius;
    const QVPreciseVector farEnd = inOther.mCenter + unit * inOther.mRadius;
    // Centres at 0 and 10 with radii 2 and 3 have their far ends at -2 and 13, which gives centre
    // 5.5 and radius 7.5.
    mCenter = (nearEnd + farEnd) * 0.5;
    mRadius = (farEnd - nearEnd).Length() * 0.5;
}

void QVBoundingSphere::FromVertices(const void* inVertices, int32_t inCount, int32_t inStride)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(inVertices);
    auto position = [bytes, inStride](int32_t inIndex) {
        float xyz[3];
        std::memcpy(xyz, bytes + static_cast<size_t>(inIndex) * static_cast<size_t>(inStride), sizeof(xyz));
        return QVVector(xyz[0], xyz[1], xyz[2]);
    };

    QVVector low(FLT_MAX, FLT_MAX, FLT_MAX);
    QVVector high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t i = 0; i < inCount; ++i)
    {
        const QVVector p = position(i);
        low.Min(p);
        high.Max(p);
    }
    // With no vertices the two halves cancel and the centre is the origin.
    const QVPreciseVector center(low.Times(0.5f).Plus(high.Times(0.5f)));

    // The radius reaches the farthest vertex, not the box corner: vertices at 1 and -1 on x and on
    // y give 1, where the corner would give 1.41.
    double largestSquared = 0.0;
    for (int32_t i = 0; i < inCount; ++i)
    {
        const double squared = (QVPreciseVector(position(i)) - center).LengthSqr();
        if (squared > largestSquared)
            largestSquared = squared;
    }
    // A count of 0 merges a radius-0 sphere at the origin, which does not count as empty, so a
    // sphere that already holds something is stretched to the origin.
    Merge(QVBoundingSphere(center, std::sqrt(largestSquared)));
}

QVBoundingSphere QVBoundingSphere::Transform(const QVTransform& inTransform) const
{
    return QVBoundingSphere(inTransform.TransformPrecise(mCenter), mRadius * static_cast<double>(inTransform.mScale));
}

bool QVBoundingSphere::Intersects(const QVBoundingSphere& inOther) const
{
    const double reach = mRadius + inOther.mRadius;
    return reach * reach > (inOther.mCenter - mCenter).LengthSqr();
}

QVVector QVBoundingSphere::GetGapTo(const QVBoundingSphere& inOther) const
{
    const QVVector between(inOther.mCenter - mCenter);
    const float length = between.Length();
    const float reach = static_cast<float>(mRadius + inOther.mRadius);
    if (length <= reach)
        return QVVector();
    return between - between.Unit().Times(reach);
}

void QVBoundingSphere::GetSeparation(const QVBoundingSphere& inOther, QVContactPoint& outContact) const
{
    const QVPreciseVector between = mCenter - inOther.mCenter;
    const double length = between.Length();
    // Coinciding centres have no direction, so the normal and the position stay zero and only the
    // distance tells of the overlap.
    const QVPreciseVector unit = length == 0.0 ? between : between / length;
    outContact.mNormal = QVVector(unit);
    outContact.mDistance = static_cast<float>(length - (mRadius + inOther.mRadius));
    outContact.mPosition = unit * inOther.mRadius;
}
