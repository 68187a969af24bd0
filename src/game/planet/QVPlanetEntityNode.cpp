/*
 * Keeps one cube face's terrain data in a quadtree and answers height, terrain type, normal and
 * ray queries from it. Filing walks down by quadrant until the wanted depth is reached, making
 * nodes on the way; heights then refresh the bounding spheres from that node back up to the root,
 * which ray casts use to skip whole subtrees. Point queries go to the deepest child first and fall
 * back to a node's own grid when the child returns its "no data" value. Bodies filed by SetPhysics
 * switch off ray hits for their node and leave the point queries as they are.
 */
#include "game/planet/QVPlanetEntityNode.h"

#include "game/planet/QVPlanetRayTests.h"
#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainPositions.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVMutex.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

QVPlanetEntityNode::QVPlanetEntityNode(int32_t inFace, QVPlanetDef* inPlanetDef)
    : mFace(inFace), mrPlanetDef(inPlanetDef)
{
}

QVPlanetEntityNode::~QVPlanetEntityNode()
{
    ReleaseChildren();
}

void QVPlanetEntityNode::SetRect(const QVPreciseVector& inMin, const QVPreciseVector& inMax)
{
    mMin = inMin;
    mMax = inMax;
    mCentre = (inMin + inMax) * 0.5;
}

// Null for an index out of range as well as for an empty slot. A child can be returned while
// mHasChildren is still false, because SetPhysics makes nodes without setting that flag.
QVPlanetEntityNode* QVPlanetEntityNode::GetChild(int32_t inIndex) const
{
    return inIndex >= 0 && inIndex < QV_CHILD_COUNT ? mrChildren[inIndex].Get() : nullptr;
}

// Drops the whole subtree, including any terrain bodies filed in it, and clears the flag so that
// queries and bounds use this node's own data again.
void QVPlanetEntityNode::ReleaseChildren()
{
    for (QVSmartReference<QVPlanetEntityNode>& child : mrChildren)
        child.Reset();
    mHasChildren = false;
}

// All four tests are strict, so a point level with the centre in u or v matches none of them. With
// centre (0, 0), the point (0.5, -0.25) gives 1. The centre of a deeper rectangle made by regular
// halving lies inside a quadrant, so it passes.
int32_t QVPlanetEntityNode::GetInsertCorner(const QVPreciseVector& inPoint) const
{
    const double x = inPoint.x, y = inPoint.y;
    if (x > mCentre.x && y > mCentre.y)
        return 3;
    if (x > mCentre.x && y < mCentre.y)
        return 1;
    if (x < mCentre.x && y > mCentre.y)
        return 2;
    if (x < mCentre.x && y < mCentre.y)
        return 0;
    // On a dividing line (or not a number): no quadrant holds the point.
    QV_REPORT_ERROR("Assertion failed: corner != CORNER_COUNT");
    return -1;
}

// The corner indexes the array unchecked, so callers must turn away the -1 of GetInsertCorner
// first. mHasChildren is left to the caller: SetHeights sets it, SetPhysics does not.
QVPlanetEntityNode& QVPlanetEntityNode::MakeChild(int32_t inCorner)
{
    QVSmartReference<QVPlanetEntityNode>& child = mrChildren[inCorner];
    if (!child)
    {
        child = new QVPlanetEntityNode(mFace, mrPlanetDef.Get());
        child->mDepth = mDepth + 1;
        const QVPreciseVector& c = mCentre;
        // Bit 0 of the corner means the upper half in u and bit 1 the upper half in v, the same
        // numbering GetQueryChild computes. For the rectangle [-1, 1] in both axes with centre 0,
        // corner 1 covers u from 0 to 1 and v from -1 to 0.
        switch (inCorner)
        {
        case 0:
            child->SetRect(mMin, c);
            break;
        case 1:
            child->SetRect(QVPreciseVector(c.x, mMin.y, 0.0), QVPreciseVector(mMax.x, c.y, 0.0));
            break;
        case 2:
            child->SetRect(QVPreciseVector(mMin.x, c.y, 0.0), QVPreciseVector(c.x, mMax.y, 0.0));
            break;
        default:
            child->SetRect(c, mMax);
            break;
        }
    }
    return *child;
}

