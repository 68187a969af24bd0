#include "planets/terrain/QVTerrainNode.h"

#include "runtime/core/QVErrorReporter.h"

#include <cstdlib>
#include <utility>

namespace
{
// The sides in the order the edges are stitched, with the point each interior edge vertex
// (i = 1..m-1, t = i / m) asks of that side's neighbour.
struct EdgeRule
{
    int32_t mSide;
    bool mAlongU;    // the edge runs along u (TOP, BOTTOM): vertex (i, fixed), else (fixed, i)
    bool mAtMax;     // the fixed grid coordinate is m (RIGHT, TOP) or 0 (LEFT, BOTTOM)
    float mAskFixed; // the neighbour's coordinate across the edge
};

constexpr EdgeRule QV_EDGE_RULES[4] = {
    {NEIGHBOR_RIGHT, false, true, 0.0f},
    {NEIGHBOR_TOP, true, true, 0.0f},
    {NEIGHBOR_LEFT, false, false, 1.0f},
    {NEIGHBOR_BOTTOM, true, false, 1.0f},
};

// A corner and the two sides that decide it, with the point asked of each.
struct CornerRule
{
    bool mMaxX;
    bool mMaxY;
    int32_t mFirst;
    float mFirstA, mFirstB;
    int32_t mSecond;
    float mSecondA, mSecondB;
};

constexpr CornerRule QV_CORNER_RULES[4] = {
    {false, false, NEIGHBOR_LEFT, 1.0f, 0.0f, NEIGHBOR_BOTTOM, 0.0f, 1.0f},
    {true, false, NEIGHBOR_RIGHT, 0.0f, 0.0f, NEIGHBOR_BOTTOM, 1.0f, 1.0f},
    {false, true, NEIGHBOR_LEFT, 1.0f, 1.0f, NEIGHBOR_TOP, 0.0f, 0.0f},
    {true, true, NEIGHBOR_RIGHT, 0.0f, 1.0f, NEIGHBOR_TOP, 1.0f, 0.0f},
};

const char* const QV_SIDE_NAMES[4] = {"TOP", "BOTTOM", "LEFT", "RIGHT"};
const char* const QV_SIDE_WORDS[4] = {"top", "bottom", "left", "right"};

// The unit normal of triangle (a, b, c) given counter-clockwise in the face frame, the winding
// of the mesh triangles (zero for a degenerate one).
QVVector TriangleNormal(const QVVector& inA, const QVVector& inB, const QVVector& inC)
{
    return QVVector::CrossProduct(inB - inA, inC - inA).Unit();
}

// What the seam stages copy of a sample: the position (rebased) or the normal.
enum class QVSeamCopy
{
    QV_POSITION,
    QV_NORMAL,
};

void CopyFromSample(QVVertex& ioVertex, const QVTerrainSample& inSample, QVSeamCopy inWhat)
{
    if (inWhat == QVSeamCopy::QV_POSITION)
        ioVertex.mPosition = inSample.GetPosition();
    else
        ioVertex.mNormal = inSample.mVertex.mNormal;
}

bool HasGrid(const QVTerrainNode& inNode)
{
    return inNode.GetRowWidth() >= 2 && inNode.GetVertices().GetCount() >= inNode.GetRowWidth() * inNode.GetRowWidth();
}

// The interior edge vertices of every side whose neighbour ranks below the node take that
// neighbour's surface there.
void CopyEdges(QVTerrainNode& ioNode, QVSeamCopy inWhat)
{
    if (!HasGrid(ioNode))
        return;
    const int32_t m = ioNode.GetRowWidth() - 1;
    const int32_t own = ioNode.GetPriority();
    for (const EdgeRule& rule : QV_EDGE_RULES)
    {
        QVTerrainNode* neighbor = ioNode.GetNeighbor(rule.mSide).node;
        if (!neighbor || neighbor->GetPriority() >= own)
            continue;
        for (int32_t i = 1; i <= m - 1; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(m);
            const int32_t fixed = rule.mAtMax ? m : 0;
            const QVTerrainSample sample =
                rule.mAlongU ? ioNode.GetNeighborSurfacePoint(rule.mSide, t, rule.mAskFixed)
                             : ioNode.GetNeighborSurfacePoint(rule.mSide, rule.mAskFixed, t);
            CopyFromSample(rule.mAlongU ? ioNode.GetVertex(i, fixed) : ioNode.GetVertex(fixed, i), sample, inWhat);
        }
    }
}

// The four corners by the corner rule.
void CopyCorners(QVTerrainNode& ioNode, QVSeamCopy inWhat)
{
    if (!HasGrid(ioNode))
        return;
    const int32_t m = ioNode.GetRowWidth() - 1;
    const int32_t own = ioNode.GetPriority();
    for (const CornerRule& rule : QV_CORNER_RULES)
    {
        QVTerrainNode* first = ioNode.GetNeighbor(rule.mFirst).node;
        QVTerrainNode* second = ioNode.GetNeighbor(rule.mSecond).node;
        if (!first || !second)
            continue;
        const int32_t firstPriority = first->GetPriority();
        const int32_t secondPriority = second->GetPriority();
        // The lower of the two; on equal priorities the second side.
        const bool useFirst = firstPriority < secondPriority;
        if ((useFirst ? firstPriority : secondPriority) >= own)
            continue;
        const QVTerrainSample sample =
            useFirst ? ioNode.GetNeighborSurfacePoint(rule.mFirst, rule.mFirstA, rule.mFirstB)
                     : ioNode.GetNeighborSurfacePoint(rule.mSecond, rule.mSecondA, rule.mSecondB);
        CopyFromSample(ioNode.GetVertex(rule.mMaxX ? m : 0, rule.mMaxY ? m : 0), sample, inWhat);
    }
}
} // namespace

