// The planet entity in a scene of the gameplay context: orbit and spin, moons carried by their
// parent's spin, a star's place, capture and release, activation hysteresis, air pressure, the
// segment test, its messages, its terrain data and its saved timers.

#include "../scene/QVSceneTestSupport.h"

#include "common/QVTestSupport.h"
#include "entities/QVEncodeContext.h"
#include "entities/entity/QVEntityHost.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/planet/QVPlanetWorldBodies.h"
#include "planets/QVGenerationMessages.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"
#include "QVPlanetTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace
{
constexpr double kPi = 3.141592653589793;

// Shared setup for the planet tests: one scene, planets made through its factory from Lua fields,
// and rates set through the scene's Lua table. The helpers return raw planet pointers, so a test
// that uses one after removing the planet from the scene must hold its own reference.
class QVPlanetEntityTest : public ::testing::Test
{
protected:
    QVSceneFixture mFixture;
    // Bound to a scene that mFixture makes, so it must be declared after mFixture: members are
    // initialised in the order of declaration. The name is also the Lua global through which the
    // tests set the scene's fields.
    QVScene& mScene = mFixture.AddScene("PlanetScene");

    // A planet of the class fields made by the scene's factory ("EntityType" Planet).
    QVPlanetEntity* AddPlanet(const std::string& inName, const std::string& inFields)
    {
        // inFields is pasted in after the entity type as Lua table fields, so it has to be a comma
        // separated list in Lua syntax. inName is the name a moon's Parent field refers to.
        const QVScriptVar table = mFixture.MakeTable(inName, "EntityType = 'Planet', " + inFields);
        QVEntity* entity = mScene.CreateEntity(nullptr, nullptr, QVID::None(), table);
        // Null when the scene made no entity, so callers assert on the result before they use it.
        return entity ? entity->AsPlanetEntity() : nullptr;
    }
    // The scene's orbit and spin rates, read by its next update.
    void SetRates(double inOrbit, double inRotation)
    {
        // Both assignments go into one Lua chunk, where a space is enough to part them.
        // std::to_string writes six decimals, so a smaller rate would arrive as 0.
        mFixture.Run("PlanetScene.OrbitTimeDelta = " + std::to_string(inOrbit) +
                     " PlanetScene.RotationTimeDelta = " + std::to_string(inRotation));
        // A frame of length zero lets the scene read the new rates while the orbit and spin timers
        // stay where they are.
        mScene.Update(0.0f, false);
    }
    // An entity of the scene placed at the scene position (a point: it has no model).
    QVSmartReference<QVEntity> MakeEntityAt(const std::string& inName, const QVPreciseVector& inPosition)
    {
        return mFixture.MakeEntity(inName, inPosition);
    }
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points. A tolerance of 0 asks for equal coordinates.
void ExpectNear(const QVPreciseVector& inActual, const QVPreciseVector& inExpected, double inTolerance,
                const std::string& inWhat)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance) << inWhat;
}
} // namespace

// The orbit angle grows by seconds x rate / OrbitTime radians, so OrbitTime 10 gives a full turn
// in 2 pi x 10, about 62.8 seconds. The planet stands at (1000 cos a, 1000 sin a, 0), which is
// (1000, 0, 0) for angle 0.
TEST_F(QVPlanetEntityTest, APlanetMovesAlongItsOrbitAtTheScenesRate)
{
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 100, OrbitRadius = 1000, OrbitTime = 10");
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->GetSaveTag(), QVEnum("PLANET_ENTITY"));
    EXPECT_EQ(mScene.GetPlanets().GetCount(), 1);
    ExpectNear(planet->GetLocalTransform().mTranslation, QVPreciseVector(1000.0, 0.0, 0.0), 1e-9, "at the start");

    // Rate 0: the planet stands still.
    planet->UpdateOrbit(5.0);
    ExpectNear(planet->GetLocalTransform().mTranslation, QVPreciseVector(1000.0, 0.0, 0.0), 1e-9, "rate 0");

    // Until here the scene's table had no rates, which counts as rate 0. From now on a second of
    // game time is a second of orbit time, and the spin stays off.
    SetRates(1.0, 0.0);
    struct Case
    {
        // A step added to the ones before it, not a time since the start: 5 pi seconds reach the
        // quarter, 5 pi more the half, and 10 pi more close the circle. Reordering the cases would
        // change the expected positions.
        double seconds;
        QVPreciseVector position;
    } cases[] = {
        {kPi * 10.0 / 2.0, {0.0, 1000.0, 0.0}},     // a quarter of 2 pi x OrbitTime
        {kPi * 10.0 / 2.0, {-1000.0, 0.0, 0.0}},    // half
        {kPi * 10.0, {1000.0, 0.0, 0.0}},           // a full orbit
    };
    for (const Case& c : cases)
    {
        planet->UpdateOrbit(c.seconds);
        ExpectNear(planet->GetLocalTransform().mTranslation, c.position, 1e-6, std::to_string(c.seconds));
    }
}

