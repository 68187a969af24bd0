#pragma once

#include "entities/QVObject.h"
#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "planets/QVFlattenLocation.h"
#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/terrain/QVTerrainNeighbor.h"
#include "planets/terrain/QVTerrainPositions.h"
#include "planets/terrain/QVTerrainSample.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/geometry/QVVertex.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"

#include <climits>
#include <cstdint>
#include <memory>

class QVGenerationContext;
class QVHeightfieldCell;
class QVPlanetGen;
class QVTerrainManager;

// One node of a planet face's terrain quadtree: a square [u0, u1] x [v0, v1] of face
// coordinates on one cube face. A leaf owns a grid of vertices made from a heightfield that the
// render side fills; a subdivided node has four quadrant children (0 lower-left, 1 lower-right,
// 2 upper-left, 3 upper-right). Neighbour links cross faces with a rotation and always name a
// node of the same depth or one coarser, or a stub standing in for half of a coarser node.
//
// Generation thread only: nodes are created, linked, split, merged, generated and destroyed
// there and take no lock. Other threads see them only through the heightfields, geometries,
// positions and physics bodies handed over in messages.
//
// The work is split over files by concern: QVTerrainNode.cpp (life, links, rectangle),
// QVTerrainNodeLOD.cpp (level of detail, split and merge, stubs), QVTerrainNodeWork.cpp (work
// collection, physics choice, bounds, flatten locations), QVTerrainNodeGeometry.cpp (the ten
// generation stages), QVTerrainNodePhysics.cpp (physics body), QVTerrainNodeSeams.cpp
// (stitching) and QVTerrainNodeSampling.cpp (surface queries).
class QVTerrainNode : public QVObject
{
public:
    static constexpr int32_t QV_LEVEL_NONE = INT_MIN;
    static constexpr int32_t QV_STAGE_IDLE = 10;
    static constexpr int32_t QV_QUADRANT_NONE = 4;
    static constexpr int32_t QV_FACE_NONE = 6;

    QVTerrainNode();
    ~QVTerrainNode() override;

    // --- QVObject ---
    // Leaves the terrain manager's depth list, then deletes the node.
    void OnLastRelease() override;
    // The detail check of an altitude update: may set the manager's dirty flag and the own
    // level; then the QVObject pass.
    void UpdateTransformsAndBounds() override;
    // Grows the sphere by the four rectangle corners at planet radius.
    void UpdateBounds() override;
    QVTerrainNode* AsTerrainNode() override { return this; }
    bool IsTerrainNode() const override { return true; }
    // Nothing: the render collection never enters a terrain tree (the leaves' geometries reach
    // the planet's view by message).
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;

    // --- the quadtree (own virtual operations; a stub overrides some) ---
    // Registers with the terrain manager and computes the own level.
    virtual void Init();
    // Pass 0 split or merge, 1 link children, 2 propagate the neighbours' level; true when
    // something changed that needs another round.
    virtual bool UpdateLOD(int32_t inPass);
    virtual void RemoveStubs();
    // max(own level, neighbour level).
    virtual int32_t GetLODLevel() const;
    virtual void SetNeighbor(int32_t inSide, QVTerrainNode* inNode, int32_t inRotation);
    virtual void RemoveNeighbor(QVTerrainNode* inNode);
    virtual bool NeedsPhysics();

    // --- seams and sampling (own virtual operations) ---
    virtual int32_t GetPriority();
    virtual int32_t GetMaxPriority();
    // Forwards to the heightfield's notification, which has no effect.
    virtual void NotifyHeightfield(int32_t inA, int32_t inB, float inC);
    // Bilinear height at a normalised point (a along u, b along v, both 0..1 over the node).
    virtual float GetHeightAt(float inA, float inB);
    virtual float GetGridHeight(int32_t inX, int32_t inY);
    virtual QVHeightfieldCell* GetCell(int32_t inX, int32_t inY);
    virtual float GetNeighborHeight(int32_t inSide, int32_t inX, int32_t inY);
    virtual QVTerrainSample GetSurfaceSample(float inA, float inB);
    virtual QVTerrainSample GetGridSample(int32_t inX, int32_t inY);

