/*
 * Checks how a planet definition is filled from a Lua table and what it derives from the values it
 * reads. The fixture opens a script before the test body runs; its helper runs a table literal
 * into the global __planet, hands that variable to the definition's Decode and returns the filled
 * object, whose getters are then checked. Other cases look at the constructor's values or call the
 * level-of-detail arithmetic directly.
 */
#include "common/QVTestSupport.h"
#include "content/planets/QVPlanetDef.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
class QVPlanetDefTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mScript.Open()); }

    QVSmartReference<QVPlanetDef> Decode(const char* inTable)
    {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The joined string lives until the end of the statement, so its pointer
        // stays valid for the call.
        EXPECT_TRUE(mScript.RunString((std::string("__planet = ") + inTable).c_str())) << inTable;
        QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
        def->Decode(mScript.GetGlobal("__planet"));
        return def;
    }

    QVReportRecorder mReports;
    QVScript mScript;
};

void ExpectVector(const QVVector& inActual, float inX, float inY, float inZ)
{
    EXPECT_FLOAT_EQ(inActual.x, inX);
    EXPECT_FLOAT_EQ(inActual.y, inY);
    EXPECT_FLOAT_EQ(inActual.z, inZ);
}
} // namespace

TEST_F(QVPlanetDefTest, EmptyTableTakesTheDecodeDefaults)
{
    const QVSmartReference<QVPlanetDef> def = Decode("{}");
    EXPECT_EQ(def->GetRadius(), 100000.0);
    EXPECT_EQ(def->GetLowestTerrainRadius(), 100000.0);
    EXPECT_EQ(def->GetAtmosphereAltitude(), 200000.0);
    EXPECT_EQ(def->GetTerrainDetailAltitude(), 400000.0);
    EXPECT_EQ(def->GetOrbitTime(), 1000.0);
    EXPECT_EQ(def->GetSurfaceGravity(), 1.0);
    EXPECT_EQ(def->GetDiffuseMapSize(), 32);
    EXPECT_EQ(def->GetHiDetailAltitude(), 1e7f);
    EXPECT_EQ(def->GetAtmosphereDensity(), 1.0f);
    EXPECT_STREQ(def->GetName().c_str(), "DefaultName");
    EXPECT_TRUE(def->GetParent().IsEmpty());
    EXPECT_TRUE(def->GetGenerationFactType().IsEmpty());
    ExpectVector(def->GetAtmosphereFilterColor1(), 0.0f, 1.0f, 0.0f);
    ExpectVector(def->GetPlanetFeatureColor1b(), 1.0f, 1.0f, 0.0f);
    EXPECT_FALSE(def->IsStar());
    // Missing keys are normal input: they fall back without a report.
    EXPECT_TRUE(mReports.GetReports().empty());
}

TEST_F(QVPlanetDefTest, NeverDecodedKeepsTheConstructorValues)
{
    // These values differ from the decode defaults, so an absent key does not keep what the
    // constructor set: the radius is 6000000 here and 100000 after an empty table is decoded.
    const QVPlanetDef def;
    EXPECT_EQ(def.GetRadius(), 6000000.0);
    EXPECT_EQ(def.GetLowestTerrainRadius(), 6000000.0);
    EXPECT_EQ(def.GetOrbitRadius(), 5e10);
    EXPECT_EQ(def.GetSurfaceGravity(), 0.0);
    EXPECT_EQ(def.GetDiffuseMapSize(), 128);
    EXPECT_EQ(def.GetHiDetailAltitude(), FLT_MAX);
    EXPECT_EQ(def.GetAtmosphereDensity(), 0.5f);
    EXPECT_EQ(def.GetGenerationVars().GetCount(), QVPlanetDef::QV_GENERATION_VAR_COUNT);
    EXPECT_TRUE(def.GetName().IsEmpty());
}

TEST_F(QVPlanetDefTest, KeysFillTheirMembersAndDerivedDefaultsFollowThem)
{
    const QVSmartReference<QVPlanetDef> def = Decode(R"({
        Name = "Tolvar Prime", Parent = "Sol", Radius = 5000, AtmosphereAltitude = 300,
        AtmosphereScatterColor1 = {0.2, 0.3, 0.4}, AtmosphereScatterColor2 = {0.9, 0.9, 0.9},
        GenerationFactType = "Ice", Seed = 77, IsStar = true, ColorShader = "Rocky",
        StarPosition = {1, 2, 3}, DiffuseMapSize = 64, Fog = 12 })");
    EXPECT_STREQ(def->GetName().c_str(), "Tolvar Prime");
    EXPECT_STREQ(def->GetParent().c_str(), "Sol");
    EXPECT_EQ(def->GetLowestTerrainRadius(), 5000.0);
    // Twice the atmosphere altitude: 2 * 300 = 600, as 2 * 200000 = 400000 for the empty table.
    EXPECT_EQ(def->GetTerrainDetailAltitude(), 600.0);
    // Both filter colours come from the first scatter colour.
    ExpectVector(def->GetAtmosphereFilterColor1(), 0.8f, 0.7f, 0.6f);
    // One minus the component: 1 - 0.2 = 0.8, 1 - 0.3 = 0.7, 1 - 0.4 = 0.6. The second scatter
    // colour would have given 0.1.
    ExpectVector(def->GetAtmosphereFilterColor2(), 0.8f, 0.7f, 0.6f);
    EXPECT_STREQ(def->GetGenerationFactType().c_str(), "Ice");
    EXPECT_STREQ(def->GetColorShader().c_str(), "Rocky");
    EXPECT_EQ(def->GetSeed(), 77);
    EXPECT_TRUE(def->IsStar());
    EXPECT_EQ(def->GetDiffuseMapSize(), 64);
    EXPECT_EQ(def->GetStarPosition().z, 3.0);
    // A key of another type takes the default.
    EXPECT_TRUE(def->GetFog().IsEmpty());

    // A clone is a separate copy of every member.
    const QVSmartReference<QVPlanetDef> clone(def->Clone());
    EXPECT_NE(clone.Get(), def.Get());
    // The smart reference is the sole owner, so Clone must return an object that has not counted a
    // reference of its own.
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_STREQ(clone->GetName().c_str(), "Tolvar Prime");
    EXPECT_EQ(clone->GetGenerationVars().GetCount(), QVPlanetDef::QV_GENERATION_VAR_COUNT);
    EXPECT_NE(clone->GetGenerationVars().GetItems(), def->GetGenerationVars().GetItems());
}