TEST_F(QVPlanetEntityTest, TheScenesStartTimeOffsetsTheOrbitAndAZeroOrbitTimeKeepsTheTimer)
{
    // Set before the planet is made, because the checks below expect the offset right after
    // creation, with no update between. A start time of 5 pi seconds over OrbitTime 10 is an angle
    // of pi / 2, which puts the planet on the y axis.
    mFixture.Run("PlanetScene.OrbitStartTime = " + std::to_string(kPi * 10.0 / 2.0));
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 100, OrbitRadius = 1000, OrbitTime = 10");
    ASSERT_NE(planet, nullptr);
    EXPECT_NEAR(planet->GetOrbitStartOffset(), kPi / 2.0, 1e-6);
    ExpectNear(planet->GetLocalTransform().mTranslation, QVPreciseVector(0.0, 1000.0, 0.0), 1e-2, "offset");

    // The timers advance by time over OrbitTime and RotationTime, so zeros here would mean a
    // division by zero. The exact comparisons with 0 below would fail on an infinity or a NaN as
    // well as on a moved timer.
    QVPlanetEntity* still = AddPlanet("Still", "Radius = 100, OrbitRadius = 500, OrbitTime = 0, RotationTime = 0");
    ASSERT_NE(still, nullptr);
    SetRates(1.0, 1.0);
    still->UpdateOrbit(100.0);
    EXPECT_EQ(still->GetOrbitTimer(), 0.0);
    EXPECT_EQ(still->GetRotationTimer(), 0.0);
}

TEST_F(QVPlanetEntityTest, AStarStandsAtItsPlaceAndAMoonTurnsWithItsParentsSpin)
{
    QVPlanetEntity* star = AddPlanet("Sun", "IsStar = true, Radius = 10000, StarPosition = QVVector(-50000, 0, 2000)");
    // With OrbitTime 1e9 the 5 pi seconds of this test turn the orbit by about 1.6e-8 radians,
    // less than 1e-4 units at radius 5000. What moves the moon noticeably is the parent's spin
    // alone.
    QVPlanetEntity* parent = AddPlanet("Terra", "Radius = 100, OrbitRadius = 5000, OrbitTime = 1e9, RotationTime = 10");
    QVPlanetEntity* moon = AddPlanet("Luna", "Parent = 'Terra', Radius = 10, OrbitRadius = 300, OrbitTime = 1e9");
    ASSERT_TRUE(star && parent && moon);
    EXPECT_EQ(moon->GetParentPlanetID(), parent->GetID());
    SetRates(1.0, 1.0);
    // The parent comes before the moon in the list, so it has already turned when the moon is
    // placed. The spin angle is 5 pi / 10 = pi / 2.
    for (QVPlanetEntity* planet : {star, parent, moon})
        planet->UpdateOrbit(kPi * 10.0 / 2.0); // the parent turns a quarter about z

    ExpectNear(star->GetLocalTransform().mTranslation, QVPreciseVector(-50000.0, 0.0, 2000.0), 1e-9, "the star");
    EXPECT_EQ(star->GetOrbitTimer(), 0.0);
    const QVTransform& turned = parent->GetLocalTransform();
    // The moon's own orbit point, placed by the parent's whole transform.
    const QVPreciseVector expected = turned.TransformPrecise(QVPreciseVector(300.0, 0.0, 0.0));
    // The moon's local translation is compared with a point carried through the parent's
    // transform, so it is given in the frame the parent stands in and not relative to the parent.
    ExpectNear(moon->GetLocalTransform().mTranslation, expected, 1e-3, "the moon");
    // Guards the check above against passing without any spin: unturned, the moon would be near
    // (5300, 0, 0), turned it is near (5000, 300, 0), about 424 units away.
    EXPECT_GT((expected - (turned.mTranslation + QVPreciseVector(300.0, 0.0, 0.0))).Length(), 100.0)
        << "the parent's spin carries the moon round";
}

