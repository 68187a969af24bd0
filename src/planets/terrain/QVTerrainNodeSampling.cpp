/*
 * Answers height and surface queries on the terrain quadtree, for normalised points (0 to 1 across
 * a node), grid points and face coordinates. Normalised queries on a subdivided node descend to
 * the leaf that holds the point, while surface queries beyond an edge move to the neighbour there,
 * turned into its frame. Each node's vertices are relative to its own origin, so samples gather
 * the origin differences in mOffset on the way back. The priorities rank nodes for the seam code,
 * which copies edges and corners from lower-ranked neighbours.
 */
#include "planets/terrain/QVTerrainNode.h"

#include "content/planets/QVPlanetDef.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"

#include <cfloat>
#include <cmath>

namespace
{
// The child of a subdivided node that holds normalised point (a, b), and the point in the
// child's frame.
int32_t ChildQuadrant(float& ioA, float& ioB)
{
    // A point on the middle line belongs to the right or upper child. For example (0.75, 0.25)
    // gives quadrant 1 and the point (0.5, 0.5) in that child.
    const bool right = ioA >= 0.5f;
    const bool upper = ioB >= 0.5f;
    ioA = right ? 2.0f * (ioA - 0.5f) : 2.0f * ioA;
    ioB = upper ? 2.0f * (ioB - 0.5f) : 2.0f * ioB;
    return (right ? 1 : 0) + (upper ? 2 : 0);
}

// Normalised point (a, b) on a grid of m cells a side, and the grid lines on either side of it.
struct QVGridSpan
{
    // On a grid line floor and ceil agree, so both lines are the same: with 32 cells, 0.5 gives x0
    // = x1 = 16, and 1.0 gives 32 for both, never 33.
    QVGridSpan(int32_t inM, float inA, float inB)
        : x(inM * inA), y(inM * inB), x0(static_cast<int32_t>(std::floor(x))), x1(static_cast<int32_t>(std::ceil(x))),
          y0(static_cast<int32_t>(std::floor(y))), y1(static_cast<int32_t>(std::ceil(y)))
    {
    }
    // Keep this order: x and y must be initialised before the grid lines computed from them, and
    // the structured bindings of the callers unpack by position.
    float x;
    float y;
    int32_t x0;
    int32_t x1;
    int32_t y0;
    int32_t y1;
};
} // namespace

// Packs level, depth, face and quadrant into one number, the level weighing most and the quadrant
// least. With an LOD depth of 10, level 8, depth 3, face 2 and quadrant 1 give 1 + 4 * (2 + 6 * (8
// * 11 + 3)) = 2193.
int32_t QVTerrainNode::GetPriority()
{
    // Ranked at the top for its depth, so that a leaf beside it does not take its edge from a
    // subdivided node; the finer side adapts instead.
    if (mHasChildren)
        return GetMaxPriority();
    const int32_t depth = mrPlanetDef ? mrPlanetDef->GetLODDepth() : 0;
    return mQuadrant + 4 * (mFace + 6 * (GetLODLevel() * (depth + 1) + mDepth));
}

int32_t QVTerrainNode::GetMaxPriority()
{
    // What a leaf of this depth would have with level D + 5, face 5 and quadrant 3.
    const int32_t depth = mrPlanetDef ? mrPlanetDef->GetLODDepth() : 0;
    // The 23 is quadrant 3 plus 4 times face 5, and 24 is the 4 * 6 combinations below one step of
    // depth.
    return 23 + 24 * ((depth + 5) * (depth + 1) + mDepth);
}

void QVTerrainNode::NotifyHeightfield(int32_t inA, int32_t inB, float inC)
{
    // The heightfield's notification has no effect in any heightfield class.
    (void)inA;
    (void)inB;
    (void)inC;
}