void QVPlanetEntityNode::SetHeights(int32_t inDepth, QVHeightfieldRender* inHeights, QVTerrainPositions* inPositions,
                                    const QVPreciseVector& inCentre, const QVPreciseVector& inMin,
                                    const QVPreciseVector& inMax)
{
    if (inDepth == mDepth)
    {
        // The rectangle and centre come from the sender and replace those MakeChild worked out.
        // The old children were cut around the previous centre, which is one more reason they
        // cannot stay.
        mrHeights = inHeights;
        mrPositions = inPositions;
        mCentre = inCentre;
        mMin = inMin;
        mMax = inMax;
        // Coarser data for this area replaces everything finer below it.
        ReleaseChildren();
    }
    else if (inDepth > mDepth)
    {
        // The descent is steered by the centre of the terrain node being filed. For depth 2 and
        // centre (0.25, -0.75), the root picks corner 1, whose centre is (0.5, -0.5), and that
        // child picks its corner 0.
        const int32_t corner = GetInsertCorner(inCentre);
        if (corner >= 0)
        {
            MakeChild(corner).SetHeights(inDepth, inHeights, inPositions, inCentre, inMin, inMax);
            mHasChildren = true;
        }
    }
    else
        QV_REPORT_ERROR("Assertion failed: heights for a depth above the node's");
    // Runs after the recursion has returned, so the children's spheres are already current when
    // this node merges them.
    UpdateBounds();
}

void QVPlanetEntityNode::SetPhysics(int32_t inDepth, QVRefObject* inBody, const QVPreciseVector& inPoint)
{
    // A loop instead of recursion, since a body does not change the bounds and nothing has to be
    // done on the way back up. A point on a dividing line ends the walk without filing the body,
    // and nodes made before that remain.
    QVPlanetEntityNode* node = this;
    while (node->mDepth < inDepth)
    {
        const int32_t corner = node->GetInsertCorner(inPoint);
        if (corner < 0)
            return;
        node = &node->MakeChild(corner);
    }
    if (node->mDepth != inDepth)
    {
        QV_REPORT_ERROR("Assertion failed: a terrain body for a depth above the node's");
        return;
    }
    node->mrPhysics = inBody;
}

// --- queries ---

const QVPlanetEntityNode* QVPlanetEntityNode::GetQueryChild(double inU, double inV) const
{
    // Unlike GetInsertCorner, this uses >=, so every query point gets exactly one quadrant. The
    // slot may still be empty, and callers then use this node's own data.
    const bool right = inU >= mCentre.x;
    const bool up = inV >= mCentre.y;
    return mrChildren[(right ? 1 : 0) + (up ? 2 : 0)].Get();
}

bool QVPlanetEntityNode::FindCell(double inU, double inV, CellPoint& outCell) const
{
    const QVHeightfieldRender* heights = mrHeights.Get();
    // A grid with fewer than two points along a side has no cell. False makes the caller report no
    // data, which lets a coarser node answer.
    if (!heights || heights->GetWidth() < 2 || heights->GetHeight() < 2)
        return false;
    const int32_t m = heights->GetWidth() - 1;
    const int32_t mRows = heights->GetHeight() - 1;
    const float m0 = static_cast<float>(m);
    // The face point becomes a grid position, clamped to the rectangle. With 33 points across and
    // u from -1 to 1, u = 0.5 gives 32 x 0.75 = 24; u = 1 gives 32, which goes to cell 31 with
    // fraction 1.
    outCell.x = m0 * QVRemapClamped(static_cast<float>(inU), static_cast<float>(mMin.x), static_cast<float>(mMax.x), 0.0f, 1.0f);
    outCell.y = static_cast<float>(mRows) *
                QVRemapClamped(static_cast<float>(inV), static_cast<float>(mMin.y), static_cast<float>(mMax.y), 0.0f, 1.0f);
    // The cell's lower corner; a point on the last grid line belongs to the last cell, so that
    // every point has a cell of real size (and its triangles a real normal).
    outCell.x0 = std::min(static_cast<int32_t>(std::floor(outCell.x)), m - 1);
    outCell.y0 = std::min(static_cast<int32_t>(std::floor(outCell.y)), mRows - 1);
    outCell.fx = outCell.x - static_cast<float>(outCell.x0);
    outCell.fy = outCell.y - static_cast<float>(outCell.y0);
    return true;
}