// The scene's own frames move its planets (no script reload needed): each frame advances the
// orbit and spin timers by the frame time at the scene's rates, and a moon stands where its
// parent of the same frame carries it, whichever of the two the scene updates first. A paused
// frame moves nothing.
TEST_F(QVPlanetEntityTest, TheScenesFramesMovePlanetsAndAMoonFollowsItsParentOfTheSameFrame)
{
    QVPlanetEntity* parent = AddPlanet("Terra", "Radius = 100, OrbitRadius = 5000, OrbitTime = 100, RotationTime = 10");
    QVPlanetEntity* moon = AddPlanet("Luna", "Parent = 'Terra', Radius = 10, OrbitRadius = 300, OrbitTime = 1e9");
    ASSERT_TRUE(parent && moon);
    SetRates(1.0, 1.0);
    // One half is exact in binary, so the products of frame and kFrame below add no rounding of
    // their own.
    constexpr float kFrame = 0.5f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        mScene.Update(kFrame, false);
        SCOPED_TRACE(frame);
        // The timers hold angles in radians, not seconds: after frame 3 the orbit timer is 1.5 /
        // 100 = 0.015 and the spin timer 1.5 / 10 = 0.15.
        EXPECT_NEAR(parent->GetOrbitTimer(), frame * kFrame / 100.0, 1e-9);
        EXPECT_NEAR(parent->GetRotationTimer(), frame * kFrame / 10.0, 1e-9);
        // Read after the scene's update, so this is the parent of the current frame. The parent
        // moves about 5000 x 0.005 = 25 units a frame, so a moon placed from the previous frame
        // would miss the 1e-3 tolerance by far.
        const QVPreciseVector expected = parent->GetLocalTransform().TransformPrecise(QVPreciseVector(300.0, 0.0, 0.0));
        ExpectNear(moon->GetLocalTransform().mTranslation, expected, 1e-3, "the moon about its parent of this frame");
        ExpectNear(moon->GetScenePosition(), expected, 1e-3, "and its place in the scene");
    }
    const double orbit = parent->GetOrbitTimer();
    // The second argument marks the frame as paused. The frame time is the same as before, so the
    // timer stands still because of the pause and not for lack of time.
    mScene.Update(kFrame, true);
    EXPECT_EQ(parent->GetOrbitTimer(), orbit) << "paused";
}

TEST_F(QVPlanetEntityTest, AMissingParentIsReported)
{
    // Must exist before the planet is made, since the report comes while the planet is being
    // created. The moon is still created, with an invalid parent identifier.
    QVReportRecorder reports;
    QVPlanetEntity* moon = AddPlanet("Luna", "Parent = 'Nowhere', Radius = 10, OrbitRadius = 300");
    ASSERT_NE(moon, nullptr);
    EXPECT_FALSE(moon->GetParentPlanetID().IsValid());
    EXPECT_TRUE(reports.Contains("For planet Luna cannot find parent: Nowhere"));
}

