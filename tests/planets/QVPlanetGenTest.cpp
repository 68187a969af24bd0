// The planet generator on the generation context of the test fixture (the render and gameplay
// sides record what they are sent): set-up of planets and stars, the altitude with its probe
// grid, the presentation states that follow from it and the terrain filters.

#include "QVGenerationTestFixture.h"

#include "planets/QVAtmosphereNode.h"
#include "planets/QVGenerationMessages.h"
#include "planets/terrain/QVTerrainNode.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cfloat>

namespace
{
// Radius 100000, diffuse maps of 64, detail below 50000 over the surface.
constexpr const char* kPlanet = "{ Name = 'TestPlanet', Radius = 100000, HiDetailAltitude = 50000, DiffuseMapSize = 64 }";
constexpr const char* kStar = "{ Name = 'TestStar', Radius = 100000, HiDetailAltitude = 50000, IsStar = true }";
constexpr double kRadius = 100000.0;
} // namespace

class QVPlanetGenTest : public QVGenerationTest
{
protected:
    QVPlanetGenTest() { UseRealPlanets(); }

    // The planet of the definition, set up and current, with the player at the altitude.
    QVPlanetGen* StartPlanet(const char* inDefinition, double inAltitude)
    {
        AddPlanetFromTable(5, inDefinition);
        SetPlayerDistance(5, kRadius + inAltitude);
        Post(QVMessage::Acquire(QV_MSG_START_GENERATION));
        Frame(); // stage 0
        Frame(); // stage 1: set up, current, altitude
        EXPECT_EQ(mGeneration.GetStage(), 2);
        EXPECT_NE(mGeneration.GetCurrentPlanet(), nullptr);
        return mGeneration.GetCurrentPlanet();
    }

    // The player at the altitude over the surface, then the altitude update.
    void MoveTo(QVPlanetGen& ioPlanet, double inAltitude)
    {
        const QVPreciseVector position(kRadius + inAltitude, 0.0, 0.0);
        ioPlanet.SetPlayerPositions(position, position);
        ioPlanet.UpdateAltitude();
    }

    // How many messages of the type the render side got since the last call for that type.
    int32_t Newly(const char* inType)
    {
        const int32_t total = static_cast<int32_t>(mRender.Take(inType).size());
        const int32_t fresh = total - mSeen[inType];
        mSeen[inType] = total;
        return fresh;
    }

    std::map<std::string, int32_t> mSeen;
};

// Far away a planet shows its basic sphere (attached once) and has its diffuse maps destroyed;
// below HiDetailAltitude it loses the sphere, gains the atmosphere and six diffuse maps, each
// once; going up again reverses all of it once.
TEST_F(QVPlanetGenTest, CrossingTheDetailAltitudeChangesWhatIsShownOnce)
{
    QVPlanetGen* planet = StartPlanet(kPlanet, 200000.0);
    ASSERT_NE(planet, nullptr);
    for (int32_t face = 0; face < 6; ++face)
    {
        ASSERT_NE(planet->GetFaceRoot(face), nullptr);
        EXPECT_EQ(planet->GetFaceRoot(face)->GetFace(), face);
        EXPECT_EQ(planet->GetFaceRoot(face)->GetParent(), planet->GetRootObject());
        EXPECT_EQ(planet->GetFaceRoot(face)->GetPlanetGen(), planet);
    }
    EXPECT_EQ(planet->GetRootObject()->GetName(), QVString("TestPlanet"));
    ASSERT_NE(planet->GetBasicSphere(), nullptr);
    EXPECT_EQ(planet->GetBasicSphere()->GetName(), QVString("Basic Terrain"));
    EXPECT_EQ(planet->GetBasicSphere()->GetLocalTransform().mScale, 100000.0f);
    EXPECT_EQ(planet->GetAtmosphereRoot(), nullptr);
    EXPECT_TRUE(planet->UsesBasicSphere());
    EXPECT_EQ(Newly("QV_MSG_DESTROY_PLANET_DIFFUSEMAP"), 6) << "Setup, not detailed";
    EXPECT_EQ(Newly("QV_MSG_GENERATE_PLANET_DIFFUSEMAP"), 0);
    EXPECT_EQ(Newly("MESSAGE_ATTACH_PLANET_FEATURE"), 1) << "the sphere";

    struct Step
    {
        double altitude;
        int32_t generates, destroys, attaches, sphereDetaches, objectDetaches;
        bool sphere, atmosphere;
    };
    const Step steps[] = {
        {40000.0, 6, 0, 1, 1, 0, false, true}, // down across 50000: atmosphere attached
        {20000.0, 0, 0, 0, 0, 0, false, true}, // staying below: nothing
        {60000.0, 0, 6, 1, 0, 1, true, false}, // up: sphere back, atmosphere gone
        {70000.0, 0, 0, 0, 0, 0, true, false},
    };
    for (const Step& step : steps)
    {
        MoveTo(*planet, step.altitude);
        EXPECT_DOUBLE_EQ(planet->GetAltitude(), step.altitude - 600.0) << "the probe grid reaches 600 nearer";
        EXPECT_EQ(Newly("QV_MSG_GENERATE_PLANET_DIFFUSEMAP"), step.generates) << step.altitude;
        EXPECT_EQ(Newly("QV_MSG_DESTROY_PLANET_DIFFUSEMAP"), step.destroys) << step.altitude;
        EXPECT_EQ(Newly("MESSAGE_ATTACH_PLANET_FEATURE"), step.attaches) << step.altitude;
        EXPECT_EQ(Newly("MESSAGE_DETACH_ENTITY_OBJECT"), step.sphereDetaches) << step.altitude;
        EXPECT_EQ(Newly("MESSAGE_DETACH_OBJECT"), step.objectDetaches) << step.altitude;
        EXPECT_EQ(planet->GetBasicSphere() != nullptr, step.sphere) << step.altitude;
        EXPECT_EQ(planet->GetAtmosphereRoot() != nullptr, step.atmosphere) << step.altitude;
        EXPECT_EQ(planet->IsDetailed(), step.atmosphere) << step.altitude;
    }
    EXPECT_TRUE(mReports.GetReports().empty());
}

