#pragma once

#include "entities/QVBoundingSphere.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVHeightfieldRender;
class QVPlanetDef;
class QVTerrainPositions;

// One node of a planet's terrain quadtree on the gameplay side, one tree per cube face. The
// generation side sends every finished terrain node's heights and planet-frame positions, and
// every new terrain body; the planet entity files them here at the depth and face rectangle of
// the terrain node they came from, and gameplay asks the tree for the height, terrain type and
// surface normal under a face point and for ray hits, answered from the deepest data that
// covers the point. Face rectangles are held as vectors whose x and y are the face
// coordinates (u, v); their z is carried along and never read.
//
// Gameplay thread only. Heights and positions are shared by reference with the generation
// side, which does not change them after sending.
class QVPlanetEntityNode : public QVRefObject
{
public:
    static constexpr int32_t QV_CHILD_COUNT = 4;

    // A root of the face (or a child made by its parent), depth 0, rectangle [-1, 1]^2.
    QVPlanetEntityNode(int32_t inFace, QVPlanetDef* inPlanetDef);
    ~QVPlanetEntityNode() override;

    // The rectangle, and its midpoint as centre.
    void SetRect(const QVPreciseVector& inMin, const QVPreciseVector& inMax);
    // Files a terrain node's heights and positions at its depth: a node of that depth takes
    // them, its rectangle and centre and drops everything finer below it; a shallower node
    // passes them on to the child whose quadrant holds the centre, making it when missing. The
    // bounds are updated on the way back up.
    void SetHeights(int32_t inDepth, QVHeightfieldRender* inHeights, QVTerrainPositions* inPositions,
                    const QVPreciseVector& inCentre, const QVPreciseVector& inMin, const QVPreciseVector& inMax);
    // Files a terrain body at the node of the depth whose quadrant path holds the point
    // (replacing the body held there). Nodes made on the way are not marked as subdivided.
    void SetPhysics(int32_t inDepth, QVRefObject* inBody, const QVPreciseVector& inPoint);

    // The terrain height above the radius at the face point; -FLT_MAX where no heights cover it.
    float GetHeight(double inU, double inV) const;
    // The terrain index of the nearest grid point; -1 where no heights cover it.
    int32_t GetTerrainIndex(double inU, double inV) const;
    // The surface normal of the mesh triangle under the face point (planet frame); zero where
    // no heights cover it.
    QVVector GetNormal(double inU, double inV) const;
    // The distance along the ray (planet frame) to the nearest mesh triangle in front of the
    // origin within the maximum distance; FLT_MAX when none is hit. Areas that hold a terrain
    // body are left to the physics world and never hit.
    double RayCast(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection, double inMaxDistance) const;
    // The sphere around the stored geometry: the children's merged, or a leaf's rectangle
    // corners at the radius plus its lowest and highest height.
    void UpdateBounds();

    int32_t GetDepth() const { return mDepth; }
    int32_t GetFace() const { return mFace; }
    bool HasChildren() const { return mHasChildren; }
    QVPlanetEntityNode* GetChild(int32_t inIndex) const;
    QVHeightfieldRender* GetHeights() const { return mrHeights.Get(); }
    QVTerrainPositions* GetPositions() const { return mrPositions.Get(); }
    QVRefObject* GetPhysics() const { return mrPhysics.Get(); }
    const QVPreciseVector& GetCentre() const { return mCentre; }
    const QVPreciseVector& GetMin() const { return mMin; }
    const QVPreciseVector& GetMax() const { return mMax; }
    const QVBoundingSphere& GetBounds() const { return mBounds; }

private:
    // The quadrant of the point for filing: 0 [min, centre], 1 right of centre below, 2 left
    // above, 3 [centre, max]; -1 (reported) for a point on a dividing line.
    int32_t GetInsertCorner(const QVPreciseVector& inPoint) const;
    // The child of the quadrant, made with this node's face, depth + 1 and definition when
    // missing.
    QVPlanetEntityNode& MakeChild(int32_t inCorner);
    // The child whose quadrant holds the point for a query (a point on a dividing line goes to
    // the upper side), or null.
    const QVPlanetEntityNode* GetQueryChild(double inU, double inV) const;
    void ReleaseChildren();

    // The grid cell under a face point of this node's heights: the cell's corners x0 <= x1 and
    // y0 <= y1 (always one cell apart) and the fractions within it.
    struct CellPoint
    {
        int32_t x0 = 0;
        int32_t y0 = 0;
        float fx = 0.0f;
        float fy = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };
    bool FindCell(double inU, double inV, CellPoint& outCell) const;
    float OwnHeight(const CellPoint& inCell) const;
    int32_t OwnTerrainIndex(const CellPoint& inCell) const;
    QVVector OwnNormal(const CellPoint& inCell) const;
    // The planet-frame point of grid point (i, j): its face point on the unit sphere times the
    // radius plus its height.
    QVPreciseVector GridPoint(int32_t inI, int32_t inJ) const;
    double LeafRayCast(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection, double inMaxDistance) const;

    int32_t mDepth = 0;
    int32_t mFace = 6;
    QVSmartReference<QVHeightfieldRender> mrHeights;
    QVSmartReference<QVTerrainPositions> mrPositions;
    QVSmartReference<QVRefObject> mrPhysics;
    QVPreciseVector mCentre;
    QVPreciseVector mMin{-1.0, -1.0, 0.0};
    QVPreciseVector mMax{1.0, 1.0, 0.0};
    QVSmartReference<QVPlanetEntityNode> mrChildren[QV_CHILD_COUNT];
    bool mHasChildren = false;
    QVSmartReference<QVPlanetDef> mrPlanetDef;
    QVBoundingSphere mBounds;
};
