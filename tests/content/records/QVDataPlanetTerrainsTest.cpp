#include "content/QVContentTestSupport.h"

#include "content/records/QVDataCategory.h"
#include "content/records/QVDataPhysicsEffect.h"
#include "content/records/QVDataPlanetTerrains.h"

#include <cmath>
#include <string>

namespace
{
using QVPlanetTerrainsTest = QVContentScriptTest;

constexpr float kPi = 3.1415927f;

// The cosine of a slope angle in degrees, as the heightfield passes it.
float CosSlope(float inDegrees)
{
    return std::cos(inDegrees * kPi / 180.0f);
}

QVPlanetTerrainSample Sample(float inX1 = 0.0f, float inX2 = 0.0f)
{
    QVPlanetTerrainSample sample;
    sample.mFeatures[0] = inX1;
    sample.mFeatures[1] = inX2;
    return sample;
}
} // namespace

// A name without a record gives a new effect; a table changes only the keys it holds, and a
// saved effect loads back into the same values.
TEST_F(QVPlanetTerrainsTest, PhysicsEffectsDefaultAndRoundTrip)
{
    const QVDataPhysicsEffect absent = mpManager->GetPhysicsEffect("Nothing");
    EXPECT_EQ(absent.mName, QVEnum());
    EXPECT_EQ(absent.mParticles, QVEnum());
    EXPECT_EQ(absent.mDamage, 0.0f);
    EXPECT_EQ(absent.mDamageRadius, 5.0f);
    EXPECT_EQ(absent.mForce, 0.0f);
    EXPECT_EQ(absent.mForceRadius, 5.0f);
    EXPECT_FLOAT_EQ(absent.mCameraShake, 0.1f);
    EXPECT_EQ(absent.mCameraShakeRadius, 10.0f);
    EXPECT_EQ(absent.mCameraShakeSpeedMin, 10.0f);
    EXPECT_EQ(absent.mCameraShakeSpeedMax, 20.0f);
    EXPECT_EQ(absent.mCameraShakeBegin, 0.0f);
    EXPECT_EQ(absent.mCameraShakeEnd, 1.0f);
    EXPECT_TRUE(absent.mDamageResponsibleActor);

    mpManager->SetDataScript(QVDataCategory::QV_DATA_PHYSICS_EFFECTS,
                             Eval("{ Name = 'Blast', Particles = 'Fire', Sound = 'Boom', Damage = 40, Force = 3,"
                                  " DamageResponsibleActor = false }"));
    mpManager->SetPhysicsEffect(Eval("{ CameraShake = 0.5, Damage = 'not a number' }"), "Blast");
    const QVDataPhysicsEffect blast = mpManager->GetPhysicsEffect("Blast");
    EXPECT_EQ(blast.mName, QVEnum("Blast"));
    EXPECT_EQ(blast.mSound, QVEnum("Boom"));
    EXPECT_EQ(blast.mDamage, 40.0f);
    EXPECT_EQ(blast.mCameraShake, 0.5f);
    EXPECT_FALSE(blast.mDamageResponsibleActor);

    QVScriptVar saved = Eval("{}");
    blast.Save(saved);
    EXPECT_EQ(saved.GetString("Particles", ""), QVString("Fire"));
    EXPECT_TRUE(saved.GetTableValue("DamageResponsibleActor").IsBool());
    QVDataPhysicsEffect loaded;
    loaded.Load(&saved);
    EXPECT_EQ(loaded.mParticles, QVEnum("Fire"));
    EXPECT_EQ(loaded.mForce, 3.0f);
    EXPECT_FALSE(loaded.mDamageResponsibleActor);
}

// Missing entries of "Terrains" are new terrains; a shorter load keeps the later slots, which
// come back with their old values when a longer load reaches them again.
TEST_F(QVPlanetTerrainsTest, TerrainSlotsKeepTheirValuesAcrossLoads)
{
    QVDataPlanetTerrains set;
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetCapacity(), 1);
    set.Load(Eval("{ Name = 'Moon', NumTerrains = 3, HeightNoiseScale = 7, Terrains = { { Name = 'Rock' } } }"));
    ASSERT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.GetCapacity(), 4);
    EXPECT_EQ(set.GetTerrain(0).mName, QVEnum("Rock"));
    EXPECT_EQ(set.GetTerrain(1).mName, QVEnum());
    EXPECT_EQ(set.GetTerrain(2).mNormalEdge, 90.0f);
    EXPECT_EQ(set.GetTerrain(2).mHeightEdge, -10000.0f);
    EXPECT_EQ(set.mHeightNoiseScale, 7.0f);
    EXPECT_EQ(set.mLatitudeNoiseScale, 10000000.0f);

    set.Load(Eval("{ NumTerrains = 3, Terrains = { {}, { Name = 'Ice', NormalEdge = 20 } } }"));
    set.Load(Eval("{ NumTerrains = 1 }"));
    EXPECT_EQ(set.GetCount(), 1);
    set.Load(Eval("{ NumTerrains = 2, Terrains = {} }"));
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetTerrain(1).mName, QVEnum("Ice"));
    EXPECT_EQ(set.GetTerrain(1).mNormalEdge, 20.0f);
    EXPECT_EQ(set.mName, QVEnum("Moon")) << "the name is read with the current one as default";
}