// The messages carry what the render handlers read: the diffuse map request names planet,
// definition, size, the whole face and the face; features name scene and planet.
TEST_F(QVPlanetGenTest, RenderMessagesCarryTheirArguments)
{
    QVPlanetGen* planet = StartPlanet(kPlanet, 10000.0);
    ASSERT_NE(planet, nullptr);
    const std::vector<QVRecordedMessage> generates = mRender.Take("QV_MSG_GENERATE_PLANET_DIFFUSEMAP");
    ASSERT_EQ(generates.size(), 6u);
    for (int32_t face = 0; face < 6; ++face)
    {
        EXPECT_EQ(generates[face].mArgumentCount, 6);
        ASSERT_EQ(generates[face].mIDs.GetCount(), 1);
        EXPECT_EQ(generates[face].mIDs[0], QVID(5u));
        ASSERT_EQ(generates[face].mInts.GetCount(), 2);
        EXPECT_EQ(generates[face].mInts[0], 64);
        EXPECT_EQ(generates[face].mInts[1], face);
    }
    const std::vector<QVRecordedMessage> attaches = mRender.Take("MESSAGE_ATTACH_PLANET_FEATURE");
    ASSERT_FALSE(attaches.empty());
    const QVRecordedMessage& atmosphere = attaches.back();
    ASSERT_EQ(atmosphere.mIDs.GetCount(), 2);
    EXPECT_EQ(atmosphere.mIDs[0], QVID(77u)) << "scene";
    EXPECT_EQ(atmosphere.mIDs[1], QVID(5u)) << "planet";
    EXPECT_EQ(atmosphere.mObject.Get(), planet->GetAtmosphereRoot());
    EXPECT_EQ(planet->GetAtmosphereRoot()->GetName(), QVString("TestPlanetAtmosphere"));
    ASSERT_EQ(planet->GetAtmosphereRoot()->GetChildCount(), 6) << "the six patch geometries";
    for (int32_t face = 0; face < 6; ++face)
    {
        ASSERT_NE(planet->GetAtmosphereNode(face), nullptr);
        EXPECT_EQ(planet->GetAtmosphereNode(face)->GetAtmosphereGeometry()->GetParent(), planet->GetAtmosphereRoot());
    }
}

// A star: no face roots and no basic sphere, the atmosphere from Setup on, and no altitude
// removes it.
TEST_F(QVPlanetGenTest, AStarKeepsItsAtmosphereAndHasNoTerrain)
{
    QVPlanetGen* star = StartPlanet(kStar, 10000000.0);
    ASSERT_NE(star, nullptr);
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_EQ(star->GetFaceRoot(face), nullptr);
    EXPECT_EQ(star->GetBasicSphere(), nullptr);
    ASSERT_NE(star->GetAtmosphereRoot(), nullptr);
    EXPECT_FALSE(star->UsesBasicSphere());
    EXPECT_EQ(Newly("MESSAGE_ATTACH_PLANET_FEATURE"), 1);
    EXPECT_EQ(Newly("QV_MSG_DESTROY_PLANET_DIFFUSEMAP"), 0) << "a star makes no diffuse maps at Setup";
    for (double altitude : {20000.0, 1.0e9, 30000.0})
    {
        MoveTo(*star, altitude);
        EXPECT_NE(star->GetAtmosphereRoot(), nullptr) << altitude;
        EXPECT_EQ(star->GetBasicSphere(), nullptr) << altitude;
    }
    EXPECT_EQ(Newly("MESSAGE_DETACH_OBJECT"), 0);
    EXPECT_EQ(Newly("MESSAGE_ATTACH_PLANET_FEATURE"), 0);
}

