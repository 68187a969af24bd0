#pragma once

#include "planets/QVPlanetDef.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cfloat>
#include <cstdint>
#include <unordered_map>

// The generation side of one planet: its definition, the player's position relative to it,
// the flatten locations and location heights applied to its terrain, and the terrain work
// (six terrain roots, altitude, diffuse maps). Lives on the generation thread.
//
// The terrain work itself belongs to the planet generator proper; until it exists Setup,
// UpdateAltitude and UpdateDiffuseMaps do nothing, and a subclass (or a test's recording fake)
// overrides them. The state the generation context reads and writes is kept here.
class QVPlanetGen : public QVRefObject
{
public:
    // One flattening of the terrain around an entity (see QVTerrainFilterRequest).
    struct FlattenLocation
    {
        QVID mSourceID = QVID::None();
        float mInnerRadius = 0.0f;
        float mOuterRadius = 0.0f;
        QVPreciseVector mFacePosition;
        int32_t mFace = 0;
    };

    QVPlanetGen();
    ~QVPlanetGen() override;

    QVID GetID() const { return mID; }
    void SetID(QVID inID) { mID = inID; }
    QVID GetSceneID() const { return mSceneID; }
    void SetSceneID(QVID inID) { mSceneID = inID; }
    // The definition is this context's own copy; the planet keeps a reference.
    void SetPlanetDef(QVPlanetDef* inDef) { mpPlanetDef = inDef; }
    QVPlanetDef* GetPlanetDef() const { return mpPlanetDef.Get(); }

    // The player's position and predicted position in the planet's frame (FLT_MAX without).
    void SetPlayerPositions(const QVPreciseVector& inPosition, const QVPreciseVector& inPredicted)
    {
        mPlayerPosition = inPosition;
        mPredictedPlayerPosition = inPredicted;
    }
    const QVPreciseVector& GetPlayerPosition() const { return mPlayerPosition; }
    const QVPreciseVector& GetPredictedPlayerPosition() const { return mPredictedPlayerPosition; }

    // Terrain height of each location (world units above the radius), by location QVID.
    std::unordered_map<QVID, float>& GetLocationHeights() { return mLocationHeights; }
    const QVArray<FlattenLocation>& GetFlattenLocations() const { return mFlattenLocations; }

    // Makes the planet's terrain roots; runs once when the planet becomes active.
    virtual void Setup() {}
    // Recomputes the player's altitude and the detail it asks for, once per pass.
    virtual void UpdateAltitude() {}
    // Asks the render side for the planet's diffuse maps again.
    virtual void UpdateDiffuseMaps() {}
    // Flattens the terrain around the source entity: one record per filter received (the face
    // roots, once they exist, get the new records).
    virtual void AddTerrainFilter(QVID inSourceID, float inInnerRadius, float inOuterRadius,
                                  const QVPreciseVector& inFacePosition, int32_t inFace);

private:
    QVID mID = QVID::None();
    QVID mSceneID = QVID::None();
    QVSmartReference<QVPlanetDef> mpPlanetDef;
    QVPreciseVector mPlayerPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    QVPreciseVector mPredictedPlayerPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    std::unordered_map<QVID, float> mLocationHeights;
    QVArray<FlattenLocation> mFlattenLocations;
};
