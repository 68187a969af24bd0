/*
 * Checks the constant blocks a render pass fills on the CPU: the object block, the per-instance
 * block and the planet block. The layout tests start an expected byte image from the block's
 * contents before the fill, write the values the fill should produce at fixed offsets and compare
 * the whole block, so a stray write fails as well as a missing one. The planet fill from a
 * definition is checked register by register instead. Geometries share the fixture's material and
 * frame state, while planet definitions are decoded from script tables and reach the pass through
 * a static source function.
 */
#include "common/QVTestSupport.h"
#include "content/planets/QVPlanetDef.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVConstantImage.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVRenderPassState.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The pass's images are filled without a renderer: nothing is uploaded, the images are read.
class QVRenderPassConstantsTest : public testing::Test
{
protected:
    void SetUp() override { mFrameState.Reset(); }
    void TearDown() override { mFrameState.Reset(); }

    // The world transform is updated here because the expected matrices carry the translation (10,
    // 20, 30). A caller that moves the geometry afterwards has to update it again.
    QVSmartReference<QVGeometry> MakeGeometry(int32_t inLightCount)
    {
        QVSmartReference<QVGeometry> geometry(new QVGeometry());
        geometry->SetMaterial(mMaterial.Get());
        geometry->SetTranslate(10.0, 20.0, 30.0);
        geometry->UpdateWorldTransform();
        for (int32_t i = 0; i < inLightCount; ++i)
        {
            QVSmartReference<QVLight> light(new QVLight());
            // Star lights reach every geometry whatever their range.
            light->SetType(QV_LIGHT_STAR);
            // Indices start at 4, so a light's index differs from its position in the list: the
            // first light is expected as 4.125, the second as 5.125. They restart for each
            // geometry.
            light->SetIndex(i + 4);
            geometry->AddLight(light.Get(), false);
            mLights.push_back(light);
        }
        return geometry;
    }

    QVSmartReference<QVMaterial> mMaterial{new QVMaterial()};
    // AddLight is handed a bare pointer, so the fixture holds a reference to each light until the
    // test ends.
    std::vector<QVSmartReference<QVLight>> mLights;
    // The frame state the passes read (the fog).
    QVRenderPassState mFrameState;
};

// One slot of the expected image from the slot table: values 1-3 diffuse, 4 diffuse alpha x
// alpha, 5-7 specular, 8 hardness, 9-11 backside, 15 emit value, 12-14 emit colour, 16 bloom.
void ExpectSlot(QVConstantImage& ioExpected, size_t inOffset, const QVMaterialSlot& inSlot, float inAlpha)
{
    // Sixteen floats make a slot 64 bytes. The emit value comes before the emit colour: in slot 0
    // of the layout test, byte 44 holds 15 and bytes 48 to 59 hold 12, 13 and 14.
    ioExpected.Floats(inOffset, {inSlot.mDiffuse.x, inSlot.mDiffuse.y, inSlot.mDiffuse.z, inSlot.mDiffuseAlpha * inAlpha,
                                 inSlot.mSpecular.x, inSlot.mSpecular.y, inSlot.mSpecular.z, inSlot.mSpecularHardness,
                                 inSlot.mBacksideColor.x, inSlot.mBacksideColor.y, inSlot.mBacksideColor.z,
                                 inSlot.mEmitValue, inSlot.mEmitColor.x, inSlot.mEmitColor.y, inSlot.mEmitColor.z,
                                 inSlot.mEmitBloom});
}
} // namespace