// Interpolates bilinearly between the four samples around the point. A missing child, heightfield
// or cell counts as height 0.
float QVTerrainNode::GetHeightAt(float inA, float inB)
{
    if (mHasChildren)
    {
        const int32_t quadrant = ChildQuadrant(inA, inB);
        QVTerrainNode* child = GetChildNode(quadrant);
        return child ? child->GetHeightAt(inA, inB) : 0.0f;
    }
    if (!mrHeightfield)
        return 0.0f;
    QVHeightfieldRender& heightfield = *mrHeightfield;
    const auto [x, y, x0, x1, y0, y1] = QVGridSpan(heightfield.GetSize() - 1, inA, inB);
    QVScopedLock lock(heightfield.GetLock());
    auto h = [&heightfield](int32_t inX, int32_t inY) {
        const QVHeightfieldCell* cell = heightfield.FindCell(inX, inY);
        return cell ? cell->mHeight : 0.0f;
    };
    const float t = h(x0, y0) + (x - x0) * (h(x1, y0) - h(x0, y0));
    const float s = h(x0, y1) + (x - x0) * (h(x1, y1) - h(x0, y1));
    return t + (y - y0) * (s - t);
}

// Unlike GetHeightAt this does not descend: grid coordinates mean nothing on a subdivided node,
// which yields 0.
float QVTerrainNode::GetGridHeight(int32_t inX, int32_t inY)
{
    if (mHasChildren)
        return 0.0f;
    const QVHeightfieldCell* cell = GetCell(inX, inY);
    return cell ? cell->mHeight : 0.0f;
}

QVHeightfieldCell* QVTerrainNode::GetCell(int32_t inX, int32_t inY)
{
    return mrHeightfield ? mrHeightfield->FindCell(inX, inY) : nullptr;
}

// The grid point is only scaled and rotated, not shifted across the side as in GetGridSample, so
// the caller gives it in the neighbour's unrotated frame.
float QVTerrainNode::GetNeighborHeight(int32_t inSide, int32_t inX, int32_t inY)
{
    QVTerrainNode* neighbor = mNeighbors[inSide].node;
    if (!neighbor || mRowWidth < 2)
        return 0.0f;
    const float m = static_cast<float>(mRowWidth - 1);
    float a = inX / m;
    float b = inY / m;
    RotateToNeighbor(inSide, a, b);
    return neighbor->GetHeightAt(a, b);
}

QVTerrainSample QVTerrainNode::GetSurfaceSample(float inA, float inB)
{
    // v is tested before u, so a point past a corner crosses one side at a time: (1.25, 1.5) goes
    // to the top neighbour as (1.25, 0.5), which, if not rotated, passes it on to its right.
    // Exactly 0 and 1 stay in this node.
    if (inB > 1.0f)
        return GetNeighborSurfacePoint(NEIGHBOR_TOP, inA, inB - 1.0f);
    if (inB < 0.0f)
        return GetNeighborSurfacePoint(NEIGHBOR_BOTTOM, inA, inB + 1.0f);
    if (inA > 1.0f)
        return GetNeighborSurfacePoint(NEIGHBOR_RIGHT, inA - 1.0f, inB);
    if (inA < 0.0f)
        return GetNeighborSurfacePoint(NEIGHBOR_LEFT, inA + 1.0f, inB);

    QVTerrainSample sample;
    if (mHasChildren)
    {
        const int32_t quadrant = ChildQuadrant(inA, inB);
        if (QVTerrainNode* child = GetChildNode(quadrant))
        {
            sample = child->GetSurfaceSample(inA, inB);
            // The child's sample is relative to the child's origin; each level on the way up adds
            // its own difference.
            sample.mOffset += child->mOrigin - mOrigin;
        }
        return sample;
    }
    if (mRowWidth < 2 || mVertices.GetCount() < mRowWidth * mRowWidth)
        return sample;
    const auto [x, y, x0, x1, y0, y1] = QVGridSpan(mRowWidth - 1, inA, inB);

    // Takes the plain mean of one, two or four vertices, not a weighted one as GetHeightAt does: x
    // = 16.25 gives the same result as 16.5. Vertex data other than position and normal stays that
    // of (x0, y0).
    sample.mVertex = GetVertex(x0, y0);
    int32_t taken = 1;
    auto add = [&](int32_t inX, int32_t inY) {
        const QVVertex& vertex = GetVertex(inX, inY);
        sample.mVertex.mPosition += vertex.mPosition;
        sample.mVertex.mNormal += vertex.mNormal;
        ++taken;
    };
    if (x1 != x0)
        add(x1, y0);
    if (y1 != y0)
        add(x0, y1);
    if (x1 != x0 && y1 != y0)
        add(x1, y1);
    if (taken > 1)
    {
        const float count = static_cast<float>(taken);
        QVVertex& vertex = sample.mVertex;
        vertex.mPosition = QVVector(vertex.mPosition.x / count, vertex.mPosition.y / count, vertex.mPosition.z / count);
        vertex.mNormal = QVVector(vertex.mNormal.x / count, vertex.mNormal.y / count, vertex.mNormal.z / count);
    }
    return sample;
}