TEST_F(QVPlanetEntityTest, EntitiesAreCapturedWithinTenRadiiAndReleasedBeyondEleven)
{
    // Radius 1000 and no atmosphere: the planet's bounds have radius 1000.
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 1000, AtmosphereAltitude = 0, OrbitRadius = 0");
    ASSERT_NE(planet, nullptr);
    struct Case
    {
        double radii; // the gap from the planet's bounds, in radii
        bool child;
        // At a gap of 10.5 radii the answer depends on whether the entity is already a child: a
        // free one is not captured, a held one is not released. This band keeps an entity near the
        // limit from changing parent back and forth.
        bool held;
    } cases[] = {
        {9.5, false, true}, {10.5, false, false}, {10.5, true, true}, {11.5, true, false},
    };
    for (const Case& c : cases)
    {
        // The gap counts from the bounds and not from the centre, so 9.5 radii means a distance of
        // 1000 + 9500 = 10500.
        const double distance = 1000.0 + c.radii * 1000.0;
        QVSmartReference<QVEntity> entity = MakeEntityAt("Probe", QVPreciseVector(0.0, distance, 0.0));
        if (c.child)
        {
            entity->SetParent(planet);
            // The qualified name calls the QVObject version itself, without virtual dispatch, to
            // bring the transforms and bounds up to date with the new parent. The planet stands at
            // the origin, so the probe's distance stays the same as a child.
            entity->QVObject::UpdateTransformsAndBounds();
        }
        EXPECT_EQ(planet->ContainsEntity(*entity), c.held) << c.radii << (c.child ? " as a child" : "");
        // Undoes the link so that the probe is no longer a child of the planet when its reference
        // goes out of scope at the end of the case.
        entity->SetParent(nullptr);
    }
}

TEST_F(QVPlanetEntityTest, APlanetSwitchesOnAndOffAtTwoDistances)
{
    QVPlanetEntity* planet =
        AddPlanet("Terra", "Radius = 1000, OrbitRadius = 0, ActiveDistanceOn = 2, ActiveDistanceOff = 3");
    QVPlanetEntity* defaults = AddPlanet("Other", "Radius = 1000, OrbitRadius = 0, ActiveDistanceOn = 2");
    ASSERT_TRUE(planet && defaults);
    // The script gives both distances in radii and the getters return scene units: 2 x 1000 and 3
    // x 1000.
    EXPECT_DOUBLE_EQ(planet->GetActiveDistanceOn(), 2000.0);
    EXPECT_DOUBLE_EQ(planet->GetActiveDistanceOff(), 3000.0);
    EXPECT_DOUBLE_EQ(defaults->GetActiveDistanceOff(), 2000.0 * 1000.0) << "the on distance times the radius";

    const QVScriptVar table = mFixture.MakeTable("Viewer", "Position = QVVector(0, 1500, 0)");
    QVEntity* viewer = mScene.CreateEntity(nullptr, nullptr, QVID::None(), table);
    ASSERT_NE(viewer, nullptr);
    // The stage checks below follow the distance of this entity, so it has to be set before they
    // are asked.
    mScene.SetPlayerCameraActor(viewer);
    struct Case
    {
        // Below 2000 the planet may switch on, beyond 3000 it must switch off. At 2500 both
        // answers are false, so an active planet stays active and an inactive one stays inactive.
        double distance;
        bool enter;
        bool leave;
    } cases[] = {{1500.0, true, false}, {2500.0, false, false}, {3500.0, false, true}};
    for (const Case& c : cases)
    {
        // Starts from the viewer's current transform so that only the translation changes.
        QVTransform transform = viewer->GetLocalTransform();
        transform.mTranslation = QVPreciseVector(0.0, c.distance, 0.0);
        viewer->SetLocalTransform(transform);
        viewer->UpdateTransformsAndBounds();
        const QVTransform seen = planet->GetTransformTo(viewer);
        // Checks the setup first: if the viewer's new place had not reached its transforms, the
        // stage answers below would belong to another distance.
        ASSERT_NEAR(seen.mTranslation.Length(), c.distance, 1e-3);
        EXPECT_EQ(planet->CanEnterStage(5, 8), c.enter) << c.distance;
        EXPECT_EQ(planet->MustLeaveStage(5, 8), c.leave) << c.distance;
    }
    mScene.SetPlayerCameraActor(nullptr);
}