// Fifteen slots of 64 bytes end at byte 960, where the object record starts. Its first 112 bytes
// hold the matrix, light count, emit texture index, alpha and fog; the lights follow from byte
// 1072, 16 bytes apiece.
TEST_F(QVRenderPassConstantsTest, ObjectImageMatchesTheLayoutByteForByte)
{
    for (int32_t i = 0; i < 15; ++i)
    {
        QVMaterialSlot& slot = mMaterial->GetEntry(i);
        // A stride of 16 keeps the numbered values of different slots apart, so a swapped field or
        // slot shows up. Slot 2 has base 32: diffuse 33, 34, 35 and bloom 48.
        const float base = static_cast<float>(i * 16);
        slot.mDiffuse = QVVector(base + 1, base + 2, base + 3);
        slot.mDiffuseAlpha = 0.5f;
        slot.mSpecular = QVVector(base + 5, base + 6, base + 7);
        slot.mSpecularHardness = base + 8;
        slot.mBacksideColor = QVVector(base + 9, base + 10, base + 11);
        slot.mEmitColor = QVVector(base + 12, base + 13, base + 14);
        slot.mEmitValue = base + 15;
        slot.mEmitBloom = base + 16;
    }
    QVDataFog fog;
    fog.mRed = 0.25f;
    fog.mGreen = 0.5f;
    fog.mBlue = 0.75f;
    fog.mSlope = 2.0f;
    fog.mDensity = 0.125f;
    mFrameState.SetCurrentFog(fog);

    QVSmartReference<QVGeometry> geometry = MakeGeometry(3);
    // Slot alpha 0.5 times geometry alpha 0.5 gives 0.25 in each slot, while the record itself
    // carries the plain 0.5.
    geometry->SetAlphaValue(0.5f);
    QVRenderPass pass;
    pass.SetFrameState(&mFrameState);
    // Fill once with 15 lights, then with 3: registers 3-14 of the light part keep the first
    // fill's values.
    QVSmartReference<QVGeometry> many = MakeGeometry(15);
    pass.FillObjectConstants(many.Get());
    // The expected image has to be taken between the two fills: it then holds the fifteen lights
    // that the second, shorter fill must leave in place beyond its third.
    QVConstantImage expected(&pass.GetObjectConstants(), sizeof(QVObjectConstants));
    pass.FillObjectConstants(geometry.Get());

    for (int32_t i = 0; i < 15; ++i)
        ExpectSlot(expected, static_cast<size_t>(i) * 64, mMaterial->GetEntry(i), 0.5f);
    // The translation stands in the last row here and is written through Transposed, as the block
    // stores its matrices the other way round.
    const float world[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}};
    expected.Transposed(960, world);
    expected.Float(960 + 64, 3.0f);
    expected.Int(960 + 68, mMaterial->GetEmitTexture().GetIndex());
    expected.Float(960 + 72, 0.5f);
    // Fog colour closed by 1, then slope and density.
    expected.Floats(960 + 80, {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 0.125f});
    expected.Float(960 + 112, 4.125f);
    expected.Float(960 + 128, 5.125f);
    expected.Float(960 + 144, 6.125f);
    expected.ExpectEqual(&pass.GetObjectConstants(), sizeof(QVObjectConstants));
    // The first fill's fourth light (index 7) is still there.
    EXPECT_EQ(pass.GetObjectConstants().mObject.mLights[3].x, 7.125f);
}

// Of the twenty lights, with indices 4 to 23, the first fifteen are kept in the order they were
// added. The count is cut to 15 too, so it never points past the light array.
TEST_F(QVRenderPassConstantsTest, AtMostFifteenLightsReachTheShaders)
{
    QVSmartReference<QVGeometry> geometry = MakeGeometry(20);
    QVRenderPass pass;
    pass.SetFrameState(&mFrameState);
    pass.FillObjectConstants(geometry.Get());
    const QVObjectRecordConstants& record = pass.GetObjectConstants().mObject;
    EXPECT_EQ(record.mLightCount, 15.0f);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(record.mLights[i].x, static_cast<float>(i + 4) + 0.125f);
}

// Records follow the shared slots at a stride of 352 bytes, which is 112 bytes of header plus 15
// lights of 16 bytes. The second record therefore starts at byte 1312.
TEST_F(QVRenderPassConstantsTest, InstanceImageHoldsOneRecordPerInstance)
{
    QVSmartReference<QVGeometry> a = MakeGeometry(1);
    QVSmartReference<QVGeometry> b = MakeGeometry(2);
    a->SetAlphaValue(0.25f);
    b->SetTranslate(-1.0, -2.0, -3.0);
    b->UpdateWorldTransform();
    mMaterial->GetEntry(0).mDiffuseAlpha = 1.0f;
    QVRenderPass pass;
    pass.SetFrameState(&mFrameState);
    QVArray<QVGeometry*> batch;
    batch.Add(a.Get());
    batch.Add(b.Get());
    // Taken before the fill, so records beyond the two in the batch must come through unchanged.
    QVConstantImage expected(&pass.GetInstanceConstants(), sizeof(QVInstanceConstants));
    pass.FillInstanceConstants(batch);
    // The slots come from the first geometry with its alpha.
    for (int32_t i = 0; i < 15; ++i)
        ExpectSlot(expected, static_cast<size_t>(i) * 64, mMaterial->GetEntry(i), 0.25f);
    const float worldA[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}};
    const float worldB[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}};
    const int32_t word = mMaterial->GetEmitTexture().GetIndex();
    expected.Transposed(960, worldA);
    expected.Float(960 + 64, 1.0f);
    expected.Int(960 + 68, word);
    expected.Float(960 + 72, 0.25f);
    // No fog was set after the reset: black, slope 1 and density 0.
    expected.Floats(960 + 80, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    expected.Float(960 + 112, 4.125f);
    expected.Transposed(960 + 352, worldB);
    expected.Float(960 + 352 + 64, 2.0f);
    expected.Int(960 + 352 + 68, word);
    // The second geometry keeps its default alpha of 1 in its own record, although the shared
    // slots were scaled by the first one's 0.25.
    expected.Float(960 + 352 + 72, 1.0f);
    expected.Floats(960 + 352 + 80, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    expected.Float(960 + 352 + 112, 4.125f);
    expected.Float(960 + 352 + 128, 5.125f);
    expected.ExpectEqual(&pass.GetInstanceConstants(), sizeof(QVInstanceConstants));
}

TEST_F(QVRenderPassConstantsTest, AGeometryWithoutMaterialIsReportedOnceAndNotRead)
{
    QVReportRecorder reports;
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    geometry->SetName("Crate");
    QVRenderPass pass;
    pass.SetFrameState(&mFrameState);
    // A full copy, because the fill must return without touching even one byte when there is no
    // material to read.
    const QVObjectConstants before = pass.GetObjectConstants();
    pass.FillObjectConstants(geometry.Get());
    pass.FillObjectConstants(geometry.Get());
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.Contains("Crate has no material. Please fix and reexport."));
    EXPECT_EQ(std::memcmp(&before, &pass.GetObjectConstants(), sizeof(QVObjectConstants)), 0);
}