QVTerrainSample QVTerrainNode::GetGridSample(int32_t inX, int32_t inY)
{
    const int32_t m = mRowWidth - 1;
    if (m < 1)
        return {};
    const float size = static_cast<float>(m);
    if (inY > m)
        return GetNeighborSurfacePoint(NEIGHBOR_TOP, inX / size, (inY - m) / size);
    if (inY < 0)
        return GetNeighborSurfacePoint(NEIGHBOR_BOTTOM, inX / size, (inY + m) / size);
    if (inX > m)
        return GetNeighborSurfacePoint(NEIGHBOR_RIGHT, (inX - m) / size, inY / size);
    if (inX < 0)
        return GetNeighborSurfacePoint(NEIGHBOR_LEFT, (inX + m) / size, inY / size);
    if (mHasChildren)
    {
        QV_REPORT_ERROR("Assertion failed: 0");
        return GetSurfaceSample(inX / size, inY / size);
    }
    if (mVertices.GetCount() < mRowWidth * mRowWidth)
        return {};
    QVTerrainSample sample;
    sample.mVertex = GetVertex(inX, inY);
    return sample;
}

// Takes the point in the neighbour's frame as if it were unrotated. Without a neighbour the result
// is a default sample.
QVTerrainSample QVTerrainNode::GetNeighborSurfacePoint(int32_t inSide, float inA, float inB)
{
    QVTerrainNode* neighbor = mNeighbors[inSide].node;
    if (!neighbor)
        return {};
    RotateToNeighbor(inSide, inA, inB);
    QVTerrainSample sample = neighbor->GetSurfaceSample(inA, inB);
    sample.mOffset += neighbor->mOrigin - mOrigin;
    return sample;
}

void QVTerrainNode::RotateToNeighbor(int32_t inSide, float& ioA, float& ioB) const
{
    // Copies are needed because the second assignment still uses the old first coordinate. The
    // cases are quarter turns about the centre: case 1 takes (0.25, 0) to (0, 0.75), and case 3
    // takes that back.
    const float a = ioA;
    const float b = ioB;
    switch (mNeighbors[inSide].rotation)
    {
    case 1:
        ioA = b;
        ioB = 1.0f - a;
        break;
    case 2:
        ioA = 1.0f - a;
        ioB = 1.0f - b;
        break;
    case 3:
        ioA = 1.0f - b;
        ioB = a;
        break;
    default: break;
    }
}

float QVTerrainNode::GetHeightAtFacePoint(double inU, double inV)
{
    QVTerrainNode* node = this;
    while (node->mHasChildren)
    {
        QVTerrainNode* inside = nullptr;
        for (int32_t quadrant = 0; quadrant < 4 && !inside; ++quadrant)
        {
            QVTerrainNode* child = node->GetChildNode(quadrant);
            // Both bounds are inclusive, so a point on a shared edge goes to the lowest-numbered
            // quadrant that touches it.
            if (child && child->mRect[0] <= inU && inU <= child->mRect[2] && child->mRect[1] <= inV &&
                inV <= child->mRect[3])
                inside = child;
        }
        if (!inside)
        {
            QV_REPORT_ERROR("Assertion failed: 0");
            return FLT_MIN;
        }
        node = inside;
    }
    const double a = QVRemapClamped(inU, node->mRect[0], node->mRect[2], 0.0, 1.0);
    const double b = QVRemapClamped(inV, node->mRect[1], node->mRect[3], 0.0, 1.0);
    // Written as a negated range so that a NaN is reported too.
    if (!(0.0 <= a && a <= 1.0))
        QV_REPORT_ERROR("Assertion failed: 0.0 <= x && x <= 1.0");
    if (!(0.0 <= b && b <= 1.0))
        QV_REPORT_ERROR("Assertion failed: 0.0 <= y && y <= 1.0");
    return node->GetHeightAt(static_cast<float>(a), static_cast<float>(b));
}