TEST_F(QVPlanetEntityTest, AirPressureIsFullInTheLowerHalfOfTheAtmosphere)
{
    QVPlanetEntity* air = AddPlanet("Terra", "Radius = 1000, AtmosphereAltitude = 400, OrbitRadius = 0");
    QVPlanetEntity* airless = AddPlanet("Rock", "Radius = 1000, AtmosphereAltitude = 400, AtmosphereDensity = 0, "
                                                "OrbitRadius = 0");
    ASSERT_TRUE(air && airless);
    struct Case
    {
        // The factor falls evenly from 1 at the surface to 0 at 400, and the pressure is twice the
        // factor, at most 1. At 300 the factor is 1 - 300 / 400 = 0.25 and the pressure 0.5; at
        // 100 they are 0.75 and 1. Below the surface the factor stays 1, above the atmosphere it
        // is 0.
        double altitude;
        float pressure;
        float factor;
    } cases[] = {{300.0, 0.5f, 0.25f}, {100.0, 1.0f, 0.75f}, {-10.0, 1.0f, 1.0f}, {500.0, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        QVSmartReference<QVEntity> entity = MakeEntityAt("Probe", QVPreciseVector(0.0, 0.0, 1000.0 + c.altitude));
        EXPECT_NEAR(air->GetAtmosphereFactor(*entity), c.factor, 1e-5f) << c.altitude;
        EXPECT_NEAR(air->GetAirPressure(*entity), c.pressure, 1e-5f) << c.altitude;
        // Density 0 gives no pressure at any of the altitudes, although this planet has the same
        // atmosphere altitude as the other.
        EXPECT_EQ(airless->GetAirPressure(*entity), 0.0f) << c.altitude;
    }
}

TEST_F(QVPlanetEntityTest, TheSegmentTestBisectsTowardsTheSurface)
{
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 1000, OrbitRadius = 0");
    ASSERT_NE(planet, nullptr);
    const QVPreciseVector up(0.0, 0.0, 1.0);
    // Values no successful call would return, so a call that reports a hit without writing its
    // results fails the checks.
    double t = -1.0, height = -1.0;
    QVPreciseVector point;
    ASSERT_TRUE(planet->IntersectTerrainSegment(up * 1100.0, up * 800.0, t, point, height));
    // The surface lies at t = 100 / 300. Halving gives 0.5 below, 0.25 above, 0.375 below, 0.3125
    // above, 0.34375 below, 0.328125 above, 0.3359375 below and 0.33203125 above. That last point
    // has the height 1100 - 300 x 0.33203125 - 1000 = 0.390625, so the result stops just short of
    // the surface.
    EXPECT_DOUBLE_EQ(t, 0.33203125);
    EXPECT_DOUBLE_EQ(height, 0.390625);
    ExpectNear(point, up * (1100.0 - 300.0 * 0.33203125), 1e-9, "the eighth sample");

    // The first sample lies on the surface: the steps end at once.
    ASSERT_TRUE(planet->IntersectTerrainSegment(up * 1100.0, up * 900.0, t, point, height));
    // The midpoint t = 0.5 is at radius 1000 exactly. The result is not that sample but the start
    // of the segment, with its height of 100, so callers can get t = 0 for a hit further along.
    EXPECT_EQ(t, 0.0);
    EXPECT_DOUBLE_EQ(height, 100.0);
    ExpectNear(point, up * 1100.0, 0.0, "p0");

    // A hit needs a segment that begins above the surface and ends below it. Leaving the ground
    // and staying in the air both return false.
    EXPECT_FALSE(planet->IntersectTerrainSegment(up * 900.0, up * 1100.0, t, point, height)) << "from below";
    EXPECT_FALSE(planet->IntersectTerrainSegment(up * 1100.0, up * 1050.0, t, point, height)) << "stays above";
}

TEST_F(QVPlanetEntityTest, SphereCoordinatesAndSurfaceQueriesOfAFlatPlanet)
{
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 1000, OrbitRadius = 0");
    ASSERT_NE(planet, nullptr);
    QVSmartReference<QVEntity> entity = MakeEntityAt("Probe", QVPreciseVector(0.0, 2000.0, 0.0));
    // The result holds latitude and longitude in radians, then the altitude. The probe on the y
    // axis is on the equator, a quarter turn from the x axis.
    const QVVector spherical = planet->GetSphereCoordinates(*entity);
    EXPECT_NEAR(spherical.x, 0.0f, 1e-6f);
    EXPECT_NEAR(spherical.y, static_cast<float>(kPi / 2.0), 1e-6f);
    EXPECT_NEAR(spherical.z, 1000.0f, 1e-3f) << "twice the radius: one radius above the surface";
    EXPECT_DOUBLE_EQ(planet->GetDistanceFromCenter(*entity), 2000.0);
    // Just the direction of the argument counts: a point 5 units from the centre is moved out to
    // the surface at 1000.
    ExpectNear(planet->GetSurfacePosition(QVPreciseVector(0.0, 0.0, 5.0)), QVPreciseVector(0.0, 0.0, 1000.0), 1e-3,
               "surface");
    // Takes its angles in degrees, unlike the radians GetSphereCoordinates returns. Latitude 90 is
    // the z axis, and the altitude 10 is added to the radius.
    ExpectNear(planet->SphereToPosition(90.0, 0.0, 10.0), QVPreciseVector(0.0, 0.0, 1010.0), 1e-9, "pole");
    QVSmartReference<QVEntity> other = MakeEntityAt("Other", QVPreciseVector(2000.0, 0.0, 0.0));
    // Measured along the surface and not at the height of the entities: both are 2000 from the
    // centre, yet a quarter circle gives pi / 2 x 1000, about 1571.
    EXPECT_NEAR(planet->GetGreatCircleDistance(*entity, *other), static_cast<float>(kPi / 2.0 * 1000.0), 0.1f);
    // No terrain data has been filed for this planet, and -1 is the answer for that.
    EXPECT_EQ(planet->GetTerrainIndex(0.0, 0.0, 1.0), -1);
}

TEST_F(QVPlanetEntityTest, AddingAndRemovingThePlanetTellsTheRenderAndGenerationContexts)
{
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 1000, OrbitRadius = 0");
    ASSERT_NE(planet, nullptr);
    // Keeps the planet alive after RemoveEntity below, since its identifier is still read
    // afterwards through the raw pointer.
    const QVSmartReference<QVEntity> hold(planet);
    // The casts give both elements one type; a braced list in a range-based for cannot be deduced
    // from two different pointer types.
    for (QVContext* context : {static_cast<QVContext*>(&mFixture.mRender), static_cast<QVContext*>(&mFixture.mGeneration)})
    {
        QVArray<QVMessage*> adds;
        // Taking the messages out of the inbox makes this test responsible for them, so each one
        // is released after its arguments have been read.
        context->TakeInboxMessagesOfType(QV_MSG_ADD_PLANET, adds);
        ASSERT_EQ(adds.GetCount(), 1) << context->GetName();
        EXPECT_EQ(adds[0]->GetArgument<QVID>(0), mScene.GetSceneID());
        EXPECT_EQ(adds[0]->GetArgument<QVID>(1), planet->GetID());
        const QVSmartReference<QVPlanetDef> copy = adds[0]->GetObjectArgument<QVPlanetDef>(2);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), planet->GetPlanetDef()) << "each context gets a copy of its own";
        EXPECT_EQ(copy->GetRadius(), 1000.0);
        for (QVMessage* message : adds)
            QVMessage::Release(message);
    }
    mScene.RemoveEntity(*planet);
    QVArray<QVMessage*> render, generation;
    mFixture.mRender.TakeInboxMessagesOfType(QV_MSG_REMOVE_PLANET, render);
    mFixture.mGeneration.TakeInboxMessagesOfType(QV_MSG_REMOVE_PLANET, generation);
    ASSERT_EQ(render.GetCount(), 1);
    ASSERT_EQ(generation.GetCount(), 1);
    // Argument 1 has a different type in the two messages, a QVEnum name here and a QVID in the
    // other, so each must be read with its own type.
    EXPECT_EQ(render[0]->GetArgument<QVEnum>(1), QVEnum("Terra")) << "the render side knows it by name";
    EXPECT_EQ(generation[0]->GetArgument<QVID>(1), planet->GetID()) << "the generation side by identifier";
    for (QVMessage* message : render)
        QVMessage::Release(message);
    for (QVMessage* message : generation)
        QVMessage::Release(message);
}

