#pragma once

#include "render/passes/QVRenderPassConstants.h"
#include "runtime/containers/QVVectorT.h"

#include <cstddef>
#include <cstdint>

class QVDataPlanetTerrain;
struct QVPlanetTerrainSetInfo;

// The terrain pass's fourth constant buffer (3040 bytes): a 96-byte header with the terrain
// set's noise and planet-texture values, then one 368-byte record per enabled terrain of the
// current planet, at most eight. Positions are grid points near the render origin (see
// GridPoint) so the shader's texture coordinates stay precise far from the planet's centre.
// Places marked "not written" keep what construction or an earlier fill left there.
struct QVPlanetTextureHeader
{
    int32_t mCount;              // records filled
    float mHeightNoiseScale;
    float mLatitudeNoiseScale;
    float mUnused;               // not written
    float mPlanetTextureScale;
    float mPlanetTextureBlend;
    float mPlanetTexture2Scale;  // 0 when the second planet texture is off
    float mPlanetTexture2Blend;  // 0 when the second planet texture is off
    QVFloat4 mHeightNoiseGrid;
    QVFloat4 mLatitudeNoiseGrid;
    QVFloat4 mPlanetTextureGrid;
    QVFloat4 mPlanetTextureColor;
};

// One terrain: scales (x 128, and the far scale x 128 x 31.25), blends (0 for a missing
// texture), the height, slope and latitude edges and fades (angles in radians), colours, the
// seven texture grid points, the average colours of the four textures and the feature edges.
struct QVPlanetTerrainRecord
{
    static constexpr int32_t QV_GRID_POINTS = 7;

    float mTextureScale;
    float mTextureScaleFar;
    float mTextureBlend;
    float mDistantTextureScale;
    float mDistantTextureScaleFar;
    float mDistantTextureBlend;
    float mDetailTextureScale;
    float mDetailTextureScaleFar;
    float mDetailTextureBlend;
    float mVeryDistantTextureScale;
    float mVeryDistantTextureBlendClose;
    float mVeryDistantTextureBlendFar;
    float mColorBlendGround;
    float mColorBlendSpace;
    float mHeightEdge;           // planet radius added
    float mHeightFade;
    float mHeightNoiseMult;
    float mNormalEdge;
    float mNormalFade;           // its absolute value
    float mNormalFlat;           // weight on flat ground: 1 when the fade was not negative
    float mNormalSteep;          // weight on steep ground: 1 when the fade was negative
    float mLatitudeEdge;
    float mLatitudeFade;
    float mLatitudeNoiseMult;
    QVFloat4 mDebugColor;        // w not written
    QVFloat4 mDiffuseColor;      // w not written
    QVFloat4 mSpecular;          // colour, hardness
    QVFloat4 mBacksideEmit;      // colour, emit value
    QVFloat4 mGridPoints[QV_GRID_POINTS];
    QVFloat4 mAverageColors[4];  // texture, distant, detail, very distant
    QVFloat4 mFeaturesEdge;      // -100 for a feature that is off
    QVFloat4 mFeaturesBlend;     // 0 for a feature that is off
};

// The four textures of a terrain as the record sees them: whether each exists and its average
// colour, in the order texture, distant, detail, very distant.
struct QVPlanetTerrainTextureInfo
{
    bool mPresent[4] = {false, false, false, false};
    QVVector mColors[4];
};

struct QVPlanetTextureConstants
{
    static constexpr int32_t QV_MAX_TERRAINS = 8;

    QVPlanetTextureHeader mHeader;
    QVPlanetTerrainRecord mRecords[QV_MAX_TERRAINS];

    // Construction values: see Reset.
    QVPlanetTextureConstants() { Reset(); }

    // Every byte back to the construction values (header and all eight records).
    void Reset();
    // The header for the set, the planet's render-space position and the planet texture's
    // average colour. The count is left to the caller.
    void FillHeader(const QVPlanetTerrainSetInfo& inSet, const QVPreciseVector& inPlanetPosition,
                    const QVVector& inPlanetTextureColor);
    // Record inIndex (0 to 7; others are refused) from one terrain, its textures, the planet's
    // radius and render-space position.
    void FillRecord(int32_t inIndex, const QVDataPlanetTerrain& inTerrain, const QVPlanetTerrainTextureInfo& inTextures,
                    double inPlanetRadius, const QVPreciseVector& inPlanetPosition);

    // The point of the grid of spacing inStep anchored at the planet's centre that lies nearest
    // the render origin, as floats with 1: P + RoundToStep(-P, step). A step that is not a
    // positive finite number gives the planet's centre (a zero scale would make it NaN).
    static QVFloat4 GridPoint(const QVPreciseVector& inPlanetPosition, double inStep);
};

static_assert(sizeof(QVPlanetTextureHeader) == 96);
static_assert(offsetof(QVPlanetTextureHeader, mHeightNoiseGrid) == 32);
static_assert(offsetof(QVPlanetTextureHeader, mPlanetTextureColor) == 80);
static_assert(sizeof(QVPlanetTerrainRecord) == 368);
static_assert(offsetof(QVPlanetTerrainRecord, mColorBlendGround) == 48);
static_assert(offsetof(QVPlanetTerrainRecord, mHeightEdge) == 56);
static_assert(offsetof(QVPlanetTerrainRecord, mNormalEdge) == 68);
static_assert(offsetof(QVPlanetTerrainRecord, mNormalFlat) == 76);
static_assert(offsetof(QVPlanetTerrainRecord, mLatitudeEdge) == 84);
static_assert(offsetof(QVPlanetTerrainRecord, mDebugColor) == 96);
static_assert(offsetof(QVPlanetTerrainRecord, mGridPoints) == 160);
static_assert(offsetof(QVPlanetTerrainRecord, mAverageColors) == 272);
static_assert(offsetof(QVPlanetTerrainRecord, mFeaturesEdge) == 336);
static_assert(offsetof(QVPlanetTerrainRecord, mFeaturesBlend) == 352);
static_assert(offsetof(QVPlanetTextureConstants, mRecords) == 96);
static_assert(sizeof(QVPlanetTextureConstants) == 3040);