// Without face roots the height is 0 everywhere, so the altitude is |P| - radius from one probe
// at 1000000 and above, and 600 less (the grid's nearest point) below it.
TEST_F(QVPlanetGenTest, TheProbeGridIsUsedOnlyBelowAMillionUnits)
{
    QVPlanetGen* star = StartPlanet(kStar, 5000000.0);
    ASSERT_NE(star, nullptr);
    struct Case
    {
        double altitude;
        double expected;
    };
    const Case cases[] = {
        {999999.0, 999399.0},
        {1000000.0, 1000000.0},
        {5000000.0, 5000000.0},
        {1000.0, 400.0},
    };
    for (const Case& c : cases)
    {
        MoveTo(*star, c.altitude);
        EXPECT_DOUBLE_EQ(star->GetAltitude(), c.expected) << c.altitude;
    }
    EXPECT_EQ(star->GetTerrainHeight(QVPreciseVector(kRadius, 0.0, 0.0)), 0.0f);
}

// A planet that stops being current gets its basic sphere back and loses atmosphere and
// diffuse maps at its next altitude update, though the player is still close.
TEST_F(QVPlanetGenTest, APlanetThatIsNoLongerCurrentIsShownFromAfar)
{
    QVPlanetGen* planet = StartPlanet(kPlanet, 10000.0);
    ASSERT_NE(planet, nullptr);
    ASSERT_TRUE(planet->IsDetailed());
    Newly("QV_MSG_DESTROY_PLANET_DIFFUSEMAP");
    mpHost->mPositions.clear();
    // Through the rest of the pass to stage 1, which finds no current planet.
    for (int32_t frame = 0; frame < 7; ++frame)
        Frame();
    ASSERT_EQ(mGeneration.GetStage(), 1);
    EXPECT_EQ(mGeneration.GetCurrentPlanet(), nullptr);
    MoveTo(*planet, 10000.0);
    EXPECT_FALSE(planet->IsDetailed());
    EXPECT_NE(planet->GetBasicSphere(), nullptr);
    EXPECT_EQ(planet->GetAtmosphereRoot(), nullptr);
    EXPECT_EQ(Newly("QV_MSG_DESTROY_PLANET_DIFFUSEMAP"), 6);
}

// Terrain filters are kept from before Setup and after it, each with the planet's radius.
TEST_F(QVPlanetGenTest, TerrainFiltersAreKeptBeforeAndAfterSetup)
{
    QVSmartReference<QVPlanetGen> planet(new QVPlanetGen(&mGeneration));
    QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
    mGeneration.GetScript()->RunString((std::string("__def = ") + kPlanet).c_str());
    def->Decode(mGeneration.GetScript()->GetGlobal("__def"));
    planet->SetPlanetDef(def.Get());
    planet->AddTerrainFilter(QVID(31u), 10.0f, 20.0f, QVPreciseVector(0.5, -0.5, 0.0), 2);
    planet->Setup();
    planet->AddTerrainFilter(QVID(32u), 30.0f, 40.0f, QVPreciseVector(0.0, 0.25, 0.0), 4);
    ASSERT_EQ(planet->GetFlattenLocations().GetCount(), 2);
    // Each reaches the face root under it (face 2 the first, face 4 the second); the roots'
    // spheres are loose, so a root may also get a location beyond its own face.
    const auto has = [&planet](int32_t inFace, uint32_t inKey) {
        for (const QVFlattenLocation& location : planet->GetFaceRoot(inFace)->GetFlattenLocations())
        {
            if (location.mKey == QVID(inKey))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has(2, 31u)) << "a location from before the set-up reaches its root";
    EXPECT_TRUE(has(4, 32u)) << "a later one too";
    EXPECT_FALSE(has(3, 31u)) << "the face opposite gets neither";
    EXPECT_FALSE(has(3, 32u));
    EXPECT_EQ(planet->GetFlattenLocations()[0].mKey, QVID(31u));
    EXPECT_EQ(planet->GetFlattenLocations()[1].mKey, QVID(32u));
    for (const QVFlattenLocation& location : planet->GetFlattenLocations())
        EXPECT_NEAR(location.mCentre.Length(), kRadius, 1e-6);
    planet = nullptr;
    EXPECT_TRUE(mReports.GetReports().empty());
}

// A planet without a definition (a message that carried something else) is reported at its
// set-up and builds nothing; its altitude is its distance.
TEST_F(QVPlanetGenTest, APlanetWithoutADefinitionBuildsNothing)
{
    QVSmartReference<QVPlanetGen> planet(new QVPlanetGen(&mGeneration));
    planet->Setup();
    EXPECT_EQ(mReports.GetReports().size(), 1u);
    EXPECT_EQ(planet->GetFaceRoot(0), nullptr);
    planet->SetPlayerPositions(QVPreciseVector(5.0e6, 0, 0), QVPreciseVector(5.0e6, 0, 0));
    planet->UpdateAltitude();
    EXPECT_EQ(planet->GetAltitude(), 5.0e6);
    EXPECT_EQ(planet->GetBasicSphere(), nullptr);
    EXPECT_TRUE(mRender.Drain().empty());
}
