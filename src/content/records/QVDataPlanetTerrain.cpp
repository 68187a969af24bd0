/*
 * Stores the settings of one planet terrain and computes how strongly that terrain claims a point
 * of the surface. Loading and saving are driven by shared tables that pair a key with a member
 * pointer, so a row added there is both read and written. The weight multiplies separate factors
 * for latitude, height, slope and features, so a single factor of 0 rules the terrain out. Angles
 * stay in degrees in the record and become radians only while weighing.
 */
#include "content/records/QVDataPlanetTerrain.h"

#include "runtime/containers/QVTable.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVScalarMath.h"

#include <cmath>
#include <cstddef>

namespace
{
using Terrain = QVDataPlanetTerrain;

// The keys by field kind, each with its field; Load and Save walk the same tables.
struct EnumKey
{
    const char* mKey;
    QVEnum Terrain::*mField;
};
// The member pointer names a field without an object; Load and Save apply it to their own record.
struct FloatKey
{
    const char* mKey;
    float Terrain::*mField;
};
// The member pointer addresses a whole three-component array, so each row also carries the index
// of its component, which must be 0 to 2.
struct ArrayKey
{
    const char* mKey;
    float (Terrain::*mField)[3];
    int32_t mIndex;
};

// Fields are found by key text, not by position, so rows may be reordered. Changing a key text
// leaves existing tables with a key that is no longer read.
constexpr EnumKey kEnumKeys[] = {
    {"Name", &Terrain::mName},
    {"Texture", &Terrain::mTexture},
    {"DistantTexture", &Terrain::mDistantTexture},
    {"DetailTexture", &Terrain::mDetailTexture},
    {"VeryDistantTexture", &Terrain::mVeryDistantTexture},
};

constexpr FloatKey kFloatKeys[] = {
    {"TextureScale", &Terrain::mTextureScale},
    {"TextureBlend", &Terrain::mTextureBlend},
    {"DistantTextureScale", &Terrain::mDistantTextureScale},
    {"DistantTextureBlend", &Terrain::mDistantTextureBlend},
    {"DetailTextureScale", &Terrain::mDetailTextureScale},
    {"DetailTextureBlend", &Terrain::mDetailTextureBlend},
    {"VeryDistantTextureScale", &Terrain::mVeryDistantTextureScale},
    {"VeryDistantTextureBlendClose", &Terrain::mVeryDistantTextureBlendClose},
    {"VeryDistantTextureBlendFar", &Terrain::mVeryDistantTextureBlendFar},
    {"ColorBlendGround", &Terrain::mColorBlendGround},
    {"ColorBlendSpace", &Terrain::mColorBlendSpace},
    {"HeightEdge", &Terrain::mHeightEdge},
    {"HeightFade", &Terrain::mHeightFade},
    {"HeightNoiseMult", &Terrain::mHeightNoiseMult},
    {"NormalEdge", &Terrain::mNormalEdge},
    {"NormalFade", &Terrain::mNormalFade},
    {"LatitudeEdge", &Terrain::mLatitudeEdge},
    {"LatitudeFade", &Terrain::mLatitudeFade},
    {"LatitudeNoiseMult", &Terrain::mLatitudeNoiseMult},
    {"SpecularHardness", &Terrain::mSpecularHardness},
    {"EmitValue", &Terrain::mEmitValue},
};

constexpr ArrayKey kColorKeys[] = {
    {"DebugColorX", &Terrain::mDebugColor, 0},       {"DebugColorY", &Terrain::mDebugColor, 1},
    {"DebugColorZ", &Terrain::mDebugColor, 2},       {"SpecularColorX", &Terrain::mSpecularColor, 0},
    {"SpecularColorY", &Terrain::mSpecularColor, 1}, {"SpecularColorZ", &Terrain::mSpecularColor, 2},
    {"BacksideColorX", &Terrain::mBacksideColor, 0}, {"BacksideColorY", &Terrain::mBacksideColor, 1},
    {"BacksideColorZ", &Terrain::mBacksideColor, 2},
};

// The diffuse colour has four components, and a pointer to a float[4] member does not fit
// ArrayKey, so its three keys are handled in a loop of their own.
constexpr const char* kDiffuseKeys[3] = {"DiffuseColorX", "DiffuseColorY", "DiffuseColorZ"};
// This and the next two arrays are indexed together by feature number. They hold four names each,
// so raising QV_FEATURE_COUNT requires more names here, or the loops would read past the end.
constexpr const char* kFeatureMultKeys[4] = {"FeatureMult1", "FeatureMult2", "FeatureMult3", "FeatureMult4"};
constexpr const char* kFeaturesEdgeKeys[4] = {"FeaturesEdgeX", "FeaturesEdgeY", "FeaturesEdgeZ", "FeaturesEdgeW"};
constexpr const char* kFeaturesBlendKeys[4] = {"FeaturesBlendX", "FeaturesBlendY", "FeaturesBlendZ",
                                               "FeaturesBlendW"};

// Degrees to radians with the single-precision pi the data was tuned with.
} // namespace

