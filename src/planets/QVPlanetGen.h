#pragma once

#include "content/records/QVDataPlanetTerrains.h"
#include "planets/QVFlattenLocation.h"
#include "content/planets/QVPlanetDef.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cfloat>
#include <cstdint>
#include <unordered_map>

class QVAtmosphereNode;
class QVGenerationContext;
class QVGeometry;
class QVMessage;
class QVObject;
class QVTerrainNode;

// The generation side of one planet of the player's scene: its definition and terrain set,
// the player's position and altitude relative to it, and the scene objects built for it (a
// root, the six face quadtree roots, the basic sphere seen from afar, the atmosphere patches).
// From the altitude it decides which of these exist and tells the render context to attach or
// detach them and to make or destroy the planet's diffuse maps. It also keeps the flatten
// locations and location heights that flatten the terrain under objects on the surface.
// Generation thread only.
//
// Setup, UpdateAltitude, UpdateDiffuseMaps and AddTerrainFilter are virtual so that tests of the
// generation stages can record them; the game runs this class as it is.
class QVPlanetGen : public QVRefObject
{
public:
    explicit QVPlanetGen(QVGenerationContext* inGeneration = nullptr);
    ~QVPlanetGen() override;

    QVGenerationContext* GetGeneration() const { return mpGeneration; }
    void SetGeneration(QVGenerationContext* inGeneration) { mpGeneration = inGeneration; }

    QVID GetID() const { return mID; }
    QVID GetName() const { return mID; }
    void SetID(QVID inID) { mID = inID; }
    QVID GetSceneID() const { return mSceneID; }
    void SetSceneID(QVID inID) { mSceneID = inID; }
    // Stores the definition (this context's own copy) and copies the terrain set it names.
    void SetPlanetDef(QVPlanetDef* inDef);
    QVPlanetDef* GetPlanetDef() const { return mpPlanetDef.Get(); }
    const QVDataPlanetTerrains& GetPlanetTerrains() const { return mPlanetTerrains; }

    // The player's position and predicted position in the planet's frame (FLT_MAX without).
    void SetPlayerPositions(const QVPreciseVector& inPosition, const QVPreciseVector& inPredicted)
    {
        mPlayerPosition = inPosition;
        mPredictedPlayerPosition = inPredicted;
    }
    const QVPreciseVector& GetPlayerPosition() const { return mPlayerPosition; }
    const QVPreciseVector& GetPredictedPlayerPosition() const { return mPredictedPlayerPosition; }
    double GetAltitude() const { return mAltitude; }
    bool IsDetailed() const { return mDetailed; }

    // Terrain height of each location (world units above the radius), by location QVID.
    std::unordered_map<QVID, float>& GetLocationHeights() { return mLocationHeights; }
    const QVArray<QVFlattenLocation>& GetFlattenLocations() const { return mFlattenLocations; }

    // Builds the root, the face roots (not for a star) and the atmosphere of a star.
    virtual void Setup();
    // The player's altitude over the terrain, then the basic sphere, atmosphere and diffuse
    // maps brought in line with it.
    virtual void UpdateAltitude();
    // Makes (detailed) or destroys the six diffuse maps on the render side.
    virtual void UpdateDiffuseMaps();
    // Appends a flatten location and hands it to the face roots once they exist.
    virtual void AddTerrainFilter(QVID inSourceID, float inInnerRadius, float inOuterRadius,
                                  const QVPreciseVector& inFacePosition, int32_t inFace);

    // False for a star, or for the current planet below HiDetailAltitude.
    bool UsesBasicSphere() const;
    // The terrain height under a planet-frame position (0 without face roots).
    float GetTerrainHeight(const QVPreciseVector& inPosition) const;
    void UpdateAtmosphere();
    void UpdateBasicSphere(bool inWanted);
    // This planet is the generation context's current planet.
    bool IsCurrent() const;

    QVObject* GetRootObject() const { return mrRootObject.Get(); }
    QVTerrainNode* GetFaceRoot(int32_t inFace) const { return mrFaceRoots[inFace].Get(); }
    QVGeometry* GetBasicSphere() const { return mrBasicSphere.Get(); }
    QVObject* GetAtmosphereRoot() const { return mrAtmosphereRoot.Get(); }
    QVAtmosphereNode* GetAtmosphereNode(int32_t inFace) const { return mrAtmosphereNodes[inFace].Get(); }

    // Releases the process-wide unit sphere (game shut-down).
    static void ReleaseSharedSphere();

protected:
    // The altitude as UpdateAltitude finds it (planets of tests set it directly).
    void SetAltitude(double inAltitude) { mAltitude = inAltitude; }

private:
    bool IsStar() const;
    // The current planet with the player below HiDetailAltitude.
    bool IsBelowHiDetail() const;
    // Into the render context's inbox (released when there is none).
    void PostToRender(QVMessage* inMessage) const;
    // A message of (scene, planet, object) to the render context.
    void PostFeature(QVEnum inType, QVObject* inObject) const;
    // The geometry's GPU buffers, when the render context has a renderer.
    void PrepareGeometry(QVGeometry& ioGeometry) const;

    QVGenerationContext* mpGeneration = nullptr;
    QVID mID = QVID::None();
    QVID mSceneID = QVID::None();
    QVSmartReference<QVPlanetDef> mpPlanetDef;
    QVPreciseVector mPlayerPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    QVPreciseVector mPredictedPlayerPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    double mAltitude = DBL_MAX;
    bool mDetailed = false;
    QVDataPlanetTerrains mPlanetTerrains;
    QVSmartReference<QVObject> mrRootObject;
    QVSmartReference<QVTerrainNode> mrFaceRoots[6];
    QVSmartReference<QVGeometry> mrBasicSphere;
    QVSmartReference<QVObject> mrAtmosphereHolder;
    QVSmartReference<QVAtmosphereNode> mrAtmosphereNodes[6];
    QVSmartReference<QVObject> mrAtmosphereRoot;
    std::unordered_map<QVID, float> mLocationHeights;
    QVArray<QVFlattenLocation> mFlattenLocations{1};
};
