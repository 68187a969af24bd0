#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVTable;

// What the terrain weight reads of one surface sample of a planet heightfield: the height
// noise, the latitude noise and the four feature values the planet passes wrote.
struct QVPlanetTerrainSample
{
    float mHeightNoise = 0.0f;
    float mLatitudeNoise = 0.0f;
    float mFeatures[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// One terrain of a planet terrain set: its four textures with their scales and blends, its
// colours, and the edges and fades that decide where on the planet it lies (height, latitude,
// slope and four feature values). Plain data, copied member by member; weighed on any thread.
class QVDataPlanetTerrain
{
public:
    static constexpr int32_t QV_FEATURE_COUNT = 4;

    // Reads every key with the field's current value as default; nothing for a null table.
    void Load(const QVTable* inTable);
    // Writes the 51 keys (the fourth diffuse component has none).
    void Save(QVTable& ioTable) const;

    // How strongly the terrain claims a sample, in [0, 1]: the product of the four feature
    // steps and the latitude, height and slope factors. cosSlope is the cosine of the slope
    // angle (clamped to [0, 1] by the caller), absSinLatitude the absolute sine of the latitude.
    float GetWeight(const QVPlanetTerrainSample& inSample, float inCosSlope, float inHeight,
                    float inAbsSinLatitude) const;

    // The linear step: 0 at or below lo, 1 at or above hi, linear between. An empty range
    // (lo equal to hi: a zero fade or blend) steps at lo, so x >= lo gives 1.
    static float LinearStep(float inX, float inLo, float inHi);

    QVEnum mName;
    bool mEnabled = true;
    QVEnum mTexture;
    float mTextureScale = 1.0f;
    float mTextureBlend = 1.0f;
    QVEnum mDistantTexture;
    float mDistantTextureScale = 10.0f;
    float mDistantTextureBlend = 1.0f;
    QVEnum mDetailTexture;
    float mDetailTextureScale = 0.1f;
    float mDetailTextureBlend = 1.0f;
    QVEnum mVeryDistantTexture;
    float mVeryDistantTextureScale = 100.0f;
    float mVeryDistantTextureBlendClose = 1.0f;
    float mVeryDistantTextureBlendFar = 1.0f;
    float mColorBlendGround = 0.5f;
    float mColorBlendSpace = 0.0f;
    float mHeightEdge = -10000.0f; // height units
    float mHeightFade = 0.0f;
    float mHeightNoiseMult = 0.0f;
    float mNormalEdge = 90.0f;     // degrees
    float mNormalFade = 0.0f;      // degrees; the sign picks the side
    float mLatitudeEdge = 0.0f;    // degrees
    float mLatitudeFade = 0.0f;    // degrees
    float mLatitudeNoiseMult = 0.0f; // degrees per unit of noise
    float mDebugColor[3] = {0.0f, 1.0f, 1.0f};
    // The fourth component is never read nor written.
    float mDiffuseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mSpecularColor[3] = {0.0f, 0.0f, 0.0f};
    float mSpecularHardness = 50.0f;
    float mBacksideColor[3] = {0.0f, 0.0f, 0.0f};
    float mEmitValue = 0.0f;
    bool mFeatureMult[QV_FEATURE_COUNT] = {false, false, false, false};
    float mFeaturesEdge[QV_FEATURE_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mFeaturesBlend[QV_FEATURE_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f};
};
