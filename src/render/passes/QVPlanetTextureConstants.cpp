/*
 * Fills the CPU side of the terrain constant buffer from terrain settings, scaling units and
 * switching off what is missing. Reset gives every byte a starting value and runs on construction;
 * FillHeader then writes the values of the whole set and FillRecord those of one terrain. Both
 * turn the planet's position into nearby grid points through GridPoint, so they need the same
 * position within one fill. Neither writes mCount, which stays 0 after Reset until the caller sets
 * it.
 */
#include "render/passes/QVPlanetTextureConstants.h"

#include "content/records/QVDataPlanetTerrain.h"
#include "render/views/planet/QVPlanetViewResources.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr QVFloat4 kPoint{0.0f, 0.0f, 0.0f, 1.0f};
// The texture coordinates of the near and far tiers repeat every scale x 128 and x 4000
// units; the far scale the shader multiplies by is the ratio of the two.
constexpr float kNearStep = 128.0f;
constexpr float kFarStep = 4000.0f;
constexpr float kFarRatio = kFarStep / kNearStep;

QVFloat4 Colour(const QVVector& inColor)
{
    return QVFloat4{inColor.x, inColor.y, inColor.z, 1.0f};
}
} // namespace

void QVPlanetTextureConstants::Reset()
{
    // Clears the places that get no explicit value below, mCount and the unused float among them.
    // This is valid just while the struct holds plain data.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    QVPlanetTextureHeader& h = mHeader;
    h.mHeightNoiseScale = 1000.0f;
    h.mLatitudeNoiseScale = 100000.0f;
    h.mPlanetTextureScale = 1000000.0f;
    h.mPlanetTextureBlend = 0.0f;
    h.mPlanetTexture2Scale = 1000000.0f;
    h.mPlanetTexture2Blend = 0.0f;
    h.mHeightNoiseGrid = kPoint;
    h.mLatitudeNoiseGrid = kPoint;
    h.mPlanetTextureGrid = kPoint;
    h.mPlanetTextureColor = kPoint;
    for (QVPlanetTerrainRecord& r : mRecords)
    {
        r.mTextureScale = 1.0f;
        r.mTextureScaleFar = 10.0f;
        r.mTextureBlend = 0.0f;
        r.mDistantTextureScale = 10.0f;
        r.mDistantTextureScaleFar = 200.0f;
        r.mDistantTextureBlend = 0.0f;
        r.mDetailTextureScale = 0.1f;
        r.mDetailTextureScaleFar = 1.0f;
        r.mDetailTextureBlend = 0.0f;
        r.mVeryDistantTextureScale = 100.0f;
        r.mHeightEdge = -10000.0f;
        r.mHeightFade = -10000.0f;
        r.mHeightNoiseMult = 1000.0f;
        r.mNormalFlat = 1.0f;
        // FillRecord writes only x, y and z of this colour and the diffuse one, so the w values
        // set here, 0 and 1, last until the next Reset.
        r.mDebugColor = QVFloat4{0.0f, 1.0f, 1.0f, 0.0f};
        r.mDiffuseColor = QVFloat4{1.0f, 1.0f, 1.0f, 1.0f};
        r.mSpecular.w = 50.0f;
        for (QVFloat4& point : r.mGridPoints)
            point = kPoint;
        for (QVFloat4& colour : r.mAverageColors)
            colour = kPoint;
    }
}

// Adds a whole number of steps to the position while still in double precision and narrows to
// float last, when the numbers are small. With x = 1000300 and a step of 128, -x rounds to
// -1000320 and the result is -20; each coordinate ends within half a step of 0.
QVFloat4 QVPlanetTextureConstants::GridPoint(const QVPreciseVector& inPlanetPosition, double inStep)
{
    // Written as a negated test so that a NaN step is caught too; inStep <= 0.0 would let it
    // through.
    if (!(inStep > 0.0) || !std::isfinite(inStep))
        return QVFloat4{static_cast<float>(inPlanetPosition.x), static_cast<float>(inPlanetPosition.y),
                        static_cast<float>(inPlanetPosition.z), 1.0f};
    const QVPreciseVector point = inPlanetPosition + (-inPlanetPosition).RoundToStep(inStep);
    return QVFloat4{static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z), 1.0f};
}

void QVPlanetTextureConstants::FillHeader(const QVPlanetTerrainSetInfo& inSet, const QVPreciseVector& inPlanetPosition,
                                          const QVVector& inPlanetTextureColor)
{
    QVPlanetTextureHeader& h = mHeader;
    h.mHeightNoiseScale = inSet.mHeightNoiseScale;
    h.mLatitudeNoiseScale = inSet.mLatitudeNoiseScale;
    h.mPlanetTextureScale = inSet.mPlanetTextureScale;
    h.mPlanetTextureBlend = inSet.mPlanetTextureBlend;
    h.mPlanetTexture2Scale = inSet.mPlanetTexture2Enabled ? inSet.mPlanetTexture2Scale : 0.0f;
    h.mPlanetTexture2Blend = inSet.mPlanetTexture2Enabled ? inSet.mPlanetTexture2Blend : 0.0f;
    h.mHeightNoiseGrid = GridPoint(inPlanetPosition, inSet.mHeightNoiseScale);
    h.mLatitudeNoiseGrid = GridPoint(inPlanetPosition, inSet.mLatitudeNoiseScale);
    // The spacing comes from the first planet texture's scale; the second texture has no grid
    // point of its own.
    h.mPlanetTextureGrid = GridPoint(inPlanetPosition, inSet.mPlanetTextureScale);
    h.mPlanetTextureColor = Colour(inPlanetTextureColor);
}