void QVTerrainNode::StitchEdges()
{
    const int32_t own = GetPriority();
    int32_t priorities[QV_TERRAIN_SIDE_COUNT] = {0, 0, 0, 0};
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        QVTerrainNode* neighbor = mNeighbors[side].node;
        if (!neighbor)
            continue;
        if (!neighbor->HasChildren() && std::abs(GetLODLevel() - neighbor->GetLODLevel()) > 1)
            QV_REPORT_ERROR(QVString("Assertion failed: GetNeighbor( NEIGHBOR_") + QV_SIDE_NAMES[side] +
                            ").node->HasChildren() || 1 >= abs(GetLODLevel() - GetNeighbor( NEIGHBOR_" +
                            QV_SIDE_NAMES[side] + ").node->GetLODLevel())");
    }
    for (int32_t side = 0; side < QV_TERRAIN_SIDE_COUNT; ++side)
    {
        if (!mNeighbors[side].node)
            continue;
        priorities[side] = mNeighbors[side].node->GetPriority();
        if (priorities[side] == own)
            QV_REPORT_ERROR(QVString("Assertion failed: ") + QV_SIDE_WORDS[side] + "Priority != myPriority");
    }
    CopyEdges(*this, QVSeamCopy::QV_POSITION);
}

void QVTerrainNode::StitchCorners()
{
    CopyCorners(*this, QVSeamCopy::QV_POSITION);
}

void QVTerrainNode::ComputeEdgeNormals()
{
    if (!HasGrid(*this))
        return;
    const int32_t m = mRowWidth - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{0, m}, std::pair{m, 0}, std::pair{m, m}})
        GetVertex(x, y).mNormal = ComputeVertexNormal(x, y);
    for (int32_t i = 1; i <= m - 1; ++i)
        GetVertex(m, i).mNormal = ComputeVertexNormal(m, i);
    for (int32_t i = 1; i <= m - 1; ++i)
        GetVertex(0, i).mNormal = ComputeVertexNormal(0, i);
    for (int32_t i = 1; i <= m - 1; ++i)
        GetVertex(i, m).mNormal = ComputeVertexNormal(i, m);
    for (int32_t i = 1; i <= m - 1; ++i)
        GetVertex(i, 0).mNormal = ComputeVertexNormal(i, 0);
}

QVVector QVTerrainNode::ComputeVertexNormal(int32_t inX, int32_t inY)
{
    const int32_t m = mRowWidth - 1;
    const QVVector p = GetGridSample(inX, inY).GetPosition();
    const QVVector w = GetGridSample(inX - 1, inY).GetPosition();
    const QVVector s = GetGridSample(inX, inY - 1).GetPosition();
    const QVVector nw = GetGridSample(inX - 1, inY + 1).GetPosition();
    const QVVector n = GetGridSample(inX, inY + 1).GetPosition();
    const QVVector e = GetGridSample(inX + 1, inY).GetPosition();
    const QVVector se = GetGridSample(inX + 1, inY - 1).GetPosition();

    // At a corner of the cube face the cell across the cube corner does not exist: the
    // triangles that would use it are left out.
    const bool lowU = mRect[0] == -1.0;
    const bool highU = mRect[2] == 1.0;
    const bool lowV = mRect[1] == -1.0;
    const bool highV = mRect[3] == 1.0;
    const bool cubeCornerWS = inX == 0 && inY == 0 && lowU && lowV;
    const bool cubeCornerNW = inX == 0 && inY == m && lowU && highV;
    const bool cubeCornerSE = inX == m && inY == 0 && highU && lowV;
    const bool cubeCornerNE = inX == m && inY == m && highU && highV;

    // The six triangles around P, each in the winding of the mesh.
    QVVector sum(0.0f, 0.0f, 0.0f);
    auto add = [&sum](const QVVector& inNormal) { sum += inNormal; };
    if (!cubeCornerWS)
        add(TriangleNormal(p, w, s));
    if (!cubeCornerNW)
    {
        add(TriangleNormal(p, nw, w));
        add(TriangleNormal(p, n, nw));
    }
    if (!cubeCornerNE)
        add(TriangleNormal(p, e, n));
    if (!cubeCornerSE)
    {
        add(TriangleNormal(p, se, e));
        add(TriangleNormal(p, s, se));
    }
    return sum.Unit();
}

void QVTerrainNode::StitchEdgeNormals()
{
    CopyEdges(*this, QVSeamCopy::QV_NORMAL);
}

void QVTerrainNode::StitchCornerNormals()
{
    CopyCorners(*this, QVSeamCopy::QV_NORMAL);
}
