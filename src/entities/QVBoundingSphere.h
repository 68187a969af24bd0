#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"

class QVTransform;
struct QVContactPoint;

// A sphere around a node and its subtree: a double centre and a double radius. The empty
// sphere (centre at the origin, radius -FLT_MAX) is what an update pass starts from; merging
// into it takes the other sphere as it is. Comparisons are made in doubles.
class QVBoundingSphere
{
public:
    // The radius of the empty sphere: -FLT_MAX held as a double.
    static constexpr double QV_EMPTY_RADIUS = -static_cast<double>(FLT_MAX);

    QVPreciseVector mCenter;
    double mRadius = QV_EMPTY_RADIUS;

    QVBoundingSphere() = default;
    QVBoundingSphere(const QVPreciseVector& inCenter, double inRadius) : mCenter(inCenter), mRadius(inRadius) {}

    // The radius is exactly the empty radius.
    bool IsEmpty() const { return mRadius == QV_EMPTY_RADIUS; }
    // Back to the empty sphere.
    void SetEmpty() { *this = QVBoundingSphere(); }
    // A real sphere: a finite radius other than 0 and +-FLT_MAX, and a finite centre.
    bool IsValid() const;

    // Grows the sphere just enough to hold the point; the empty sphere becomes the point with
    // radius 0.
    void AddPoint(const QVPreciseVector& inPoint);
    // The smallest sphere holding both when neither holds the other; the larger one when one
    // does. An empty other changes nothing; an empty this becomes the other.
    void Merge(const QVBoundingSphere& inOther);

    // Merges the sphere around the positions of inCount vertices of inStride bytes each, whose
    // first three floats are the position: centred on the middle of their axis-aligned box,
    // reaching the farthest vertex. No vertices give a radius-0 sphere at the origin.
    void FromVertices(const void* inVertices, int32_t inCount, int32_t inStride);
    template <typename TVertex>
    void FromVertices(const QVArray<TVertex>& inVertices)
    {
        static_assert(std::is_standard_layout_v<TVertex> && sizeof(TVertex) >= 3 * sizeof(float),
                      "a vertex starts with its position as three floats");
        FromVertices(inVertices.GetItems(), inVertices.GetCount(), static_cast<int32_t>(sizeof(TVertex)));
    }

    // The sphere placed by the transform: the centre as a point (rotation, uniform scale,
    // translation), the radius times the uniform scale. The vector scale plays no part.
    QVBoundingSphere Transform(const QVTransform& inTransform) const;
    // The spheres overlap; touching spheres do not.
    bool Intersects(const QVBoundingSphere& inOther) const;
    // The vector across the empty space between the two surfaces along the line from this
    // centre to the other's; zero when they touch or overlap. Computed in floats.
    QVVector GetGapTo(const QVBoundingSphere& inOther) const;
    // The separation seen from the other sphere: the normal points from the other's centre to
    // this one, the distance is the gap between the surfaces (negative when they overlap), the
    // position is the point of the other's surface facing this sphere, relative to the other's
    // centre.
    void GetSeparation(const QVBoundingSphere& inOther, QVContactPoint& outContact) const;
};
