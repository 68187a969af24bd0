#pragma once

#include "platform/math/QVPlatformMath.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVScriptVar;

// The description of one planet or star, decoded from the planet's script table: size, orbit,
// rotation, lighting and atmosphere colours, terrain set and shaders, detail thresholds and the
// values handed to the production rules and the GPU planet passes. The gameplay side decodes
// it; each other context gets its own copy (Clone) with the planet's add message and only
// reads it, so a definition is never shared between threads.
//
// Units: lengths in world units (metres), times in seconds, angles in radians.
class QVPlanetDef : public QVRefObject
{
public:
    static constexpr int32_t QV_GENERATION_VAR_COUNT = 1024;
    // The leaf cell size of the terrain LOD when the option "PlanetLODCellSize" is not set.
    static constexpr float QV_DEFAULT_LOD_CELL_SIZE = 200.0f;

    QVPlanetDef();
    ~QVPlanetDef() override;

    // A new definition with every member copied, the generation variables included.
    virtual QVPlanetDef* Clone() const;
    // Reads every key of the planet table (missing keys or keys of another type take their
    // defaults), then derives the LOD depth and leaf cell size from the radius and the calling
    // context's option "PlanetLODCellSize".
    virtual void Decode(const QVScriptVar& inTable);

    QVEnum GetName() const { return mName; }
    QVEnum GetParent() const { return mParent; }
    QVEnum GetColorShader() const { return mColorShader; }
    QVEnum GetTerrainShader() const { return mTerrainShader; }
    QVEnum GetGenerationFactType() const { return mGenerationFactType; }
    QVEnum GetFog() const { return mFog; }
    QVEnum GetPlanetTerrainName() const { return mPlanetTerrainName; }
    QVEnum GetPlanetTerrainOld() const { return mPlanetTerrainOld; }

    double GetOrbitTime() const { return mOrbitTime; }
    double GetOrbitRadius() const { return mOrbitRadius; }
    const QVVector& GetOrbitInclination() const { return mOrbitInclination; }
    const QVVector& GetTilt() const { return mTilt; }
    double GetRotationTime() const { return mRotationTime; }
    double GetRotateOnMult() const { return mRotateOnMult; }
    double GetRotateOffMult() const { return mRotateOffMult; }
    double GetChildOnMult() const { return mChildOnMult; }
    double GetChildOffMult() const { return mChildOffMult; }
    double GetRadius() const { return mRadius; }
    double GetLowestTerrainRadius() const { return mLowestTerrainRadius; }
    double GetSurfaceGravity() const { return mSurfaceGravity; }
    const QVVector& GetStarLight() const { return mStarLight; }
    double GetAtmosphereAltitude() const { return mAtmosphereAltitude; }
    const QVVector& GetLightingStarColor() const { return mLightingStarColor; }
    const QVVector& GetLightingSunsetColor() const { return mLightingSunsetColor; }
    const QVVector& GetLightingAtmosphereColor() const { return mLightingAtmosphereColor; }
    const QVVector& GetLightingAtmosphereNightColor() const { return mLightingAtmosphereNightColor; }
    const QVVector& GetLightingPlanetColor() const { return mLightingPlanetColor; }
    const QVVector& GetAtmosphereScatterColor1() const { return mAtmosphereScatterColor1; }
    const QVVector& GetAtmosphereScatterColor2() const { return mAtmosphereScatterColor2; }
    const QVVector& GetAtmosphereFilterColor1() const { return mAtmosphereFilterColor1; }
    const QVVector& GetAtmosphereFilterColor2() const { return mAtmosphereFilterColor2; }
    float GetAtmosphereDensity() const { return mAtmosphereDensity; }
    float GetAtmosphereGroundDistance() const { return mAtmosphereGroundDistance; }
    float GetStarHalo() const { return mStarHalo; }
    float GetSunsetStarHalo() const { return mSunsetStarHalo; }
    float GetSunsetStarAngleBuffer() const { return mSunsetStarAngleBuffer; }
    float GetSunsetHorizonLimit() const { return mSunsetHorizonLimit; }
    const QVVector& GetPlanetFeatureColor1a() const { return mPlanetFeatureColor1a; }
    const QVVector& GetPlanetFeatureColor1b() const { return mPlanetFeatureColor1b; }
    const QVVector& GetPlanetFeatureColor2() const { return mPlanetFeatureColor2; }
    const QVVector& GetPlanetFeatureColor3() const { return mPlanetFeatureColor3; }
    const QVVector& GetPlanetFeatureColor4() const { return mPlanetFeatureColor4; }
    float GetFriction() const { return mFriction; }
    QVPreciseVector GetStarPosition() const { return mStarPosition; }
    float GetTerminatorBegin() const { return mTerminatorBegin; }
    float GetTerminatorEnd() const { return mTerminatorEnd; }
    float GetAmbientTerminatorBegin() const { return mAmbientTerminatorBegin; }
    float GetAmbientTerminatorEnd() const { return mAmbientTerminatorEnd; }
    float GetTerrainLODDistanceMult() const { return mTerrainLODDistanceMult; }
    double GetTerrainDetailAltitude() const { return mTerrainDetailAltitude; }
    float GetTerrainFeatureSpread() const { return mTerrainFeatureSpread; }
    float GetSpaceDetailFactor() const { return mSpaceDetailFactor; }
    int32_t GetDiffuseMapSize() const { return mDiffuseMapSize; }
    float GetHiDetailAltitude() const { return mHiDetailAltitude; }
    int32_t GetLODDepth() const { return mLODDepth; }
    double GetLeafCellSize() const { return mLeafCellSize; }
    bool IsStar() const { return mIsStar; }
    bool IsAsteroid() const { return mIsAsteroid; }
    // 1024 entries of four floats, handed to the GPU planet passes.
    const QVArray<QVFloat4>& GetGenerationVars() const { return mGenerationVars; }
    int32_t GetSeed() const { return mSeed; }