    // --- set-up (planet generator, split) ---
    void SetPlanet(QVPlanetDef* inDef, QVPlanetGen* inPlanetGen);
    void SetFace(int32_t inFace) { mFace = inFace; }
    void SetDepth(int32_t inDepth) { mDepth = inDepth; }
    // Stores the quadrant, computes the rectangle from the parent and the rounded origin.
    void SetQuadrant(int32_t inQuadrant);
    // Links six face roots (index = face) with the neighbours and rotations of the cube.
    static void LinkFaceRoots(QVTerrainNode* const (&inRoots)[6]);
    // Quadrant inQuadrant of a node seen from a neighbour whose frame is inRotation quarter
    // turns away: (x, y) turned once is (y, 1 - x).
    static int32_t RotateQuadrant(int32_t inQuadrant, int32_t inRotation);

    // --- level of detail (QVTerrainNodeLOD.cpp) ---
    int32_t ComputeLODLevel() const;
    void SetOwnLODLevel(int32_t inLevel) { mOwnLODLevel = inLevel; }
    void SetNeighborLODLevel(int32_t inLevel) { mNeighborLODLevel = inLevel; }
    int32_t GetOwnLODLevel() const { return mOwnLODLevel; }
    int32_t GetNeighborLODLevel() const { return mNeighborLODLevel; }
    bool ShouldHaveChildren() const;
    bool HasChildren() const { return mHasChildren; }
    bool IsMarkedForRemoval() const { return mMarkedForRemoval; }
    void MarkForRemoval(bool inMark);
    void RemoveMarked();
    void CreateStubNeighbors();
    bool FinishLODUpdate();
    // The planet's terrain is shown in detail: current planet below HiDetailAltitude.
    bool IsTerrainActive() const;

    // --- work and bounds (QVTerrainNodeWork.cpp) ---
    void CollectWork();
    bool IsCoveredByPhysics();
    void DistributeFlattenLocations(const QVArray<QVFlattenLocation>& inLocations, int32_t inFirst);

    // --- geometry (QVTerrainNodeGeometry.cpp) and physics (QVTerrainNodePhysics.cpp) ---
    void StepGeneration(int32_t inStage);
    void ResetGeneration(int32_t inStage);
    bool BuildPhysics();
    void SetGeometry(QVTerrainGeometry* inGeometry);
    void SetPhysics(QVPhysicsTerrain* inPhysics);
    // Stage 0 of a heightmap request, also used by the terrain manager's RequestHeightmaps:
    // the new heightfield is posted and the vertices, positions and face normals dropped.
    void RequestHeightmapOfLevel(int32_t inLevel);

    // --- surface queries (QVTerrainNodeSampling.cpp) ---
    QVTerrainSample GetNeighborSurfacePoint(int32_t inSide, float inA, float inB);
    void RotateToNeighbor(int32_t inSide, float& ioA, float& ioB) const;
    float GetHeightAtFacePoint(double inU, double inV);

    // --- place ---
    double GetViewerDistance(const QVPreciseVector& inPosition) const;
    QVPreciseVector GetCentre() const;
    QVPreciseVector GetCornerPoint() const;
    QVPreciseVector GetCornerPosition() const;
    const QVPreciseVector& GetOrigin() const { return mOrigin; }

    // --- state ---
    QVPlanetDef* GetPlanetDef() const { return mrPlanetDef.Get(); }
    QVPlanetGen* GetPlanetGen() const { return mpPlanetGen; }
    int32_t GetQuadrant() const { return mQuadrant; }
    int32_t GetFace() const { return mFace; }
    int32_t GetDepth() const { return mDepth; }
    double GetU0() const { return mRect[0]; }
    double GetV0() const { return mRect[1]; }
    double GetU1() const { return mRect[2]; }
    double GetV1() const { return mRect[3]; }
    double GetMaxRadius() const { return mMaxRadius; }
    const QVTerrainNeighbor& GetNeighbor(int32_t inSide) const { return mNeighbors[inSide]; }
    QVTerrainNode* GetChildNode(int32_t inQuadrant) const;
    QVTerrainGeometry* GetTerrainGeometry() const { return mrGeometry.Get(); }
    int32_t GetGeometryLODLevel() const { return mGeometryLODLevel; }
    void SetGeometryLODLevel(int32_t inLevel) { mGeometryLODLevel = inLevel; }
    int32_t GetGenerationStage() const { return mGenerationStage; }
    QVHeightfieldRender* GetHeightfield() const { return mrHeightfield.Get(); }
    QVHeightfieldRender* GetPhysicsHeightfield() const { return mrPhysicsHeightfield.Get(); }
    QVPhysicsTerrain* GetPhysics() const { return mrPhysics.Get(); }
    QVTerrainPositions* GetPositions() const { return mrPositions.Get(); }
    const QVArray<QVVertex>& GetVertices() const { return mVertices; }
    // Vertices per row of the grid (n); 0 before the first build.
    int32_t GetRowWidth() const { return mRowWidth; }
    const QVVertex& GetVertex(int32_t inX, int32_t inY) const { return mVertices[inY * mRowWidth + inX]; }
    QVVertex& GetVertex(int32_t inX, int32_t inY) { return mVertices[inY * mRowWidth + inX]; }
    const QVArray<QVFlattenLocation>& GetFlattenLocations() const { return mFlattenLocations; }
    int32_t GetDrawnNumber() const { return mDrawnNumber; }