TEST_F(QVPlanetDefTest, GenerationVarsAreReadByTheirOwnIndex)
{
    // Lua gives the two unkeyed entries the indices 1 and 2. Entry 1023 is the last of the 1024,
    // so [1024] is dropped and the count stays the same; the short {5, 6} leaves its remaining
    // components at zero.
    const QVSmartReference<QVPlanetDef> def =
        Decode("{ GenerationVars = { {1, 2, 3, 4}, {5, 6}, [0] = {9, 9, 9, 9}, [1023] = {7}, [1024] = {8} } }");
    const QVArray<QVFloat4>& vars = def->GetGenerationVars();
    EXPECT_EQ(vars[0].x, 9.0f);
    EXPECT_EQ(vars[1].x, 1.0f);
    EXPECT_EQ(vars[1].w, 4.0f);
    EXPECT_EQ(vars[2].y, 6.0f);
    EXPECT_EQ(vars[2].z, 0.0f);
    EXPECT_EQ(vars[3].x, 0.0f);
    EXPECT_EQ(vars[1023].x, 7.0f);
    EXPECT_EQ(vars.GetCount(), 1024);

    // A Lua sequence from 1 leaves entry 0 at zero.
    const QVSmartReference<QVPlanetDef> sequence = Decode("{ GenerationVars = { {1, 1, 1, 1} } }");
    EXPECT_EQ(sequence->GetGenerationVars()[0].x, 0.0f);
    EXPECT_EQ(sequence->GetGenerationVars()[1].x, 1.0f);
}

TEST_F(QVPlanetDefTest, LODDepthHalvesAQuarterCircumferenceDownToTheCellSize)
{
    double leaf = 0.0;
    // 6000000 * 2 * pi / 4 is about 9424778; halved 15 times (divided by 32768) it is 287.62. A
    // sixteenth halving would give 143.81, below the cell size of 200.
    EXPECT_EQ(QVPlanetDef::ComputeLODDepth(6000000.0, 200.0f, leaf), 15);
    EXPECT_NEAR(leaf, 287.62, 0.01);
    // A small body still gets one level.
    EXPECT_EQ(QVPlanetDef::ComputeLODDepth(100.0, 200.0f, leaf), 1);
    EXPECT_NEAR(leaf, 100.0 * 2.0 * 3.1415927 * 0.25 / 2.0, 1e-4);
    EXPECT_EQ(QVPlanetDef::ComputeLODDepth(0.0, 200.0f, leaf), 1);

    const QVSmartReference<QVPlanetDef> def = Decode("{ Radius = 6000000 }");
    EXPECT_EQ(def->GetLODDepth(), 15);
    EXPECT_NEAR(def->GetLeafCellSize(), 287.62, 0.01);
}

TEST_F(QVPlanetDefTest, GravityFallsWithTheSquareOfTheDistanceAboveTheSurface)
{
    const QVSmartReference<QVPlanetDef> def = Decode("{ Radius = 1000, SurfaceGravity = 9.8 }");
    EXPECT_FLOAT_EQ(def->GetGravityAtDistance(2000.0f), 9.8f / 4.0f);
    EXPECT_FLOAT_EQ(def->GetGravityAtDistance(1000.0f), 9.8f);
    // Below the surface the result stays at the surface value; the plain formula would give 9.8 *
    // (1000 / 10)^2 = 98000.
    EXPECT_FLOAT_EQ(def->GetGravityAtDistance(10.0f), 9.8f);
    // The direction is scaled to unit length first: (0, 3, 4) has length 5, so y is 3 / 5 * 1000 =
    // 600.
    const QVPreciseVector point = def->GetSurfacePoint(QVPreciseVector(0.0, 3.0, 4.0));
    EXPECT_DOUBLE_EQ(point.y, 600.0);
    EXPECT_DOUBLE_EQ(point.z, 800.0);
}
