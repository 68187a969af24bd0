// The terrain pass's texture constants: the construction image, the header and record fills
// compared byte for byte with images written place by place, and the record limit.
#include "common/QVTestSupport.h"
#include "content/records/QVDataPlanetTerrain.h"
#include "render/passes/QVPlanetTextureConstants.h"
#include "render/views/planet/QVPlanetViewResources.h"
#include "render/passes/QVConstantImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Converts degrees to radians. The expected angles are compared bit for bit with the filled ones,
// so this must give the same floats as the conversion in the fill.
constexpr float kDegrees = 3.1415927f / 180.0f;
// The header takes bytes 0 to 95, so record n starts at 96 + n * 368; record 1, for example,
// starts at byte 464.
constexpr size_t kRecord = 96;
constexpr size_t kRecordSize = 368;

void Point(QVConstantImage& ioImage, size_t inOffset, float inX, float inY, float inZ)
{
    // A point takes 16 bytes with w fixed at 1, which is why the callers step by 16.
    ioImage.Floats(inOffset, {inX, inY, inZ, 1.0f});
}

// The construction values of one record at its offset.
void ConstructionRecord(QVConstantImage& ioImage, size_t inAt)
{
    // Offsets count from the start of the record. Byte 108, the w of the debug colour, is not set
    // here.
    ioImage.Floats(inAt, {1, 10, 0, 10, 200, 0, 0.1f, 1, 0, 100});
    ioImage.Floats(inAt + 56, {-10000, -10000, 1000});
    ioImage.Float(inAt + 76, 1);
    ioImage.Floats(inAt + 96, {0, 1, 1});
    ioImage.Floats(inAt + 112, {1, 1, 1, 1});
    ioImage.Float(inAt + 140, 50);
    // Eleven points fill bytes 160 to 335: seven grid points, then four texture colours.
    for (size_t point = 0; point < 11; ++point)
        Point(ioImage, inAt + 160 + point * 16, 0, 0, 0);
}

// A terrain with every value distinct, all four features on but the third.
QVDataPlanetTerrain MakeTerrain()
{
    QVDataPlanetTerrain t;
    t.mTextureScale = 2.0f;
    t.mTextureBlend = 0.7f;
    t.mDistantTextureScale = 20.0f;
    t.mDistantTextureBlend = 0.6f;
    t.mDetailTextureScale = 0.25f;
    t.mDetailTextureBlend = 0.5f;
    t.mVeryDistantTextureScale = 300.0f;
    t.mVeryDistantTextureBlendClose = 0.4f;
    t.mVeryDistantTextureBlendFar = 0.3f;
    t.mColorBlendGround = 0.2f;
    t.mColorBlendSpace = 0.1f;
    t.mHeightEdge = 150.0f;
    t.mHeightFade = 25.0f;
    t.mHeightNoiseMult = 40.0f;
    t.mNormalEdge = 30.0f;
    // The record stores the fade without its sign; the sign ends up in the flat and steep values
    // at bytes 76 and 80.
    t.mNormalFade = -10.0f;
    t.mLatitudeEdge = 60.0f;
    t.mLatitudeFade = 5.0f;
    t.mLatitudeNoiseMult = 2.0f;
    // One channel per colour is changed, a different one for the first three, so swapped channels
    // or colours show up.
    t.mDebugColor[0] = 0.9f;
    t.mDiffuseColor[1] = 0.8f;
    t.mSpecularColor[2] = 0.3f;
    t.mSpecularHardness = 12.0f;
    t.mBacksideColor[0] = 0.05f;
    t.mEmitValue = 0.25f;
    for (int32_t k = 0; k < 4; ++k)
    {
        // The bool becomes 1 or 0, giving 1, 1, 0, 1. The third feature still gets a nonzero edge
        // and blend, which the fill has to replace.
        t.mFeatureMult[k] = k != 2;
        t.mFeaturesEdge[k] = 0.1f * static_cast<float>(k + 1);
        t.mFeaturesBlend[k] = 0.01f * static_cast<float>(k + 1);
    }
    return t;
}
} // namespace

TEST(QVPlanetTextureConstants, ConstructionImage)
{
    // 96 header bytes plus 8 records of 368 bytes make 3040.
    QVConstantImage expected(3040);
    expected.Floats(4, {1000, 100000});
    expected.Floats(16, {1000000, 0, 1000000, 0});
    for (size_t point = 0; point < 4; ++point)
        Point(expected, 32 + point * 16, 0, 0, 0);
    for (size_t record = 0; record < 8; ++record)
        ConstructionRecord(expected, kRecord + record * kRecordSize);
    const QVPlanetTextureConstants image;
    expected.ExpectEqual(&image, sizeof(image));
}