    // The point of the surface (radius, no terrain) in the direction, relative to the centre.
    QVPreciseVector GetSurfacePoint(const QVPreciseVector& inDirection) const;
    // Surface gravity falling with the square of the distance from the centre; below the
    // surface it stays at the surface value.
    float GetGravityAtDistance(float inDistance) const;

    // The LOD depth for a radius and cell size: the number of halvings of a quarter of the
    // circumference that reach cells of about the cell size, at least 1.
    static int32_t ComputeLODDepth(double inRadius, float inCellSize, double& outLeafCellSize);

private:
    void DecodeGenerationVars(const QVScriptVar& inTable);

    double mOrbitTime = 1.0;
    double mOrbitRadius = 5e10;
    QVVector mOrbitInclination;
    QVVector mTilt;
    double mRotationTime = 0.0;
    double mRotateOnMult = 1.0;
    double mRotateOffMult = 10.0;
    double mChildOnMult = 10.0;
    double mChildOffMult = 11.0;
    QVEnum mFog;
    QVEnum mPlanetTerrainName;
    QVEnum mPlanetTerrainOld;
    QVEnum mName;
    QVEnum mParent;
    double mRadius = 6000000.0;
    double mLowestTerrainRadius = 6000000.0;
    double mSurfaceGravity = 0.0;
    QVVector mStarLight;
    double mAtmosphereAltitude = 100000.0;
    QVVector mLightingStarColor;
    QVVector mLightingSunsetColor;
    QVVector mLightingAtmosphereColor;
    QVVector mLightingAtmosphereNightColor;
    QVVector mLightingPlanetColor;
    QVVector mAtmosphereScatterColor1{1.0f, 0.0f, 1.0f};
    QVVector mAtmosphereScatterColor2{1.0f, 1.0f, 0.0f};
    QVVector mAtmosphereFilterColor1{0.0f, 1.0f, 0.0f};
    QVVector mAtmosphereFilterColor2{0.0f, 1.0f, 0.0f};
    float mAtmosphereDensity = 0.5f;
    float mAtmosphereGroundDistance = 2.5f;
    float mStarHalo = 0.05f;
    float mSunsetStarHalo = 0.2f;
    float mSunsetStarAngleBuffer = 0.2f;
    float mSunsetHorizonLimit = -1.0f;
    QVVector mPlanetFeatureColor1a;
    QVVector mPlanetFeatureColor1b{1.0f, 1.0f, 0.0f};
    QVVector mPlanetFeatureColor2{1.0f, 0.0f, 0.0f};
    QVVector mPlanetFeatureColor3{0.0f, 1.0f, 0.0f};
    QVVector mPlanetFeatureColor4{0.0f, 0.0f, 1.0f};
    float mFriction = 0.5f;
    QVPreciseVector mStarPosition;
    float mTerminatorBegin = 0.2f;
    float mTerminatorEnd = -0.5f;
    float mAmbientTerminatorBegin = 0.2f;
    float mAmbientTerminatorEnd = 0.0f;
    float mTerrainLODDistanceMult = 1.0f;
    double mTerrainDetailAltitude = 200000.0;
    float mTerrainFeatureSpread = 1.0f;
    float mSpaceDetailFactor = 0.0f;
    int32_t mDiffuseMapSize = 128;
    float mHiDetailAltitude;
    int32_t mLODDepth = 1;
    double mLeafCellSize = 0.0;
    bool mIsStar = false;
    bool mIsAsteroid = false;
    QVArray<QVFloat4> mGenerationVars;
    int32_t mSeed = 0;
    QVEnum mColorShader;
    QVEnum mTerrainShader;
    QVEnum mGenerationFactType;
};
