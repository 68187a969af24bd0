#pragma once

#include "runtime/containers/QVArray.h"

#include <cstdint>

class QVGenerationContext;
class QVPlanetGen;
class QVScriptVar;
class QVTerrainNode;

// Schedules the terrain work of the generation context for all planets: it knows every
// terrain node by depth, runs the level-of-detail update over all of them, collects which
// leaves need geometry and which nodes need physics, and advances the geometry one stage per
// frame and the physics one body per frame, so that one pass spreads over many frames.
// Generation thread only.
//
// The node lists and the detail update over all nodes are in QVTerrainManagerNodes.cpp; the pass,
// the geometry stepping and the physics choice in QVTerrainManager.cpp.
//
// The pass steps (Update, Finish, Reset) are virtual so that tests of the generation stages can
// record them; the game runs this class as it is.
class QVTerrainManager
{
public:
    // Stages of a pass; at QV_STAGE_DONE the pass is over and waits for Finish.
    static constexpr int32_t QV_STAGE_DONE = 6;
    static constexpr int32_t QV_DEPTH_COUNT = 30;
    // The restart sub-stage that means none.
    static constexpr int32_t QV_NO_RESTART = 10;
    // Profile sections of the pass: stages 0 to 3, the geometry sub-stages (from
    // QV_PROFILE_GEOMETRY_FIRST, see GetProfileSectionOfSubStage), stage 5, the idle frame and
    // stage 6.
    static constexpr int32_t QV_PROFILE_PASS_START = 54;
    static constexpr int32_t QV_PROFILE_LOD = 55;
    static constexpr int32_t QV_PROFILE_COLLECT = 56;
    static constexpr int32_t QV_PROFILE_HEIGHTMAPS = 57;
    static constexpr int32_t QV_PROFILE_GEOMETRY_FIRST = 58;
    static constexpr int32_t QV_PROFILE_PHYSICS = 67;
    static constexpr int32_t QV_PROFILE_IDLE = 68;
    static constexpr int32_t QV_PROFILE_DONE = 69;

    explicit QVTerrainManager(QVGenerationContext* inGeneration = nullptr);
    virtual ~QVTerrainManager();
    QVTerrainManager(const QVTerrainManager&) = delete;
    QVTerrainManager& operator=(const QVTerrainManager&) = delete;

    void SetGeneration(QVGenerationContext* inGeneration) { mpGeneration = inGeneration; }
    QVGenerationContext* GetGeneration() const { return mpGeneration; }

    // One step of the pass (dirty) or the idle work (clean).
    virtual void Update();
    // Ends the pass: its duration published, dirty cleared, stage 0.
    virtual void Finish();
    // Counters, stages and every list emptied; the dirty flag stays.
    virtual void Reset();
    // The planet is being released: its nodes leave the work lists.
    virtual void ForgetPlanet(QVPlanetGen* inPlanet);
    // Reads the terrain level-of-detail options from the context's "Options" table.
    virtual void RefreshLODOptions(const QVScriptVar& inOptions);

    // --- called by the nodes ---
    void AddNodeAtDepth(QVTerrainNode* inNode);
    void RemoveNodeAtDepth(QVTerrainNode* inNode);
    void AddGeometryNode(QVTerrainNode* inNode);
    void AddPhysicsNode(QVTerrainNode* inNode);
    // A pending geometry or physics piece completed: its count goes down (not below 0) and the
    // progress goes to the gameplay context.
    void OnGeometryCompleted();
    void OnPhysicsCompleted();
    void SetRestartStage(int32_t inStage) { mRestartSubStage = inStage; }
    int32_t GetRestartStage() const { return mRestartSubStage; }

    // --- the pass's parts (public for tests and the benchmark) ---
    void UpdateLevelOfDetail();
    void CollectWork();
    void RequestHeightmaps();
    void StepGeometry();
    void BuildNearestPhysics();
    void BuildAllPhysics();
    void ReportGenerationTime();
    // The profile section of a geometry sub-stage: 58 to 63 for 0 to 5, 63 also for 6, 64 to
    // 66 for 7 to 9.
    static int32_t GetProfileSectionOfSubStage(int32_t inSubStage);
    // The physics choice: a candidate without a body replaces the chosen one when it is
    // shallower or nearer (either alone is enough).
    static bool ReplacesPhysicsChoice(int32_t inDepth, double inDistance, int32_t inChosenDepth,
                                      double inChosenDistance)
    {
        return inDepth < inChosenDepth || inDistance < inChosenDistance;
    }

    // --- state ---
    int32_t GetStage() const { return mStage; }
    bool IsDirty() const { return mDirty; }
    void SetDirty(bool inDirty) { mDirty = inDirty; }
    int32_t GetGeometrySubStage() const { return mGeometrySubStage; }
    double GetGenerationMilliseconds() const { return mGenerationMilliseconds; }
    int32_t GetLODPassCount() const { return mLODPassCount; }
    int32_t GetPendingGeometry() const { return mPendingGeometry; }
    int32_t GetPendingPhysics() const { return mPendingPhysics; }
    int32_t GetTotalPending() const { return mTotalPending; }
    int32_t GetPhysicsReadyCount() const { return mPhysicsReadyCount; }
    const QVArray<QVTerrainNode*>& GetNodesAtDepth(int32_t inDepth) const { return mNodesByDepth[inDepth]; }
    const QVArray<QVTerrainNode*>& GetGeometryList() const { return mGeometryList; }
    const QVArray<QVTerrainNode*>& GetPhysicsList() const { return mPhysicsList; }

protected:
    int32_t mStage = 0;
    bool mDirty = true;

private:
    void OpenProfileSection(int32_t inSection);
    // The generation context wants the terrain recreated or the game shuts down: no node work.
    bool IsWorkStopped() const;
    // The remaining and total pending pieces to the gameplay context.
    void SendProgress();

    QVGenerationContext* mpGeneration = nullptr;
    double mGenerationMilliseconds = 0.0;
    QVArray<QVTerrainNode*> mNodesByDepth[QV_DEPTH_COUNT];
    int32_t mGeometrySubStage = 0;
    int32_t mRestartSubStage = QV_NO_RESTART;
    QVArray<QVTerrainNode*> mGeometryList{10};
    QVArray<QVTerrainNode*> mPhysicsList{10};
    int32_t mPhysicsReadyCount = 0;
    int64_t mPassStart = 0;
    int32_t mLODPassCount = 0;
    int32_t mPendingGeometry = 0;
    int32_t mPendingPhysics = 0;
    int32_t mTotalPending = 0;
};