namespace
{
class QVPlanetConstantsTest : public QVRenderPassConstantsTest
{
protected:
    void SetUp() override
    {
        QVRenderPassConstantsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // script that did not open.
        ASSERT_TRUE(mScript.Open());
    }

    // Each call overwrites the same script global, so the table is decoded into its definition
    // before the next call.
    QVSmartReference<QVPlanetDef> Decode(const char* inTable)
    {
        EXPECT_TRUE(mScript.RunString((std::string("__planet = ") + inTable).c_str()));
        QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
        def->Decode(mScript.GetGlobal("__planet"));
        return def;
    }

    // The inputs the fake planet-view source hands out; a null star definition means starless.
    static inline QVPlanetConstantsInputs sInputs;
    // The view is ignored, so tests may pass any pointer as a planet view. The inputs are copied
    // out even when the result is false; the pass has to go by the result.
    static bool Source(QVPlanetView*, QVPlanetConstantsInputs& outInputs)
    {
        outInputs = sInputs;
        return sInputs.mpStarDef != nullptr;
    }

    QVScript mScript;
};
} // namespace

TEST_F(QVPlanetConstantsTest, NoPlanetBlockKeepsTheUnchangedPlaces)
{
    QVPlanetConstants image;
    // Sevens mark the places the fill leaves alone: register 8, x and y of register 22 and w of
    // register 23 must still hold them afterwards.
    for (QVFloat4& r : image.mRegisters)
        r = QVFloat4{7.0f, 7.0f, 7.0f, 7.0f};
    QVConstantImage expected(&image, sizeof(image));
    QVRenderPass::FillNoPlanetConstants(image);
    for (int i = 0; i < 3; ++i)
        expected.Floats(static_cast<size_t>(i) * 16, {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f});
    expected.Floats(48, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    expected.Floats(144, {0, 0, 0, FLT_MAX, FLT_MAX, 0, 0, 0});
    for (int i = 11; i <= 20; ++i)
        expected.Floats(static_cast<size_t>(i) * 16, {0, 0, 0, 0});
    expected.Floats(336, {0, 0, 0, 1});
    expected.Floats(352 + 8, {FLT_MAX, 1.0f});
    expected.Floats(368, {0.0f, 1e12f, 0.0f});
    expected.ExpectEqual(&image, sizeof(image));
}

TEST_F(QVPlanetConstantsTest, PlanetBlockFromDefinitionCameraAndStar)
{
    QVSmartReference<QVPlanetDef> planet = Decode(
        "{ Radius = 1000, AtmosphereAltitude = 100, TerrainDetailAltitude = 1000, AtmosphereDensity = 0.5,"
        "  LightingStarColor = {1, 0.5, 0.25}, SpaceDetailFactor = 3, TerrainFeatureSpread = 0.25 }");
    QVSmartReference<QVPlanetDef> star = Decode("{ Radius = 50000 }");
    // The inputs are static and outlive a test, so they are reset before being filled.
    sInputs = QVPlanetConstantsInputs{};
    sInputs.mpDef = planet.Get();
    sInputs.mpStarDef = star.Get();
    sInputs.mPlanetPosition = QVPreciseVector(0.0, 2000.0, 0.0);
    sInputs.mStarLightPosition = QVPreciseVector(100000.0, 0.0, 0.0);
    sInputs.mStarLightRange = 1e9;
    sInputs.mStarLightType = QV_LIGHT_STAR;

    // The camera 500 units above the surface.
    QVPlanetConstants image{};
    // The camera is 3500 - 2000 = 1500 units from the planet's centre, and 1500 less the radius of
    // 1000 gives the altitude of 500.
    const float altitude = QVRenderPass::FillPlanetConstants(image, sInputs, QVPreciseVector(0.0, 3500.0, 0.0), 0.0f);
    EXPECT_FLOAT_EQ(altitude, 500.0f);
    const QVFloat4* r = image.mRegisters;
    EXPECT_EQ(r[0].y, 2000.0f);
    EXPECT_EQ(r[0].w, 1.0f);
    EXPECT_EQ(r[1].y, 1500.0f);
    EXPECT_EQ(r[2].x, 100000.0f);
    EXPECT_EQ(r[3].y, 0.5f);
    EXPECT_EQ(r[8].x, 100000.0f);
    // Angular radii as arcsines of radius over distance. The star's 0.5 is 50000 / 100000; the
    // planet and its atmosphere are seen from 1500 units.
    EXPECT_FLOAT_EQ(r[9].x, static_cast<float>(std::asin(0.5)));
    EXPECT_FLOAT_EQ(r[9].y, static_cast<float>(std::asin(1000.0 / 1500.0)));
    EXPECT_FLOAT_EQ(r[9].z, static_cast<float>(std::asin(1130.0 / 1500.0)));
    // Altitude over the atmosphere height (130) is clamped at nothing above; 500 / 130.
    EXPECT_FLOAT_EQ(r[10].x, 500.0f / 130.0f);
    // An atmosphere altitude of 100 gives a height of 130, so the outer radius is 1000 + 130.
    EXPECT_FLOAT_EQ(r[10].y, 1130.0f);
    EXPECT_FLOAT_EQ(r[10].z, 130.0f);
    EXPECT_EQ(r[10].w, 0.5f);
    EXPECT_EQ(r[21].x, 1000.0f);
    // Altitude 500 over the terrain detail altitude of 1000.
    EXPECT_FLOAT_EQ(r[22].z, 0.5f);
    EXPECT_EQ(r[22].w, 0.25f);
    EXPECT_EQ(r[23].x, 3.0f);
    EXPECT_EQ(r[23].y, 1e9f);
    EXPECT_EQ(r[23].z, 1.0f);
    EXPECT_FLOAT_EQ(r[23].w, 500.0f);

    // Below the surface the detail fraction is 0; a direction light's range is infinite.
    sInputs.mStarLightType = QV_LIGHT_DIRECTION;
    // Now 500 units from the centre, so the altitude is -500 and both fractions are held at 0
    // instead of going negative. The pointer r still reads this image.
    QVRenderPass::FillPlanetConstants(image, sInputs, QVPreciseVector(0.0, 2500.0, 0.0), 0.0f);
    EXPECT_EQ(r[22].z, 0.0f);
    EXPECT_EQ(r[10].x, 0.0f);
    EXPECT_EQ(r[23].y, FLT_MAX);

    // Through the pass: a planet without a star light leaves the block as it was.
    QVRenderPass pass;
    pass.SetFrameState(&mFrameState);
    pass.SetPlanetInputsSource(&Source);
    int planetView = 0;
    pass.UpdatePlanetConstants(nullptr);
    // Copied after the null update, so whatever that call wrote is on both sides of the
    // comparison.
    const QVPlanetConstants before = pass.GetPlanetConstants();
    sInputs.mpStarDef = nullptr;
    pass.SetPlanetView(reinterpret_cast<QVPlanetView*>(&planetView));
    EXPECT_EQ(std::memcmp(&before, &pass.GetPlanetConstants(), sizeof(QVPlanetConstants)), 0);
    sInputs.mpStarDef = star.Get();
    // The same view is set again, this time with a star, so the source returns true and the block
    // is filled.
    pass.SetPlanetView(reinterpret_cast<QVPlanetView*>(&planetView));
    EXPECT_EQ(pass.GetPlanetConstants().mRegisters[21].x, 1000.0f);
    EXPECT_EQ(pass.GetPlanetView(), reinterpret_cast<QVPlanetView*>(&planetView));
}