    // --- what the node reaches through its planet generator ---
    QVGenerationContext* GetGeneration() const;
    QVTerrainManager* GetTerrainManager() const;

protected:
    // Pass 0: split (true) or merge (false).
    bool SplitOrMerge();
    // Pass 1: links of the children to each other and to the neighbours' children.
    void LinkChildren();
    // Pass 2: raises the neighbour level; true when GetLODLevel changed.
    bool PropagateLODLevel();
    // The rectangle of the quadrant from the parent's (unchanged without a terrain parent).
    void ComputeRect();
    // Clears the four links, then has each former neighbour forget this node.
    void UnlinkNeighbors();
    // Heightfield handling of stage 0, 1 and physics.
    void RequestHeightmap();
    // Stage 1; false when it must be retried (heightfield or flatten height not there yet).
    bool BuildVertices();
    // Looks up the target heights of unresolved flatten locations, then flattens the heightfield
    // with the resolved ones; false while one is missing. A height that has not arrived within
    // sFlattenHeightWaitSeconds of the first miss is reported and the build goes on
    // without that location.
    bool ResolveFlattenLocations(QVHeightfieldRender* ioHeightfield);
    // Posts a heightmap request of the node's rectangle for the heightfield to the render context.
    void PostHeightmapRequest(QVHeightfieldRender* inHeightfield);
    void ComputeFaceNormals();
    void ComputeInteriorNormals();
    void AssignTerrainIndices();
    void BuildGeometry();
    void PostHeights();
    // Drops the vertex grid, the positions and the face normals.
    void ClearVertices();
    // Seam stages.
    void StitchEdges();
    void StitchCorners();
    void ComputeEdgeNormals();
    QVVector ComputeVertexNormal(int32_t inX, int32_t inY);
    void StitchEdgeNormals();
    void StitchCornerNormals();

    QVSmartReference<QVPlanetDef> mrPlanetDef;
    QVPlanetGen* mpPlanetGen = nullptr;
    int32_t mQuadrant = QV_QUADRANT_NONE;
    int32_t mFace = QV_FACE_NONE;
    QVPreciseVector mOrigin;
    bool mHasChildren = false;
    // Split during the detail update that is running: the node keeps its geometry until the
    // update finishes, so a merge later in the same update finds it still there.
    bool mSplitInUpdate = false;
    int32_t mDepth = 0;
    int32_t mOwnLODLevel = QV_LEVEL_NONE;
    int32_t mNeighborLODLevel = QV_LEVEL_NONE;
    double mRect[4] = {-1.0, -1.0, 1.0, 1.0};
    double mMaxRadius = 0.0;
    QVSmartReference<QVTerrainGeometry> mrGeometry;
    int32_t mGeometryLODLevel = QV_LEVEL_NONE;
    bool mMarkedForRemoval = false;
    QVTerrainNeighbor mNeighbors[QV_TERRAIN_SIDE_COUNT];
    int32_t mDrawnNumber = 0;
    int32_t mGenerationStage = QV_STAGE_IDLE;
    QVSmartReference<QVHeightfieldRender> mrHeightfield;
    QVSmartReference<QVHeightfieldRender> mrPhysicsHeightfield;
    QVArray<QVVertex> mVertices;
    int32_t mRowWidth = 0;
    // Two triangle normals per cell (row r, columns 2c and 2c + 1), 2m x 2m; null until made.
    std::unique_ptr<QVVector[]> mpFaceNormals;
    QVSmartReference<QVPhysicsTerrain> mrPhysics;
    QVSmartReference<QVTerrainPositions> mrPositions;
    QVArray<QVFlattenLocation> mFlattenLocations{1};
    // Steady-clock seconds of the first missing flatten height of this build; negative when the
    // node is not waiting for one.
    double mFlattenWaitStart = -1.0;
    // The wait ran out: missing flatten heights are skipped until the next heightmap request.
    bool mSkipMissingFlattenHeights = false;

public:
    // How long a build waits for a flatten height before it goes on without it (tests lower it).
    static inline double sFlattenHeightWaitSeconds = 10.0;
};
