#pragma once

// A small planet's terrain leaves linked by hand, generated stage by stage on the test thread as
// the terrain manager steps them, with heights from an analytic function of the surface point
// filled straight into the heightfields the leaves request (the render side's part). The
// generation context has no thread; its gameplay and render sides are recording contexts whose
// inboxes the tests read.

#include "QVGenerationTestFixture.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/QVPlanetGen.h"
#include "planets/terrain/QVTerrainNode.h"
#include "planets/terrain/QVTerrainStub.h"

#include <functional>
#include <memory>
#include <vector>

// A leaf placed directly: rectangle, face, depth, quadrant, level and the rounded origin of its
// (u0, v0) corner at planet radius.
class QVTestTerrainLeaf : public QVTerrainNode
{
public:
    void Place(int32_t inFace, double inU0, double inV0, double inU1, double inV1, int32_t inDepth,
               int32_t inQuadrant, int32_t inLevel);
    void AddFlattenLocation(const QVFlattenLocation& inLocation) { mFlattenLocations.Add(inLocation); }
    // Makes inChildren (quadrant order) the node's quadtree children, as a split does: the
    // surface queries of a subdivided node reach them through GetChildNode.
    void Subdivide(const std::vector<QVTestTerrainLeaf*>& inChildren);
};

class QVTerrainLeafSet : public ::testing::Test
{
protected:
    QVTerrainLeafSet();
    ~QVTerrainLeafSet() override;

    // The terrain height of a unit-sphere direction (world units above the radius).
    static double Height(const QVPreciseVector& inDirection);

    QVTestTerrainLeaf* AddLeaf(int32_t inFace, double inU0, double inV0, double inU1, double inV1, int32_t inDepth,
                               int32_t inQuadrant, int32_t inLevel);
    // Every leaf of depth inDepth on all six faces, each linked to its four neighbours (across
    // the cube edges with the rotations of the face root table), at level inLevel.
    void BuildUniformCube(int32_t inDepth, int32_t inLevel);
    // The leaf of a uniform cube at cell (column, row) of a face.
    QVTestTerrainLeaf* CubeLeaf(int32_t inFace, int32_t inColumn, int32_t inRow) const;
    // Splits a leaf of the uniform cube into four leaves one depth finer at level inLevel: the
    // siblings are linked to each other, the outer sides to terrain stubs of the coarser
    // neighbours (which hang under those neighbours, as the quadtree makes them).
    std::vector<QVTestTerrainLeaf*> SubdivideCubeLeaf(int32_t inFace, int32_t inColumn, int32_t inRow, int32_t inLevel);

    // The render side: fills every heightfield requested so far with the analytic heights and
    // returns how many requests it served.
    int32_t ServeHeightmaps();
    // Fills the heightfield of one heightmap request.
    static void FillRequest(const QVMessage& inRequest);
    // Stages inFirst..inLast over all the listed leaves, each stage over all before the next;
    // after stage 0 the heightmaps are served. From stage 0 every leaf is reset to 0 first.
    void RunStages(int32_t inFirst = 0, int32_t inLast = 9);
    // The generation context's render outbox handed to the render recorder.
    void FlushRenderOutbox();
    // Messages of the type now in the inbox of the context (the caller releases them).
    std::vector<QVMessage*> TakeMessages(QVContext& ioContext, QVEnum inType);
    static void ReleaseAll(std::vector<QVMessage*>& ioMessages);

    std::vector<QVTerrainNode*> Leaves() const;

    QVReportRecorder mReports;
    QVContextBlock mSavedBlock;
    QVRecordingContext mGameplay{QVContext::QV_KIND_GAMEPLAY};
    QVRecordingContext mRender{QVContext::QV_KIND_RENDER};
    QVGenerationContext mGeneration;
    QVRecordingHost* mpHost = nullptr;
    QVSmartReference<QVPlanetDef> mrDef;
    QVSmartReference<QVPlanetGen> mrPlanet;
    std::vector<QVSmartReference<QVTestTerrainLeaf>> mLeaves;
    std::vector<QVSmartReference<QVTerrainNode>> mHelpers;
    int32_t mCubeDepth = 0;
    std::vector<QVTestTerrainLeaf*> mCube;
    double mSavedWait = 0.0;
};