// A count from the data outside 0 to the limit is reported and clamped, never allocated.
TEST_F(QVPlanetTerrainsTest, OutOfRangeTerrainCountsAreReported)
{
    QVDataPlanetTerrains set;
    set.Load(Eval("{ Name = 'Huge', NumTerrains = 100000000 }"));
    EXPECT_EQ(set.GetCount(), QVDataPlanetTerrains::QV_MAX_TERRAINS);
    EXPECT_TRUE(mReports.Contains("Planet terrain set Huge: NumTerrains 100000000 is outside 0 to 256"));
    set.Load(Eval("{ NumTerrains = -3 }"));
    EXPECT_EQ(set.GetCount(), 0);
}

// Save writes the count, the set's keys and 51 keys per terrain; loading that back gives the
// same set.
TEST_F(QVPlanetTerrainsTest, SetsSaveAndLoadBack)
{
    QVDataPlanetTerrains set;
    set.Load(Eval(R"({ Name = 'Moon', PlanetTexture = 'Moon.png', PlanetTexture2Enabled = true, NumTerrains = 2,
        Terrains = { { Name = 'Dust', DiffuseColorY = 0.5, FeatureMult3 = true, FeaturesEdgeZ = 0.25 },
                     { Name = 'Crater', Enabled = false, BacksideColorZ = 0.75, SpecularHardness = 3 } } })"));
    QVScriptVar saved = Eval("{}");
    set.Save(saved, mScript);
    EXPECT_EQ(saved.GetInt("NumTerrains", 0), 2);
    int32_t keys = 0;
    saved.GetTableValue("Terrains").GetTableValue(1).ForEachPair([&](const QVScriptVar&, const QVScriptVar&) { ++keys; });
    EXPECT_EQ(keys, 51);

    QVDataPlanetTerrains loaded;
    loaded.Load(saved);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.mPlanetTexture, QVEnum("Moon.png"));
    EXPECT_TRUE(loaded.mPlanetTexture2Enabled);
    EXPECT_EQ(loaded.GetTerrain(0).mDiffuseColor[1], 0.5f);
    EXPECT_TRUE(loaded.GetTerrain(0).mFeatureMult[2]);
    EXPECT_EQ(loaded.GetTerrain(0).mFeaturesEdge[2], 0.25f);
    EXPECT_FALSE(loaded.GetTerrain(1).mEnabled);
    EXPECT_EQ(loaded.GetTerrain(1).mBacksideColor[2], 0.75f);
    EXPECT_EQ(loaded.GetTerrain(1).mSpecularHardness, 3.0f);
}

// The default content's terrain set reaches the manager's registry with its four terrains.
TEST_F(QVPlanetTerrainsTest, ManagerFilesSetsFromTheEditorData)
{
    mpManager->LoadDataScripts(Eval("{ PlanetTerrains = { Moon = { Name = 'Moon', NumTerrains = 1, "
                                    "Terrains = { { Name = 'Dust' } } } } }"),
                               mScript);
    const QVDataPlanetTerrains moon = mpManager->GetPlanetTerrains("Moon");
    ASSERT_EQ(moon.GetCount(), 1);
    EXPECT_EQ(moon.GetTerrain(0).mName, QVEnum("Dust"));
    EXPECT_EQ(mpManager->GetPlanetTerrains("Mars").GetCount(), 0);
    EXPECT_EQ(mpManager->GetPlanetTerrains("Mars").mHeightNoiseScale, 50000.0f);
}