float QVPlanetEntityNode::OwnHeight(const CellPoint& inCell) const
{
    const QVHeightfieldRender& heights = *mrHeights;
    const QVScopedLock lock(heights.GetLock());
    const int32_t x0 = inCell.x0, y0 = inCell.y0, x1 = x0 + 1, y1 = y0 + 1;
    const float h00 = heights.Get(x0, y0), h10 = heights.Get(x1, y0), h01 = heights.Get(x0, y1);
    const float h11 = heights.Get(x1, y1);
    // The plane of the mesh triangle that holds the point.
    if (inCell.fx + inCell.fy < 1.0f)
        return h00 + inCell.fx * (h10 - h00) + inCell.fy * (h01 - h00);
    // The triangle of h10, h01 and h11; both formulas agree on the diagonal between h10 and h01.
    // With h10 = 10, h01 = 20, h11 = 40 and both fractions 0.75, the height is -10 + 15 + 22.5 =
    // 27.5.
    return h10 + h01 - h11 + inCell.fx * (h11 - h01) + inCell.fy * (h11 - h10);
}

int32_t QVPlanetEntityNode::OwnTerrainIndex(const CellPoint& inCell) const
{
    const QVHeightfieldRender& heights = *mrHeights;
    const QVScopedLock lock(heights.GetLock());
    // The nearest grid point, halves rounded away from zero.
    const int32_t i = static_cast<int32_t>(std::lround(inCell.x));
    const int32_t j = static_cast<int32_t>(std::lround(inCell.y));
    const QVArray<QVHeightfieldCell>& cells = heights.GetCells();
    // Cells are stored row by row. With a width of 33, grid point (5, 2) is cell 5 + 2 x 33 = 71.
    // A stored index of -1 reads as no data to GetTerrainIndex.
    const int32_t index = i + j * heights.GetWidth();
    return index >= 0 && index < cells.GetCount() ? cells[index].mTerrainIndex : -1;
}

// Takes no lock itself; OwnNormal holds the heights' lock across its three calls. Without a
// definition the radius counts as 0.
QVPreciseVector QVPlanetEntityNode::GridPoint(int32_t inI, int32_t inJ) const
{
    const QVHeightfieldRender& heights = *mrHeights;
    const double u = QVRemapClamped(static_cast<double>(inI), 0.0, static_cast<double>(heights.GetWidth() - 1), mMin.x, mMax.x);
    const double v = QVRemapClamped(static_cast<double>(inJ), 0.0, static_cast<double>(heights.GetHeight() - 1), mMin.y, mMax.y);
    QVPreciseVector point;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, mFace, point);
    const double radius = mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0;
    return point * (radius + static_cast<double>(heights.Get(inI, inJ)));
}

QVVector QVPlanetEntityNode::OwnNormal(const CellPoint& inCell) const
{
    const QVScopedLock lock(mrHeights->GetLock());
    const int32_t x0 = inCell.x0, y0 = inCell.y0, x1 = x0 + 1, y1 = y0 + 1;
    QVPreciseVector a, b, c;
    // The same diagonal split as in OwnHeight, so normal and height belong to the same triangle.
    // Both branches list their corners in the same winding, which keeps the two normals on the
    // same side of the surface.
    if (inCell.fx + inCell.fy < 1.0f)
    {
        a = GridPoint(x0, y0);
        b = GridPoint(x1, y0);
        c = GridPoint(x0, y1);
    }
    else
    {
        a = GridPoint(x1, y0);
        b = GridPoint(x1, y1);
        c = GridPoint(x0, y1);
    }
    QVPreciseVector normal;
    // Edges are taken and normalised in double, because the points are measured from the planet's
    // centre and their small differences would lose precision in float.
    normal.Cross(a - b, a - c);
    normal.Unitize();
    return QVVector(normal);
}

float QVPlanetEntityNode::GetHeight(double inU, double inV) const
{
    if (mHasChildren)
    {
        if (const QVPlanetEntityNode* child = GetQueryChild(inU, inV))
        {
            const float height = child->GetHeight(inU, inV);
            // A child made only as a step towards deeper data, or to hold a body, has no heights
            // and returns -FLT_MAX; this node's coarser grid then answers.
            if (height != -FLT_MAX)
                return height;
        }
    }
    CellPoint cell;
    return FindCell(inU, inV, cell) ? OwnHeight(cell) : -FLT_MAX;
}

int32_t QVPlanetEntityNode::GetTerrainIndex(double inU, double inV) const
{
    if (mHasChildren)
    {
        if (const QVPlanetEntityNode* child = GetQueryChild(inU, inV))
        {
            const int32_t index = child->GetTerrainIndex(inU, inV);
            if (index != -1)
                return index;
        }
    }
    CellPoint cell;
    return FindCell(inU, inV, cell) ? OwnTerrainIndex(cell) : -1;
}

