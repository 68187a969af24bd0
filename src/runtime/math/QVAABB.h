#pragma once

#include <cfloat>
#include <cstring>
#include <type_traits>

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"

// An axis-aligned float box: six floats, min x, y, z then max x, y, z. A new box is empty
// (min at FLT_MAX, max at -FLT_MAX), so the first AddPoint makes it that point and an empty
// box intersects nothing.
class QVAABB
{
public:
    QVVector mMin = QVVector(FLT_MAX, FLT_MAX, FLT_MAX);
    QVVector mMax = QVVector(-FLT_MAX, -FLT_MAX, -FLT_MAX);

    QVAABB() = default;
    QVAABB(const QVVector& inMin, const QVVector& inMax) : mMin(inMin), mMax(inMax) {}

    const QVVector& GetMin() const { return mMin; }
    const QVVector& GetMax() const { return mMax; }
    void SetEmpty() { *this = QVAABB(); }
    // True while no point was added (min above max on some axis).
    bool IsEmpty() const { return mMin.x > mMax.x || mMin.y > mMax.y || mMin.z > mMax.z; }

    // Grows the box to hold the point.
    void AddPoint(const QVVector& inPoint)
    {
        mMin.Min(inPoint);
        mMax.Max(inPoint);
    }

    // The box of the vertices' positions, which every vertex type stores first (three floats);
    // an empty array gives the empty box.
    template <typename TVertex>
    void SetFromVertices(const QVArray<TVertex>& inVertices)
    {
        static_assert(std::is_standard_layout_v<TVertex> && sizeof(TVertex) >= sizeof(QVVector),
                      "a vertex starts with its position as three floats");
        SetEmpty();
        for (const TVertex& vertex : inVertices)
        {
            float position[3];
            std::memcpy(position, &vertex, sizeof(position));
            AddPoint(QVVector(position[0], position[1], position[2]));
        }
    }

    // True when inOther moved by inOffset overlaps this box; touching faces overlap.
    bool Intersects(const QVAABB& inOther, const QVVector& inOffset) const;
    // v scaled uniformly until each of its components lies within the box (for a box holding
    // the origin; v keeps its direction).
    QVVector ScaleToFit(QVVector inVector) const;
};