TEST_F(QVPlanetEntityTest, HeightsFromTheGenerationContextReachThePlanetOfTheirScene)
{
    QVPlanetEntity* planet = AddPlanet("Terra", "Radius = 1000, OrbitRadius = 0");
    ASSERT_NE(planet, nullptr);
    // A 5 x 5 patch over the whole of face 0, 20 units above a planet of radius 1000.
    QVTestTerrainPatch patch(5, 0, -1.0, -1.0, 1.0, 1.0, 1000.0, [](int, int) { return 20.0f; });
    QVPlanetWorldBodies bodies;
    // Another scene's identifier files nothing.
    bodies.SetPlanetHeights(mFixture.mGameplay.GetEntityHost(), QVID(mScene.GetSceneID().GetValue() + 1000), planet->GetID(), patch.heights.Get(), 0, 0,
                            patch.positions.Get(), QVPreciseVector(-1.0, -1.0, 0.0), QVPreciseVector(1.0, 1.0, 0.0));
    // With nothing filed, the height query falls back to the planet's radius. The value alone does
    // not tell missing data from flat ground, which is what IsSurfaceHeightKnownAt answers.
    EXPECT_FLOAT_EQ(planet->GetTerrainRadius(0.0, 0.0, 1.0), 1000.0f);
    EXPECT_FALSE(planet->IsSurfaceHeightKnownAt(QVPreciseVector(0.0, 0.0, 1.0))) << "the bare radius";
    bodies.SetPlanetHeights(mFixture.mGameplay.GetEntityHost(), mScene.GetSceneID(), planet->GetID(), patch.heights.Get(), 0, 0, patch.positions.Get(),
                            QVPreciseVector(-1.0, -1.0, 0.0), QVPreciseVector(1.0, 1.0, 0.0));
    EXPECT_FLOAT_EQ(planet->GetTerrainRadius(0.0, 0.0, 1.0), 1020.0f);
    EXPECT_TRUE(planet->IsSurfaceHeightKnownAt(QVPreciseVector(0.0, 0.0, 1.0)));
    EXPECT_FLOAT_EQ(planet->GetHeightAtLocalPos(QVVector(0.0f, 0.0f, -1.0f)), 1000.0f) << "face 5 has no data";
    EXPECT_FALSE(planet->IsSurfaceHeightKnownAt(QVPreciseVector(0.0, 0.0, -1.0)));
    const QVVector normal = planet->GetTerrainNormal(0.0, 0.0, 1.0);
    // The mesh is coarse (four cells across the face): its triangle leans a little.
    EXPECT_NEAR(std::fabs(normal.z), 1.0f, 0.05f);
    // A ray from above, given in the planet's own frame, meets the heights filed there.
    EXPECT_NEAR(planet->RayTerrain(planet, QVPreciseVector(0.0, 0.0, 1500.0), QVVector(0.0f, 0.0f, -1.0f), 1e6), 480.0,
                1e-6);

    // A body attached while the planet does not own the scene's physics world waits; it is
    // filed with the face's heights, whose area then belongs to the physics world.
    QVSmartReference<QVObject> body(new QVObject());
    bodies.AttachPlanetPhysics(mFixture.mGameplay.GetEntityHost(), mScene.GetSceneID(), planet->GetID(), body.Get(), 0, QVPreciseVector(-1.0, -1.0, 0.0),
                               QVPreciseVector(1.0, 1.0, 0.0), 0);
    // The body is both counted as pending and filed on the face's root node at once, so rays
    // already skip its area while it waits.
    EXPECT_EQ(planet->GetPendingTerrainCount(), 1);
    EXPECT_EQ(planet->GetFace(0)->GetPhysics(), body.Get());
    EXPECT_EQ(planet->RayTerrain(planet, QVPreciseVector(0.5, 0.5, 1500.0), QVVector(0.0f, 0.0f, -1.0f), 1e6), FLT_MAX)
        << "the body's area is the physics world's";
    // The waiting body is found by its pointer and dropped from the pending ones, so it will not
    // be attached later.
    bodies.DetachPlanetPhysics(mFixture.mGameplay.GetEntityHost(), mScene.GetSceneID(), planet->GetID(), body.Get());
    EXPECT_EQ(planet->GetPendingTerrainCount(), 0);
}