void QVDataPlanetTerrain::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    for (const EnumKey& key : kEnumKeys)
        this->*key.mField = inTable->GetEnum(key.mKey, this->*key.mField);
    mEnabled = inTable->GetBool("Enabled", mEnabled);
    for (const FloatKey& key : kFloatKeys)
        this->*key.mField = inTable->GetFloat(key.mKey, this->*key.mField);
    for (const ArrayKey& key : kColorKeys)
        (this->*key.mField)[key.mIndex] = inTable->GetFloat(key.mKey, (this->*key.mField)[key.mIndex]);
    for (int32_t i = 0; i < 3; ++i)
        mDiffuseColor[i] = inTable->GetFloat(kDiffuseKeys[i], mDiffuseColor[i]);
    for (int32_t k = 0; k < QV_FEATURE_COUNT; ++k)
    {
        mFeatureMult[k] = inTable->GetBool(kFeatureMultKeys[k], mFeatureMult[k]);
        mFeaturesEdge[k] = inTable->GetFloat(kFeaturesEdgeKeys[k], mFeaturesEdge[k]);
        mFeaturesBlend[k] = inTable->GetFloat(kFeaturesBlendKeys[k], mFeaturesBlend[k]);
    }
}

void QVDataPlanetTerrain::Save(QVTable& ioTable) const
{
    for (const EnumKey& key : kEnumKeys)
        ioTable.SetEnum(key.mKey, this->*key.mField);
    ioTable.SetBool("Enabled", mEnabled);
    for (const FloatKey& key : kFloatKeys)
        ioTable.SetFloat(key.mKey, this->*key.mField);
    for (const ArrayKey& key : kColorKeys)
        ioTable.SetFloat(key.mKey, (this->*key.mField)[key.mIndex]);
    for (int32_t i = 0; i < 3; ++i)
        ioTable.SetFloat(kDiffuseKeys[i], mDiffuseColor[i]);
    for (int32_t k = 0; k < QV_FEATURE_COUNT; ++k)
    {
        ioTable.SetBool(kFeatureMultKeys[k], mFeatureMult[k]);
        ioTable.SetFloat(kFeaturesEdgeKeys[k], mFeaturesEdge[k]);
        ioTable.SetFloat(kFeaturesBlendKeys[k], mFeaturesBlend[k]);
    }
}

float QVDataPlanetTerrain::LinearStep(float inX, float inLo, float inHi)
{
    // Equal ends would divide by zero below.
    if (inHi == inLo)
        return inX >= inLo ? 1.0f : 0.0f;
    // If the ends are swapped, the step falls instead of rising: from 120 to 80, an input of 90
    // gives -30 / -40 = 0.75, 70 gives 1 and 130 gives 0. A negative height or latitude fade has
    // this effect.
    const float t = (inX - inLo) / (inHi - inLo);
    return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : t);
}

// The method reads only the record and its arguments and changes nothing. It does not look at
// mEnabled, so a disabled terrain gets a weight like any other.
float QVDataPlanetTerrain::GetWeight(const QVPlanetTerrainSample& inSample, float inCosSlope, float inHeight,
                                     float inAbsSinLatitude) const
{
    // Noise shifts the edge, not the height. With edge 100, noise factor 10 and noise 0.5 the edge
    // is 105; a fade of 20 then steps from 85 to 125, and a height of 95 gives 0.25.
    const float heightEdge = mHeightEdge + mHeightNoiseMult * inSample.mHeightNoise;
    const float h = LinearStep(inHeight, heightEdge - mHeightFade, heightEdge + mHeightFade);

    const float latitudeEdge = mLatitudeEdge * QV_DEGREES_TO_RADIANS + (mLatitudeNoiseMult * QV_DEGREES_TO_RADIANS) *
                                                                       inSample.mLatitudeNoise;
    const float latitudeFade = mLatitudeFade * QV_DEGREES_TO_RADIANS;
    // The sine is absolute, so both hemispheres weigh alike, and it must not exceed 1, where asin
    // has no result. With edge 60, fade 10 and no noise, latitude 55 gives (55 - 50) / 20 = 0.25.
    const float l = LinearStep(std::asin(inAbsSinLatitude), latitudeEdge - latitudeFade, latitudeEdge + latitudeFade);

    // A positive fade keeps the terrain on slopes flatter than the edge, a negative one on
    // steeper slopes.
    const float angle = std::acos(inCosSlope);
    const float normalEdge = mNormalEdge * QV_DEGREES_TO_RADIANS;
    const float half = std::fabs(mNormalFade) * QV_DEGREES_TO_RADIANS;
    const float below = mNormalFade >= 0.0f ? 1.0f : 0.0f;
    const float above = mNormalFade < 0.0f ? 1.0f : 0.0f;
    // With edge 30 and fade 10 the factor is 1 up to 20 degrees, 0.5 at 30 and 0 from 40 on; a
    // fade of -10 mirrors this. A zero fade counts as positive.
    const float n = QVRemapClamped(angle, normalEdge - half, normalEdge + half, below, above);

    float features = 1.0f;
    for (int32_t k = 0; k < QV_FEATURE_COUNT; ++k)
    {
        // A feature that is switched off gets an edge of -100 without blend, so its step gives 1
        // for values from -100 up and leaves the product unchanged.
        const float edge = mFeatureMult[k] ? mFeaturesEdge[k] : -100.0f;
        const float blend = mFeatureMult[k] ? mFeaturesBlend[k] : 0.0f;
        features *= LinearStep(inSample.mFeatures[k], edge - blend, edge + blend);
    }
    // The three factors are multiplied in double and narrowed once before the features join;
    // regrouping them can change the last bits of the result.
    return features * static_cast<float>(static_cast<double>(l) * h * n);
}
