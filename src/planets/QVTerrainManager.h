#pragma once

#include <cstdint>

class QVPlanetGen;
class QVScriptVar;

// The terrain work of the generation context: splits and merges terrain nodes and steps their
// geometry, one stage per frame, while its dirty flag says the terrain needs another pass.
// Lives on the generation thread.
//
// The node quadtree is not built yet: this manager has no nodes, so Update ends its pass at
// once (stage 6) and the generation stages go on. The terrain implementation overrides the
// virtual steps; ForgetPlanet is where it drops every node of a planet from its work lists.
class QVTerrainManager
{
public:
    // The stage at which a pass is over.
    static constexpr int32_t QV_STAGE_DONE = 6;

    QVTerrainManager() = default;
    virtual ~QVTerrainManager() = default;
    QVTerrainManager(const QVTerrainManager&) = delete;
    QVTerrainManager& operator=(const QVTerrainManager&) = delete;

    // One step of the pass.
    virtual void Update() { mStage = QV_STAGE_DONE; }
    // Ends the pass: the work lists are emptied, the stage and the dirty flag cleared.
    virtual void Finish()
    {
        mStage = 0;
        mDirty = false;
    }
    // Back to the state after construction (context reset).
    virtual void Reset()
    {
        mStage = 0;
        mDirty = false;
    }
    // The planet is being released: nothing may keep pointing at it or its nodes.
    virtual void ForgetPlanet(QVPlanetGen* inPlanet) { (void)inPlanet; }
    // Reads the terrain level-of-detail options from the context's "Options" table.
    virtual void RefreshLODOptions(const QVScriptVar& inOptions) { (void)inOptions; }

    int32_t GetStage() const { return mStage; }
    bool IsDirty() const { return mDirty; }
    void SetDirty(bool inDirty) { mDirty = inDirty; }

protected:
    int32_t mStage = 0;
    bool mDirty = false;
};