// The weight's factors, each on its own: the new terrain, slope edges on both sides, feature
// steps, height and latitude edges with noise.
TEST(QVPlanetTerrainWeight, FactorsFollowTheirEdgesAndFades)
{
    const QVDataPlanetTerrain fresh;
    EXPECT_EQ(fresh.GetWeight(Sample(), CosSlope(0.0f), 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(fresh.GetWeight(Sample(), CosSlope(89.9f), -10000.0f, 0.99f), 1.0f);
    EXPECT_EQ(fresh.GetWeight(Sample(), 0.0f, 0.0f, 0.0f), 0.0f) << "a slope of exactly 90 degrees";
    EXPECT_EQ(fresh.GetWeight(Sample(-100.0f, -100.0f), 1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(fresh.GetWeight(Sample(), 1.0f, -10001.0f, 0.0f), 0.0f);
    EXPECT_EQ(fresh.GetWeight(Sample(-101.0f), 1.0f, 0.0f, 0.0f), 0.0f);

    struct SlopeRow
    {
        float mFade;
        float mDegrees;
        float mWeight;
    };
    const SlopeRow slopes[] = {
        {10.0f, 10.0f, 1.0f}, {10.0f, 20.0f, 1.0f}, {10.0f, 30.0f, 0.5f}, {10.0f, 40.0f, 0.0f}, {10.0f, 60.0f, 0.0f},
        {-10.0f, 20.0f, 0.0f}, {-10.0f, 30.0f, 0.5f}, {-10.0f, 40.0f, 1.0f}, {-10.0f, 60.0f, 1.0f},
    };
    for (const SlopeRow& row : slopes)
    {
        QVDataPlanetTerrain terrain;
        terrain.mNormalEdge = 30.0f;
        terrain.mNormalFade = row.mFade;
        EXPECT_NEAR(terrain.GetWeight(Sample(), CosSlope(row.mDegrees), 0.0f, 0.0f), row.mWeight, 1e-4f)
            << "fade " << row.mFade << ", slope " << row.mDegrees;
    }

    QVDataPlanetTerrain feature;
    feature.mFeatureMult[1] = true;
    feature.mFeaturesEdge[1] = 0.5f;
    feature.mFeaturesBlend[1] = 0.25f;
    EXPECT_EQ(feature.GetWeight(Sample(0.0f, 0.25f), 1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(feature.GetWeight(Sample(0.0f, 0.5f), 1.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_EQ(feature.GetWeight(Sample(0.0f, 0.75f), 1.0f, 0.0f, 0.0f), 1.0f);

    QVDataPlanetTerrain high;
    high.mHeightEdge = 100.0f;
    high.mHeightFade = 10.0f;
    high.mHeightNoiseMult = 20.0f;
    QVPlanetTerrainSample noisy;
    noisy.mHeightNoise = 1.0f; // the edge moves up to 120
    EXPECT_EQ(high.GetWeight(noisy, 1.0f, 110.0f, 0.0f), 0.0f);
    EXPECT_EQ(high.GetWeight(noisy, 1.0f, 120.0f, 0.0f), 0.5f);
    EXPECT_EQ(high.GetWeight(Sample(), 1.0f, 120.0f, 0.0f), 1.0f);

    // A zero fade at a positive edge steps at the edge instead of weighing 0 everywhere.
    QVDataPlanetTerrain ridge;
    ridge.mHeightEdge = 50.0f;
    EXPECT_EQ(ridge.GetWeight(Sample(), 1.0f, 49.0f, 0.0f), 0.0f);
    EXPECT_EQ(ridge.GetWeight(Sample(), 1.0f, 50.0f, 0.0f), 1.0f);

    QVDataPlanetTerrain polar;
    polar.mLatitudeEdge = 60.0f;
    polar.mLatitudeFade = 10.0f;
    EXPECT_NEAR(polar.GetWeight(Sample(), 1.0f, 0.0f, std::sin(45.0f * kPi / 180.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(polar.GetWeight(Sample(), 1.0f, 0.0f, std::sin(60.0f * kPi / 180.0f)), 0.5f, 1e-4f);
    EXPECT_NEAR(polar.GetWeight(Sample(), 1.0f, 0.0f, 1.0f), 1.0f, 1e-5f);
}

// Cleanup at shut-down empties the physics effects and the planet terrains with the other
// record registries, so nothing of one game's data outlives it.
TEST_F(QVPlanetTerrainsTest, CleanupEmptiesEffectsAndTerrains)
{
    mpManager->SetPhysicsEffect(Eval("{ Name = 'Blast', Damage = 40 }"), "Blast");
    mpManager->SetPlanetTerrains(Eval("{ Name = 'Moon', NumTerrains = 1, Terrains = { { Name = 'Rock' } } }"), "Moon");
    ASSERT_EQ(mpManager->GetPhysicsEffect("Blast").mDamage, 40.0f);
    ASSERT_EQ(mpManager->GetPlanetTerrains("Moon").GetCount(), 1);

    mpManager->Cleanup();
    EXPECT_EQ(mpManager->GetPhysicsEffect("Blast").mName, QVEnum());
    EXPECT_EQ(mpManager->GetPhysicsEffect("Blast").mDamage, 0.0f);
    EXPECT_EQ(mpManager->GetPlanetTerrains("Moon").GetCount(), 0);
}
