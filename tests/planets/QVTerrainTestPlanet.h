#pragma once

// A small planet for terrain tests: a generation context run on the test thread (no threads of
// its own), with a sink for the gameplay and render sides, one planet generator made current
// through the context's own planet stages, and the six face roots made, linked, hung under a
// terrain root object and registered with the context's real terrain manager. The test moves
// the player and runs the terrain manager's parts directly.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVPlanetGen.h"
#include "planets/terrain/QVTerrainLODOptions.h"
#include "planets/terrain/QVTerrainNode.h"
#include "runtime/context/QVContextBlock.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A context that takes every message and drops it (the gameplay and render sides).
class QVTerrainTestSink : public QVContext
{
public:
    explicit QVTerrainTestSink(int32_t inKind) : QVContext(inKind) { SetLimitFrameRate(false); }
    ~QVTerrainTestSink() override { StopThread(); }
    const char* GetName() const override { return "Sink"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override
    {
        (void)inMessage;
        return true;
    }
};

// Hands the generation context the player positions the test sets.
class QVTerrainTestHost : public QVGenerationHost
{
public:
    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override
    {
        outPositions = mPositions;
    }
    void GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird) override
    {
        outFirst = outSecond = outThird = 0;
    }
    bool IsShuttingDown() override { return false; }

    std::map<QVID, QVPlayerPlanetPosition> mPositions;
};

// The planet generator of the tests: Setup makes the six linked face roots under a terrain
// root object, as the game's generator does; the altitude is what the test sets (the height
// above the radius, terrain heights being left out). The altitude update runs the trees'
// detail check, which asks the terrain manager for a pass when a leaf's level moves.
class QVTerrainTestPlanetGen : public QVPlanetGen
{
public:
    explicit QVTerrainTestPlanetGen(QVGenerationContext* inGeneration) : QVPlanetGen(inGeneration) {}
    void Setup() override;
    void UpdateAltitude() override;
    void SetTestAltitude(double inAltitude) { SetAltitude(inAltitude); }

    QVObject* GetTerrainRoot() const { return mrTerrainRoot.Get(); }
    QVTerrainNode* GetRoot(int32_t inFace) const { return mrRoots[inFace].Get(); }

private:
    QVSmartReference<QVObject> mrTerrainRoot;
    QVSmartReference<QVTerrainNode> mrRoots[6];
};

class QVTerrainTestPlanet
{
public:
    static constexpr uint32_t QV_PLANET_ID = 501;

    // A planet of the radius (which gives the depth with the default leaf cell size of 200:
    // 300 gives 1, 1000 gives 2, 2000 gives 3, 4000 gives 4) below HiDetailAltitude.
    explicit QVTerrainTestPlanet(double inRadius, float inHiDetailAltitude = 3000.0f);
    ~QVTerrainTestPlanet();
    QVTerrainTestPlanet(const QVTerrainTestPlanet&) = delete;
    QVTerrainTestPlanet& operator=(const QVTerrainTestPlanet&) = delete;

    QVGenerationContext& GetGeneration() { return mGeneration; }
    QVTerrainManager& GetManager() { return mGeneration.GetTerrainManager(); }
    // The gameplay and render sides: sinks whose inboxes keep what was posted to them until a
    // test takes it or DropSideMessages drops it.
    QVContext& GetGameplaySide() { return mGameplay; }
    QVContext& GetRenderSide() { return mRender; }
    // Hands the generation context's outbox to the sides and drops everything they hold.
    void DropSideMessages();
    QVTerrainTestPlanetGen* GetPlanet() const { return mpPlanet; }
    QVPlanetDef* GetDef() const { return mpPlanet->GetPlanetDef(); }
    QVTerrainNode* GetRoot(int32_t inFace) const { return mpPlanet->GetRoot(inFace); }
    double GetRadius() const { return GetDef()->GetRadius(); }

    // The player at the position with the predicted position (planet frame); the altitude is
    // the distance above the radius. The host reports the same positions to the generation
    // context's stages.
    void MovePlayer(const QVPreciseVector& inPosition, const QVPreciseVector& inPredicted);
    void MovePlayer(const QVPreciseVector& inPosition) { MovePlayer(inPosition, inPosition); }
    // The player inAltitude above the surface point of face coordinates (u, v).
    void MovePlayerOver(int32_t inFace, double inU, double inV, double inAltitude);
    // The terrain manager's level-of-detail update.
    void UpdateLOD() { GetManager().UpdateLevelOfDetail(); }
    // Removes the planet from the context (its nodes are released).
    void ReleasePlanet();

    // Every terrain node of the six trees (stubs left out), depth first from the roots.
    std::vector<QVTerrainNode*> GetNodes() const;
    std::vector<QVTerrainNode*> GetLeaves() const;
    // The leaf whose rectangle holds the surface point under the position.
    QVTerrainNode* FindLeafUnder(const QVPreciseVector& inPosition) const;
    // What a detail update must leave, one text per fault: every tree node registered at its
    // depth and nothing else registered; subdivided nodes with their four quadrant children;
    // HasChildren as ShouldHaveChildren; every leaf with four neighbours, each a node of its
    // depth that links back with the inverse rotation along the same edge (and whose children
    // along that edge are leaves), or a stub owned by the leaf standing for the half of the
    // parent's coarser leaf neighbour that touches the edge.
    std::vector<std::string> CheckQuadtree();
    // Face, depth and corner of every node, sorted: equal for equal trees.
    std::vector<std::string> GetShape() const;

    QVReportRecorder mReports;

private:
    // The context's scripts are read from a copy of the game's in a folder of its own.
    QVTempFolder mFolder;
    std::unique_ptr<QVScopedCurrentPath> mpWorkingFolder;
    QVContextBlock mSavedBlock;
    QVTerrainLODOptions mSavedOptions;
    QVTerrainTestSink mGameplay{QVContext::QV_KIND_GAMEPLAY};
    QVTerrainTestSink mRender{QVContext::QV_KIND_RENDER};
    QVGenerationContext mGeneration;
    QVTerrainTestHost* mpHost = nullptr;
    QVTerrainTestPlanetGen* mpPlanet = nullptr;
};