// The timers are saved as doubles and kept within one turn: a planet keeps its place across an
// encoding, however long the game has run.
TEST_F(QVPlanetEntityTest, EncodingAndDecodingKeepThePlanetsPlace)
{
    // The instance is an empty table that reads its fields through __index from the class kept in
    // QVClasses. OrbitTime 1 makes the orbit angle equal to the elapsed seconds.
    mFixture.Run("QVClasses.Terra = { FullName = 'Terra', Name = 'Terra', EntityType = 'Planet', Radius = 100, "
                 "OrbitRadius = 1e8, OrbitTime = 1, RotationTime = 1 } "
                 "QVClasses.Terra.__index = QVClasses.Terra "
                 "function QVClasses.Terra:New() return setmetatable({}, self) end "
                 "TerraInstance = QVClasses.Terra:New()");
    QVEntity* entity = mScene.CreateEntity(nullptr, nullptr, QVID::None(),
                                           mFixture.mGameplay.GetScript()->GetGlobal("TerraInstance"));
    QVPlanetEntity* planet = entity ? entity->AsPlanetEntity() : nullptr;
    ASSERT_NE(planet, nullptr);
    SetRates(1.0, 1.0);
    // A long game, in a few long steps: the angles stay within one turn and the place is the
    // one of the whole angle.
    for (int i = 0; i < 10; ++i)
        planet->UpdateOrbit(100000.0 + 0.123456789);
    const QVPreciseVector before = planet->GetLocalTransform().mTranslation;
    EXPECT_GE(planet->GetOrbitTimer(), 0.0);
    EXPECT_LT(planet->GetOrbitTimer(), 2.0 * kPi);
    // The expected angle wraps the whole sum once, while the planet wraps as it goes, so this also
    // shows that no turn is lost or counted twice in ten steps.
    const double angle = std::fmod(10.0 * (100000.0 + 0.123456789), 2.0 * kPi);
    // Positions this far out are placed to within a few units.
    ExpectNear(before, QVPreciseVector(std::cos(angle) * 1e8, std::sin(angle) * 1e8, 0.0), 5.0, "after a long game");

    QVSmartReference<QVSLTable> table(new QVSLTable());
    planet->Encode(*table, QVEncodeContext());
    const QVSLAtom* saved = table->Find(QVSLAtom::MakeString("OrbitTimer"));
    ASSERT_NE(saved, nullptr);
    // At radius 1e8 precision matters: floats near 6 are about 4.8e-7 apart, which would shift the
    // planet by nearly 48 units.
    EXPECT_EQ(saved->GetRawNumber(), planet->GetOrbitTimer()) << "saved as a double, not a float";

    QVSmartReference<QVPlanetEntity> copy(new QVPlanetEntity());
    // The copy is never added to a scene, so it gets its host by hand, before Decode.
    copy->SetHost(mFixture.mGameplay.GetEntityHost());
    copy->Decode(*table);
    EXPECT_EQ(copy->GetOrbitTimer(), planet->GetOrbitTimer());
    EXPECT_EQ(copy->GetRotationTimer(), planet->GetRotationTimer());
    ASSERT_NE(copy->GetPlanetDef(), nullptr);
    // A step of zero seconds places the planet from the decoded timers without advancing them, so
    // its position can be compared with the one before encoding.
    copy->UpdateOrbit(0.0);
    ExpectNear(copy->GetLocalTransform().mTranslation, before, 1e-6, "after decoding");
}