void QVPlanetTextureConstants::FillRecord(int32_t inIndex, const QVDataPlanetTerrain& inTerrain,
                                          const QVPlanetTerrainTextureInfo& inTextures, double inPlanetRadius,
                                          const QVPreciseVector& inPlanetPosition)
{
    if (inIndex < 0 || inIndex >= QV_MAX_TERRAINS)
    {
        QV_REPORT_ERROR("Planet texture constants: no terrain record " + QVString(std::to_string(inIndex).c_str()));
        return;
    }
    const QVDataPlanetTerrain& t = inTerrain;
    QVPlanetTerrainRecord& r = mRecords[inIndex];
    r.mTextureScale = t.mTextureScale * kNearStep;
    // A terrain scale of 2 gives 256 for the near tier and 256 x 31.25 = 8000 for the far one,
    // which equals 2 x 4000.
    r.mTextureScaleFar = r.mTextureScale * kFarRatio;
    r.mTextureBlend = inTextures.mPresent[0] ? t.mTextureBlend : 0.0f;
    r.mDistantTextureScale = t.mDistantTextureScale * kNearStep;
    r.mDistantTextureScaleFar = r.mDistantTextureScale * kFarRatio;
    r.mDistantTextureBlend = inTextures.mPresent[1] ? t.mDistantTextureBlend : 0.0f;
    r.mDetailTextureScale = t.mDetailTextureScale * kNearStep;
    r.mDetailTextureScaleFar = r.mDetailTextureScale * kFarRatio;
    r.mDetailTextureBlend = inTextures.mPresent[2] ? t.mDetailTextureBlend : 0.0f;
    // This texture has no far scale; it has a close and a far blend instead, both switched by the
    // same presence flag.
    r.mVeryDistantTextureScale = t.mVeryDistantTextureScale * kNearStep;
    r.mVeryDistantTextureBlendClose = inTextures.mPresent[3] ? t.mVeryDistantTextureBlendClose : 0.0f;
    r.mVeryDistantTextureBlendFar = inTextures.mPresent[3] ? t.mVeryDistantTextureBlendFar : 0.0f;
    r.mColorBlendGround = t.mColorBlendGround;
    r.mColorBlendSpace = t.mColorBlendSpace;
    // Adding the radius turns a height above the planet's radius into a distance from its centre:
    // an edge of 500 on a radius of 200000 becomes 200500.
    r.mHeightEdge = static_cast<float>(t.mHeightEdge + inPlanetRadius);
    r.mHeightFade = t.mHeightFade;
    r.mHeightNoiseMult = t.mHeightNoiseMult;
    r.mNormalEdge = t.mNormalEdge * QV_DEGREES_TO_RADIANS;
    r.mNormalFade = std::fabs(t.mNormalFade * QV_DEGREES_TO_RADIANS);
    // The sign of the fade chooses the kind of slope and its size the width: -10 degrees gives a
    // fade of about 0.175, flat 0 and steep 1. A fade of 0 counts as flat.
    const bool flat = t.mNormalFade >= 0.0f;
    r.mNormalFlat = flat ? 1.0f : 0.0f;
    r.mNormalSteep = flat ? 0.0f : 1.0f;
    r.mLatitudeEdge = t.mLatitudeEdge * QV_DEGREES_TO_RADIANS;
    r.mLatitudeFade = t.mLatitudeFade * QV_DEGREES_TO_RADIANS;
    r.mLatitudeNoiseMult = t.mLatitudeNoiseMult * QV_DEGREES_TO_RADIANS;
    r.mDebugColor.x = t.mDebugColor[0];
    r.mDebugColor.y = t.mDebugColor[1];
    r.mDebugColor.z = t.mDebugColor[2];
    r.mDiffuseColor.x = t.mDiffuseColor[0];
    r.mDiffuseColor.y = t.mDiffuseColor[1];
    r.mDiffuseColor.z = t.mDiffuseColor[2];
    r.mSpecular = QVFloat4{t.mSpecularColor[0], t.mSpecularColor[1], t.mSpecularColor[2], t.mSpecularHardness};
    r.mBacksideEmit = QVFloat4{t.mBacksideColor[0], t.mBacksideColor[1], t.mBacksideColor[2], t.mEmitValue};
    // Each step must equal the matching scale stored above, so that moving by whole steps leaves
    // the repeating texture coordinates unchanged. The order is the four near tiers, then the far
    // tiers of the first three textures.
    const double steps[QVPlanetTerrainRecord::QV_GRID_POINTS] = {
        double(t.mTextureScale) * kNearStep,       double(t.mDistantTextureScale) * kNearStep,
        double(t.mDetailTextureScale) * kNearStep, double(t.mVeryDistantTextureScale) * kNearStep,
        double(t.mTextureScale) * kFarStep,        double(t.mDistantTextureScale) * kFarStep,
        double(t.mDetailTextureScale) * kFarStep,
    };
    for (int32_t i = 0; i < QVPlanetTerrainRecord::QV_GRID_POINTS; ++i)
        r.mGridPoints[i] = GridPoint(inPlanetPosition, steps[i]);
    for (int32_t i = 0; i < 4; ++i)
        r.mAverageColors[i] = Colour(inTextures.mColors[i]);
    // Walks x, y, z and w as an array, so QV_FEATURE_COUNT must not exceed 4; a fifth edge would
    // land in mFeaturesBlend.
    float* edge = &r.mFeaturesEdge.x;
    float* blend = &r.mFeaturesBlend.x;
    for (int32_t i = 0; i < QVDataPlanetTerrain::QV_FEATURE_COUNT; ++i)
    {
        // mFeatureMult acts purely as a switch here; its value is not stored in the record.
        edge[i] = t.mFeatureMult[i] ? t.mFeaturesEdge[i] : -100.0f;
        blend[i] = t.mFeatureMult[i] ? t.mFeaturesBlend[i] : 0.0f;
    }
}