// Grid points: the point of the planet-anchored grid nearest the render origin; steps that
// are not positive give the planet's centre instead of NaN.
TEST(QVPlanetTextureConstants, GridPoints)
{
    struct Case
    {
        QVPreciseVector planet;
        double step;
        QVFloat4 point;
    };
    // The expected point is the planet position minus the nearest multiple of the step, axis by
    // axis. With a step of 1000, 1000.4 loses 1000 and gives 0.4, while -2500.6 is nearest to
    // -3000 and gives 499.4.
    const Case cases[] = {
        {QVPreciseVector(1000.4, -2500.6, 7.0), 1000.0, {0.4f, 499.4f, 7.0f, 1.0f}},
        // Far from the origin the offset stays small and exact enough in float.
        {QVPreciseVector(6.0e8 + 130.0, -3.0e8 - 20.0, 0.0), 128.0, {2.0f, -20.0f, 0.0f, 1.0f}},
        {QVPreciseVector(-64.0, 0.0, 0.0), 128.0, {64.0f, 0.0f, 0.0f, 1.0f}}, // half a step rounds away from 0
        {QVPreciseVector(5.0, 6.0, 7.0), 0.0, {5.0f, 6.0f, 7.0f, 1.0f}},
        {QVPreciseVector(5.0, 6.0, 7.0), -2.0, {5.0f, 6.0f, 7.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const QVFloat4 point = QVPlanetTextureConstants::GridPoint(c.planet, c.step);
        // A NaN fails EXPECT_NEAR as well, so the rows with a step of 0 or -2 also prove that no
        // division result leaks out.
        EXPECT_NEAR(point.x, c.point.x, 1e-3) << c.step;
        EXPECT_NEAR(point.y, c.point.y, 1e-3) << c.step;
        EXPECT_NEAR(point.z, c.point.z, 1e-3) << c.step;
        EXPECT_EQ(point.w, 1.0f);
    }
}

TEST(QVPlanetTextureConstants, HeaderFollowsTheSetAndTheSecondPlanetTexture)
{
    QVPlanetTerrainSetInfo set;
    set.mHeightNoiseScale = 500.0f;
    set.mLatitudeNoiseScale = 4000.0f;
    set.mPlanetTextureScale = 100000.0f;
    set.mPlanetTextureBlend = 0.75f;
    set.mPlanetTexture2Scale = 30000.0f;
    set.mPlanetTexture2Blend = 0.25f;
    const QVPreciseVector planet(1000.4, -2500.6, 7.0);
    for (bool second : {false, true})
    {
        // The scale and blend stay set in both rounds, so with the second texture off the zeros
        // must come from the fill, not from the input.
        set.mPlanetTexture2Enabled = second;
        QVPlanetTextureConstants image;
        image.mHeader.mUnused = 42.0f; // never written by a fill
        // Copied before the fill, so bytes the fill leaves alone are expected unchanged; byte 12
        // still holds 42.
        QVConstantImage expected(&image, sizeof(image));
        expected.Floats(4, {500, 4000, 42, 100000, 0.75f});
        expected.Floats(24, {second ? 30000.0f : 0.0f, second ? 0.25f : 0.0f});
        // The grid steps are the two noise scales and the first planet texture's scale; the second
        // planet texture has no grid point of its own.
        const QVFloat4 grids[3] = {QVPlanetTextureConstants::GridPoint(planet, 500.0),
                                   QVPlanetTextureConstants::GridPoint(planet, 4000.0),
                                   QVPlanetTextureConstants::GridPoint(planet, 100000.0)};
        for (size_t i = 0; i < 3; ++i)
            Point(expected, 32 + i * 16, grids[i].x, grids[i].y, grids[i].z);
        Point(expected, 80, 0.5f, 0.25f, 0.125f);
        image.FillHeader(set, planet, QVVector(0.5f, 0.25f, 0.125f));
        expected.ExpectEqual(&image, sizeof(image));
    }
}

TEST(QVPlanetTextureConstants, RecordFromATerrainAndItsTextures)
{
    const QVDataPlanetTerrain terrain = MakeTerrain();
    const QVPreciseVector planet(12345.6, -789.0, 100000.25);
    const double radius = 600000.0;
    // A missing texture (here the distant one) gives a blend of 0; the others keep theirs.
    QVPlanetTerrainTextureInfo textures;
    textures.mPresent[0] = textures.mPresent[2] = textures.mPresent[3] = true;
    for (int32_t i = 0; i < 4; ++i)
        textures.mColors[i] = QVVector(0.1f * static_cast<float>(i), 0.2f, 0.3f);

    QVPlanetTextureConstants image;
    image.mRecords[1].mDebugColor.w = 7.0f; // byte 108: never written by a fill
    QVConstantImage expected(&image, sizeof(image));
    const size_t at = kRecord + kRecordSize;
    // Each texture scale is stored times 128 and, except for the very distant one, times 4000: 2
    // gives 256 and 8000, 0.25 gives 32 and 1000. The sixth value is the distant blend, 0 instead
    // of 0.6 because that texture is missing.
    expected.Floats(at, {256, 8000, 0.7f, 2560, 80000, 0, 32, 1000, 0.5f, 38400, 0.4f, 0.3f});
    // The height edge is stored as a distance from the planet's centre: 600000 + 150 = 600150.
    expected.Floats(at + 48, {0.2f, 0.1f, 600150.0f, 25, 40});
    expected.Floats(at + 68, {30 * kDegrees, 10 * kDegrees, 0, 1});
    expected.Floats(at + 84, {60 * kDegrees, 5 * kDegrees, 2 * kDegrees});
    expected.Floats(at + 96, {0.9f, 1, 1});
    expected.Floats(at + 112, {1, 0.8f, 1});
    expected.Floats(at + 128, {0, 0, 0.3f, 12, 0.05f, 0, 0, 0.25f});
    // The grid points use the same steps as the scales above: first the four multiples of 128,
    // then the three multiples of 4000.
    const double steps[7] = {256, 2560, 32, 38400, 8000, 80000, 1000};
    for (size_t i = 0; i < 7; ++i)
    {
        const QVFloat4 grid = QVPlanetTextureConstants::GridPoint(planet, steps[i]);
        Point(expected, at + 160 + i * 16, grid.x, grid.y, grid.z);
    }
    // Colours are written for all four textures, including the distant one that is not present.
    for (size_t i = 0; i < 4; ++i)
        Point(expected, at + 272 + i * 16, 0.1f * static_cast<float>(i), 0.2f, 0.3f);
    // A feature that is off gets an edge of -100 and a blend of 0. The others repeat the products
    // from MakeTerrain, so the floats round identically.
    expected.Floats(at + 336, {0.1f * 1.0f, 0.1f * 2.0f, -100, 0.1f * 4.0f, 0.01f * 1.0f, 0.01f * 2.0f, 0, 0.01f * 4.0f});

    // Only record 1 is filled; the comparison spans the whole image, so a write into the header or
    // a neighbouring record fails too.
    image.FillRecord(1, terrain, textures, radius, planet);
    expected.ExpectEqual(&image, sizeof(image));
}

// The sign of the normal fade picks the side of the slope edge the terrain lies on.
TEST(QVPlanetTextureConstants, NormalFadeSignPicksTheSide)
{
    struct Case
    {
        float fade;
        float absolute;
        float flat;
        float steep;
    };
    // A fade of 0 counts as the positive side: flat 1, steep 0.
    for (const Case& c : {Case{-10.0f, 10.0f * kDegrees, 0.0f, 1.0f}, Case{10.0f, 10.0f * kDegrees, 1.0f, 0.0f},
                          Case{0.0f, 0.0f, 1.0f, 0.0f}})
    {
        QVDataPlanetTerrain terrain;
        terrain.mNormalFade = c.fade;
        QVPlanetTextureConstants image;
        image.FillRecord(0, terrain, QVPlanetTerrainTextureInfo(), 0.0, QVPreciseVector(0.0, 0.0, 0.0));
        QVConstantImage bytes(&image, sizeof(image));
        EXPECT_EQ(bytes.GetFloat(kRecord + 72), c.absolute) << c.fade;
        EXPECT_EQ(bytes.GetFloat(kRecord + 76), c.flat) << c.fade;
        EXPECT_EQ(bytes.GetFloat(kRecord + 80), c.steep) << c.fade;
    }
}

TEST(QVPlanetTextureConstants, RecordsPastTheEighthAreRefused)
{
    QVReportRecorder reports;
    QVPlanetTextureConstants image;
    const QVPlanetTextureConstants before;
    // Valid indices run from 0 to 7, so -1 and 8 are the first refused values on either side. Each
    // refusal leaves the image as constructed and adds one report.
    for (int32_t index : {-1, 8, 100})
        image.FillRecord(index, MakeTerrain(), QVPlanetTerrainTextureInfo(), 1.0, QVPreciseVector(1.0, 2.0, 3.0));
    QVConstantImage(&before, sizeof(before)).ExpectEqual(&image, sizeof(image));
    EXPECT_EQ(reports.GetCount(), 3u);
}