QVVector QVPlanetEntityNode::GetNormal(double inU, double inV) const
{
    if (mHasChildren)
    {
        if (const QVPlanetEntityNode* child = GetQueryChild(inU, inV))
        {
            const QVVector normal = child->GetNormal(inU, inV);
            // The zero vector is the "no data" value here, as a unit normal cannot be zero.
            if (!normal.IsZero())
                return normal;
        }
    }
    CellPoint cell;
    return FindCell(inU, inV, cell) ? OwnNormal(cell) : QVVector(0.0f, 0.0f, 0.0f);
}

// --- rays ---

double QVPlanetEntityNode::RayCast(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection,
                                   double inMaxDistance) const
{
    // The physics world answers for an area that has a terrain body.
    if (mrPhysics || mBounds.IsEmpty())
        return FLT_MAX;
    const double t = QVRaySphere(inOrigin, inDirection, mBounds.mCenter, mBounds.mRadius);
    if (t < 0.0 || t > inMaxDistance)
        return FLT_MAX;
    if (mHasChildren)
    {
        // Starting at FLT_MAX means that a node whose children all miss returns a miss itself.
        double nearest = FLT_MAX;
        for (const QVSmartReference<QVPlanetEntityNode>& child : mrChildren)
        {
            if (child)
                nearest = std::min(nearest, child->RayCast(inOrigin, inDirection, inMaxDistance));
        }
        return nearest;
    }
    return LeafRayCast(inOrigin, inDirection, inMaxDistance);
}

double QVPlanetEntityNode::LeafRayCast(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection,
                                       double inMaxDistance) const
{
    const QVTerrainPositions* positions = mrPositions.Get();
    if (!positions)
        return FLT_MAX;
    double nearest = FLT_MAX;
    const auto consider = [&](double inT) {
        // A triangle behind the ray's origin is no hit.
        if (inT >= 0.0 && inT < nearest)
            nearest = inT;
    };
    for (int32_t j = 0; j + 1 < positions->GetHeight(); ++j)
    {
        for (int32_t i = 0; i + 1 < positions->GetWidth(); ++i)
        {
            const QVPreciseVector& p00 = positions->At(i, j);
            const QVPreciseVector& p10 = positions->At(i + 1, j);
            const QVPreciseVector& p01 = positions->At(i, j + 1);
            const QVPreciseVector& p11 = positions->At(i + 1, j + 1);
            // Both triangles share the p10 to p01 diagonal, matching the split used for heights
            // and normals, so rays meet the same surface the point queries describe.
            consider(QVRayTriangle(inOrigin, inDirection, p10, p00, p01));
            consider(QVRayTriangle(inOrigin, inDirection, p10, p01, p11));
        }
    }
    // The limit is exclusive: a hit exactly at the maximum distance counts as none.
    return nearest < inMaxDistance ? nearest : FLT_MAX;
}

void QVPlanetEntityNode::UpdateBounds()
{
    mBounds.SetEmpty();
    // Only the children's spheres count once the node is subdivided, and they are taken as they
    // stand, so a child must be updated before its parent.
    if (mHasChildren)
    {
        for (const QVSmartReference<QVPlanetEntityNode>& child : mrChildren)
        {
            if (child)
                mBounds.Merge(child->mBounds);
        }
        return;
    }
    if (!mrHeights)
        return;
    float lowest = mrHeights->GetMinimumHeight();
    float highest = mrHeights->GetMaximumHeight();
    // Heights that were never filled have no range: the surface at the radius stands for them.
    if (lowest > highest)
        lowest = highest = 0.0f;
    const double radius = mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0;
    // Each rectangle corner is added at both radii, giving eight points. A radius of 1000 with
    // heights from -5 to 20 uses 995 and 1020.
    const float low = static_cast<float>(radius) + lowest;
    const float high = static_cast<float>(radius) + highest;
    const double corners[4][2] = {{mMin.x, mMin.y}, {mMin.x, mMax.y}, {mMax.x, mMin.y}, {mMax.x, mMax.y}};
    for (const auto& corner : corners)
    {
        QVPreciseVector point;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(corner[0], corner[1], mFace, point);
        mBounds.AddPoint(point * static_cast<double>(low));
        mBounds.AddPoint(point * static_cast<double>(high));
    }
}
