// What an entity answers about where other entities, points and velocities lie: transforms
// between entities in one worldspace, across worldspaces and to children; positions in the
// current planet's frame; bounds gaps; level angles; the in-space boundary; the closest actor.
#include "entities/QVEntityTestFixture.h"

#include "entities/capabilities/QVActorFaceStub.h"
#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "runtime/math/QVRotationMath.h"

#include <cfloat>
#include <cstring>

namespace
{
// A planet worldspace whose definition gives a radius of 1000 and an atmosphere of 100, and a
// surface radius of 990 everywhere.
class EntitySpatialFakePlanet : public QVWorldspaceEntity, public QVTerrainSurfaceStub
{
public:
    bool IsPlanetEntity() const override { return true; }
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    bool GetAtmosphereTop(double& outTop) const override
    {
        outTop = 1000.0 + 100.0;
        return true;
    }
    bool GetSurfaceRadiusAt(const QVPreciseVector&, double& outRadius) const override
    {
        outRadius = 990.0;
        return true;
    }
};

class EntitySpatialFakeInterior : public QVWorldspaceEntity
{
public:
    bool IsInteriorEntity() const override { return true; }
};

// An actor with a velocity and a dead flag.
class EntitySpatialFakeActor : public QVEntity, public QVActorFaceStub
{
public:
    bool IsActor() const override { return true; }
    const QVActorFace* GetActorFace() const override { return this; }
    bool IsDeadActor() const override { return dead; }
    QVVector GetLocalVelocity() const override { return velocity; }
    bool dead = false;
    QVVector velocity{0.0f, 0.0f, 0.0f};
};

void ExpectNearSpatial(const QVPreciseVector& inActual, const QVPreciseVector& inExpected, double inTolerance,
                const char* inWhat = "")
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance) << inWhat;
}

void ExpectNearSpatial(const QVVector& inActual, const QVVector& inExpected, float inTolerance, const char* inWhat = "")
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance) << inWhat;
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance) << inWhat;
}

QVPreciseVector Widen(const QVVector& inVector)
{
    return QVPreciseVector(inVector.x, inVector.y, inVector.z);
}

class QVEntitySpatialTest : public QVEntityTest
{
protected:
    template <typename T = QVEntity>
    T* Add(const char* inName, QVObject* inParent, const QVPreciseVector& inTranslation, float inYaw = 0.0f,
           float inPitch = 0.0f, float inRoll = 0.0f, float inScale = 1.0f)
    {
        T* entity = Make<T>((std::string("Name = '") + inName + "'").c_str());
        QVTransform local;
        local.SetYawPitchRoll(inYaw, inPitch, inRoll);
        local.mTranslation = inTranslation;
        local.mScale = inScale;
        entity->SetLocalTransform(local);
        if (inParent)
            entity->SetParent(inParent);
        return entity;
    }

    // Every transform of the tree under the root brought up to date.
    static void Update(QVEntity* inRoot) { inRoot->QVObject::UpdateTransformsAndBounds(); }
};

// A small system: a planet away from the scene's origin, an interior in it (turned, scaled),
// a station worldspace elsewhere, entities in each and a child of one of them.
struct System
{
    EntitySpatialFakePlanet* planet;
    EntitySpatialFakeInterior* interior;
    QVWorldspaceEntity* station;
    QVEntity* onPlanet;
    QVEntity* alsoOnPlanet;
    QVEntity* child;
    QVEntity* inInterior;
    QVEntity* inStation;
};

class QVEntitySpatialSystemTest : public QVEntitySpatialTest
{
protected:
    void SetUp() override
    {
        QVEntitySpatialTest::SetUp();
        s.planet = Add<EntitySpatialFakePlanet>("Planet", nullptr, QVPreciseVector(40000.0, -25000.0, 3000.0), 0.3f, 0.1f);
        s.interior = Add<EntitySpatialFakeInterior>("Ship", s.planet, QVPreciseVector(500.0, 200.0, 1050.0), -0.7f, 0.2f, 0.1f, 2.0f);
        s.station = Add<QVWorldspaceEntity>("Station", nullptr, QVPreciseVector(-30000.0, 9000.0, 0.0), 1.2f);
        s.onPlanet = Add("A", s.planet, QVPreciseVector(10.0, 20.0, 1000.0), 0.5f, 0.1f);
        s.alsoOnPlanet = Add("B", s.planet, QVPreciseVector(-30.0, 5.0, 1001.0), -1.0f, 0.0f, 0.3f, 1.5f);
        s.child = Add("Child", s.onPlanet, QVPreciseVector(1.25, -3.5, 0.75), 0.25f, -0.5f);
        s.inInterior = Add("Crew", s.interior, QVPreciseVector(3.0, -2.0, 1.0), 2.0f);
        s.inStation = Add("Guard", s.station, QVPreciseVector(7.0, 8.0, 9.0), -0.4f);
        Update(s.planet);
        Update(s.station);
    }

    System s{};
};

// For every pair, the transform the asker gives carries the target's origin, axes and scale to
// where the scene has them: in one worldspace, to a direct child, between two worldspaces, and
// across worldspaces (an entity in the interior asking about one on the planet and back).
TEST_F(QVEntitySpatialSystemTest, TransformToPlacesTheTargetWhereTheSceneHasIt)
{
    const std::vector<std::pair<QVEntity*, QVEntity*>> pairs = {
        {s.onPlanet, s.alsoOnPlanet}, {s.onPlanet, s.child},    {s.child, s.onPlanet},  {s.inInterior, s.onPlanet},
        {s.onPlanet, s.inInterior},   {s.interior, s.planet},   {s.planet, s.interior}, {s.interior, s.station},
        {s.planet, s.onPlanet},       {s.inStation, s.inInterior}, {s.onPlanet, s.onPlanet}};
    for (const auto& [asker, target] : pairs)
    {
        const std::string what = asker->GetName().GetStd() + " -> " + target->GetName().GetStd();
        const QVTransform between = asker->GetTransformTo(target);
        const QVTransform askerScene = asker->GetSceneOrientation();
        const QVTransform targetScene = target->GetSceneOrientation();
        // Rotations are floats: positions far from the scene's origin agree to about a millionth.
        const double tolerance = 1e-3 + 1e-6 * targetScene.mTranslation.Length();
        ExpectNearSpatial(askerScene.TransformPrecise(between.mTranslation), targetScene.mTranslation, tolerance, what.c_str());
        ExpectNearSpatial(askerScene.TransformNormal(between.GetForward()), targetScene.GetForward(), 1e-4f, what.c_str());
        ExpectNearSpatial(askerScene.TransformNormal(between.GetUp()), targetScene.GetUp(), 1e-4f, what.c_str());
        EXPECT_NEAR(between.mScale * askerScene.mScale, targetScene.mScale, 1e-5f) << what;
    }
}

TEST_F(QVEntitySpatialSystemTest, TransformToItselfIsTheIdentityAndToAChildItsLocalTransformExactly)
{
    const QVTransform self = s.inInterior->GetTransformTo(s.inInterior);
    ExpectNearSpatial(self.mTranslation, QVPreciseVector(0.0, 0.0, 0.0), 1e-9);
    EXPECT_NEAR(self.mScale, 1.0f, 1e-6f);
    ExpectNearSpatial(self.GetForward(), QVVector(0.0f, 1.0f, 0.0f), 1e-6f);
    ExpectNearSpatial(self.GetUp(), QVVector(0.0f, 0.0f, 1.0f), 1e-6f);
    EXPECT_NEAR(s.inInterior->GetLocalDistanceTo(*s.inInterior), 0.0, 1e-6);

    const QVTransform child = s.onPlanet->GetTransformTo(s.child);
    EXPECT_TRUE(child == s.child->GetLocalTransform());
    EXPECT_EQ(std::memcmp(&child.mTranslation, &s.child->GetLocalTranslate(), sizeof(QVPreciseVector)), 0);

    // Two worldspaces: exactly the transform between their frames.
    QVTransform frames;
    QVGetTransformBetweenWorldspaces(s.interior, s.station, frames);
    EXPECT_TRUE(s.interior->GetTransformTo(s.station) == frames);
}

// Distances, vectors to points and centres; a scaled asker measures local distances in its own
// units and world distances in the target's.
TEST_F(QVEntitySpatialSystemTest, VectorsAndDistancesFollowTheTransformTo)
{
    const QVVector offset(1.0f, -2.0f, 0.5f);
    const QVPreciseVector there = s.alsoOnPlanet->GetOrientation().TransformPrecise(Widen(offset));
    const QVPreciseVector expected = s.onPlanet->GetOrientation().InvertPrecise().TransformPrecise(there);
    ExpectNearSpatial(Widen(s.onPlanet->GetLocalVectorTo(s.alsoOnPlanet, offset)), expected, 1e-3);
    ExpectNearSpatial(s.onPlanet->GetPreciseLocalVectorTo(s.alsoOnPlanet, offset.x, offset.y, offset.z), expected, 1e-3);

    const double distance = (s.alsoOnPlanet->GetWorldTranslate() - s.onPlanet->GetWorldTranslate()).Length();
    EXPECT_NEAR(s.onPlanet->GetLocalDistanceTo(*s.alsoOnPlanet), distance, 1e-3);
    EXPECT_NEAR(s.onPlanet->GetWorldDistanceTo(s.alsoOnPlanet), distance / 1.5, 1e-3);

    // The interior is scaled by 2: its crew member measures half the planet distance locally.
    QVEntity* scaled = Add("Scaled", s.planet, QVPreciseVector(0.0, 0.0, 1000.0), 0.0f, 0.0f, 0.0f, 2.0f);
    QVEntity* target = Add("Target", s.planet, QVPreciseVector(6.0, 8.0, 1000.0));
    Update(s.planet);
    EXPECT_NEAR(scaled->GetLocalDistanceTo(*target), 5.0, 1e-4);
    EXPECT_NEAR(scaled->GetWorldDistanceTo(target), 10.0, 1e-4);

    // The centre of the target's sphere, wherever its origin is.
    s.alsoOnPlanet->SetBounds(QVBoundingSphere(QVPreciseVector(-25.0, 5.0, 1003.0), 2.0));
    const QVPreciseVector centre =
        s.inInterior->GetSceneOrientation().InvertPrecise().TransformPrecise(
            s.planet->GetSceneOrientation().TransformPrecise(QVPreciseVector(-25.0, 5.0, 1003.0)));
    ExpectNearSpatial(s.inInterior->GetPreciseLocalVectorToCenter(s.alsoOnPlanet), centre, 1e-2);
    ExpectNearSpatial(Widen(s.inInterior->GetLocalVectorToCenter(s.alsoOnPlanet)), centre, 1e-2);
}

// An entity moved between the planet and its interior keeps its place, also when the planet
// has moved on (along its orbit) since the interior's own transforms were last brought up to
// date: its new place comes from the interior's frame in the planet, not from the two
// worldspaces' transforms in the scene.
TEST_F(QVEntitySpatialSystemTest, AnEntityMovedIntoAndOutOfAnInteriorKeepsItsPlaceWhileThePlanetMoves)
{
    QVEntity* walker = Add("Walker", s.planet, QVPreciseVector(502.0, 199.0, 1051.0), 0.4f);
    Update(s.planet);
    const QVTransform inPlanet = walker->GetLocalTransform();
    const QVTransform interiorInPlanet = s.interior->GetLocalTransform();

    // The planet moves 2 m along its orbit; only its own frame is brought up to date.
    QVTransform moved = s.planet->GetLocalTransform();
    moved.mTranslation = moved.mTranslation + QVPreciseVector(0.0, 2.0, 0.0);
    s.planet->SetLocalTransform(moved);
    s.planet->UpdateWorldTransform();

    walker->SetParent(s.interior);
    const QVPreciseVector expected = interiorInPlanet.InvertPrecise().TransformPrecise(inPlanet.mTranslation);
    ExpectNearSpatial(walker->GetLocalTransform().mTranslation, expected, 1e-4, "in the interior");

    walker->SetParent(s.planet);
    ExpectNearSpatial(walker->GetLocalTransform().mTranslation, inPlanet.mTranslation, 1e-4, "back on the planet");
    ExpectNearSpatial(walker->GetLocalTransform().GetForward(), inPlanet.GetForward(), 1e-5f, "facing as before");
}

// SetPlanetPosition (GetPlanetPosition) leaves the entity where it is, and a moved position is
// read back, under the planet, under an interior, under another entity and without a current
// planet.
TEST_F(QVEntitySpatialSystemTest, PlanetPositionReadsBackWhatWasSet)
{
    QVEntity* noPlanet = Add("Loose", s.onPlanet, QVPreciseVector(1.0, 2.0, 3.0));
    Update(s.planet);
    for (QVEntity* entity : {s.onPlanet, s.inInterior, s.child})
        entity->SetCurrentPlanet(s.planet);
    for (QVEntity* entity : {s.onPlanet, s.inInterior, s.child, noPlanet})
    {
        const std::string what = entity->GetName().GetStd();
        const QVPreciseVector world = entity->GetWorldTranslate();
        const QVPreciseVector position = entity->GetPlanetPosition();
        entity->SetPlanetPosition(position);
        ExpectNearSpatial(entity->GetWorldTranslate(), world, 1e-3, what.c_str());

        const QVPreciseVector moved = position + QVPreciseVector(5.0, -4.0, 3.0);
        entity->SetPlanetPosition(moved);
        ExpectNearSpatial(entity->GetPlanetPosition(), moved, 1e-3, what.c_str());
    }
    // In the planet's frame, the interior's crew member is where the planet sees it.
    ExpectNearSpatial(s.inInterior->GetPlanetPosition(), s.planet->GetTransformTo(s.inInterior).mTranslation, 1e-9);
}

// SetTransformFromWorldspace puts the entity at the transform of the given worldspace's frame,
// whatever it hangs under; GetBoundsInWorldspace carries the sphere into that frame.
TEST_F(QVEntitySpatialSystemTest, TransformFromWorldspaceAndBoundsInWorldspace)
{
    QVTransform wanted;
    wanted.SetYawPitchRoll(0.4f, -0.2f, 0.1f);
    wanted.mTranslation = QVPreciseVector(12.0, -7.0, 1005.0);
    wanted.mScale = 1.5f;
    for (QVEntity* entity : {s.onPlanet, s.child, s.inInterior})
    {
        entity->SetTransformFromWorldspace(s.planet, wanted);
        Update(s.planet);
        const QVTransform got = s.planet->GetTransformTo(entity);
        const std::string what = entity->GetName().GetStd();
        ExpectNearSpatial(got.mTranslation, wanted.mTranslation, 1e-3, what.c_str());
        ExpectNearSpatial(got.GetForward(), wanted.GetForward(), 1e-4f, what.c_str());
        EXPECT_NEAR(got.mScale, wanted.mScale, 1e-5f) << what;
    }

    s.inInterior->SetBounds(QVBoundingSphere(QVPreciseVector(1.0, 2.0, 3.0), 4.0));
    const QVBoundingSphere inPlanet = s.inInterior->GetBoundsInWorldspace(s.planet);
    ExpectNearSpatial(inPlanet.mCenter, s.interior->GetFrameTransform().TransformPrecise(QVPreciseVector(1.0, 2.0, 3.0)), 1e-6);
    EXPECT_NEAR(inPlanet.mRadius, 8.0, 1e-6) << "the interior's scale of 2";
    EXPECT_EQ(s.inInterior->GetBoundsInWorldspace(s.interior).mCenter.x, 1.0);
}

// The gap between two spheres: 0 when they touch or overlap, else the distance between their
// surfaces (an empty sphere counts as a point); a target in another worldspace is measured in
// the asker's.
TEST_F(QVEntitySpatialTest, WorldBoundsDifferenceIsTheGapBetweenTheSpheres)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* a = Add("A", world, QVPreciseVector(0.0, 0.0, 0.0));
    QVEntity* b = Add("B", world, QVPreciseVector(0.0, 0.0, 0.0));
    Update(world);
    struct Case
    {
        double centreX;
        double radiusA;
        double radiusB;
        double gap;
    };
    constexpr double kEmpty = QVBoundingSphere::QV_EMPTY_RADIUS;
    const Case cases[] = {{5.0, 2.0, 3.0, 0.0},    {4.0, 2.0, 3.0, 0.0},   {0.0, 1.0, 1.0, 0.0},
                          {25.0, 7.0, 8.0, 10.0},  {25.0, kEmpty, 8.0, 17.0}, {25.0, kEmpty, kEmpty, 25.0}};
    for (const Case& c : cases)
    {
        a->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), c.radiusA));
        b->SetBounds(QVBoundingSphere(QVPreciseVector(c.centreX * 0.6, c.centreX * 0.8, 0.0), c.radiusB));
        EXPECT_NEAR(a->GetWorldBoundsDifference(b), c.gap, 1e-4) << c.centreX;
    }

    // In an interior 100 along x: the sphere there is carried into the asker's frame.
    auto* interior = Add<EntitySpatialFakeInterior>("Interior", world, QVPreciseVector(100.0, 0.0, 0.0));
    QVEntity* inside = Add("Inside", interior, QVPreciseVector(0.0, 0.0, 0.0));
    Update(world);
    a->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 5.0));
    inside->SetBounds(QVBoundingSphere(QVPreciseVector(-10.0, 0.0, 0.0), 5.0));
    EXPECT_NEAR(a->GetWorldBoundsDifference(inside), 80.0, 1e-4);
}

// The level angles: none without a current planet, none for an upright entity (at the pole or
// on the equator), and the turn that brings a pitched or rolled entity level; yaw is always 0.
TEST_F(QVEntitySpatialTest, YawPitchRollToLevelLevelsTheEntity)
{
    auto* planet = Add<EntitySpatialFakePlanet>("Planet", nullptr, QVPreciseVector(0.0, 0.0, 0.0));
    QVEntity* entity = Add("Walker", planet, QVPreciseVector(0.0, 0.0, 1000.0), 0.0f, 0.3f);
    Update(planet);
    EXPECT_TRUE(entity->GetYawPitchRollToLevel() == QVVector(0.0f, 0.0f, 0.0f)) << "no current planet";
    entity->SetCurrentPlanet(planet);

    struct Case
    {
        float yaw;
        float pitch;
        float roll;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {1.2f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f}, {0.0f, -0.7f, 0.0f},
                          {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -1.0f}, {2.0f, 0.6f, 0.0f}};
    for (const Case& c : cases)
    {
        entity->GetLocalTransform().SetYawPitchRoll(c.yaw, c.pitch, c.roll);
        Update(planet);
        const QVVector level = entity->GetYawPitchRollToLevel();
        EXPECT_EQ(level.x, 0.0f);
        EXPECT_NEAR(level.y, -c.pitch, 1e-4f) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(level.z, -c.roll, 1e-4f) << c.yaw << " " << c.pitch << " " << c.roll;
        // Turned by the answer, the entity's up is the planet's.
        entity->PrependYawPitchRoll(level.x, level.y, level.z);
        Update(planet);
        ExpectNearSpatial(entity->GetOrientation().GetUp(), QVVector(0.0f, 0.0f, 1.0f), 1e-4f);
    }

    // Upright on the equator: up along +x.
    QVEntity* equator = Add("Equator", planet, QVPreciseVector(1000.0, 0.0, 0.0));
    equator->GetLocalTransform().SetRotation(QVOrientationFromForwardUp(QVVector(0.0f, 1.0f, 0.0f), QVVector(1.0f, 0.0f, 0.0f)));
    Update(planet);
    equator->SetCurrentPlanet(planet);
    ExpectNearSpatial(equator->GetYawPitchRollToLevel(), QVVector(0.0f, 0.0f, 0.0f), 1e-5f);
}

// In space beyond "Radius" + "AtmosphereAltitude" (1100) only: not at it, not inside an
// interior however far, not without a current planet or one without a definition.
TEST_F(QVEntitySpatialTest, InSpaceBeyondTheAtmosphereOnly)
{
    auto* planet = Add<EntitySpatialFakePlanet>("Planet", nullptr, QVPreciseVector(0.0, 0.0, 0.0));
    QVWorldspaceEntity* plain = MakeWorld();
    auto* interior = Add<EntitySpatialFakeInterior>("Interior", planet, QVPreciseVector(0.0, 0.0, 50000.0));
    struct Case
    {
        QVObject* parent;
        double height;
        QVEntity* currentPlanet;
        bool inSpace;
    };
    const Case cases[] = {{planet, 1100.0, planet, false},   {planet, 1100.5, planet, true},
                          {planet, 1099.0, planet, false},   {planet, 5000.0, nullptr, false},
                          {interior, 5000.0, planet, false}, {plain, 5000.0, plain, false}};
    for (const Case& c : cases)
    {
        QVEntity* entity = Add("Probe", c.parent, QVPreciseVector(0.0, 0.0, c.height));
        Update(entity);
        entity->SetCurrentPlanet(c.currentPlanet);
        EXPECT_EQ(entity->GetIsInSpace(), c.inSpace) << c.height;
    }
    EXPECT_FALSE(Add("Nowhere", nullptr, QVPreciseVector(0.0, 0.0, 5000.0))->GetIsInSpace());
}

// Up: away from a planet's centre (+z at the centre itself), +z in an interior, in another
// worldspace and without one. The distance above the surface needs a planet.
TEST_F(QVEntitySpatialTest, PlanetUpAndPlanetDistance)
{
    auto* planet = Add<EntitySpatialFakePlanet>("Planet", nullptr, QVPreciseVector(0.0, 0.0, 0.0));
    auto* interior = Add<EntitySpatialFakeInterior>("Interior", planet, QVPreciseVector(0.0, 0.0, 50000.0), 0.0f, 1.0f);
    QVEntity* onPlanet = Add("On", planet, QVPreciseVector(0.0, 600.0, 800.0));
    QVEntity* atCentre = Add("Centre", planet, QVPreciseVector(0.0, 0.0, 0.0));
    QVEntity* inInterior = Add("In", interior, QVPreciseVector(5.0, 0.0, 0.0));
    QVEntity* inWorld = Add("World", MakeWorld(), QVPreciseVector(5.0, 0.0, 0.0));
    Update(planet);
    ExpectNearSpatial(onPlanet->GetPlanetUp(), QVVector(0.0f, 0.6f, 0.8f), 1e-6f);
    for (QVEntity* entity : {atCentre, inInterior, inWorld, Add("None", nullptr, QVPreciseVector(1.0, 0.0, 0.0))})
        EXPECT_TRUE(entity->GetPlanetUp() == QVVector(0.0f, 0.0f, 1.0f)) << entity->GetName().GetStd();

    EXPECT_EQ(onPlanet->GetPlanetDistance(), static_cast<double>(FLT_MAX)) << "no current planet";
    onPlanet->SetCurrentPlanet(planet);
    EXPECT_NEAR(onPlanet->GetPlanetDistance(), 10.0, 1e-9);
    inWorld->SetCurrentPlanet(inWorld->GetPlanet());
    EXPECT_EQ(inWorld->GetPlanetDistance(), static_cast<double>(FLT_MAX)) << "a worldspace without a surface";
}

// Velocities seen from the asker: turned into its frame, its own subtracted; the prediction adds
// them over the time.
TEST_F(QVEntitySpatialTest, TargetVelocityAndPredictionAreSeenFromTheAsker)
{
    QVWorldspaceEntity* world = MakeWorld();
    auto* asker = Add<EntitySpatialFakeActor>("Asker", world, QVPreciseVector(0.0, 0.0, 0.0), 1.5707963f);
    auto* target = Add<EntitySpatialFakeActor>("Target", world, QVPreciseVector(10.0, 0.0, 0.0));
    Update(world);
    asker->velocity = QVVector(0.0f, 0.0f, 1.0f);
    target->velocity = QVVector(2.0f, 0.0f, 0.0f);
    // Yawed a quarter turn: the world's +x is the asker's -y.
    ExpectNearSpatial(asker->GetTargetLocalVelocity(target), QVVector(0.0f, -2.0f, -1.0f), 1e-5f);
    ExpectNearSpatial(asker->PredictLocalVectorTo(target, QVVector(0.0f, 0.0f, 0.0f), 3.0f), QVVector(0.0f, -16.0f, -3.0f), 1e-4f);
    ExpectNearSpatial(asker->GetLocalVectorToWorldPos(QVVector(10.0f, 0.0f, 0.0f)), QVVector(0.0f, -10.0f, 0.0f), 1e-5f);
    ExpectNearSpatial(asker->GetWorldPosForLocalVector(QVVector(0.0f, -10.0f, 0.0f)), QVVector(10.0f, 0.0f, 0.0f), 1e-5f);
    ExpectNearSpatial(asker->GetWorldDirForLocalVector(QVVector(0.0f, 1.0f, 0.0f)), QVVector(-1.0f, 0.0f, 0.0f), 1e-6f);
    ExpectNearSpatial(asker->GetLocalDirForWorldVector(QVVector(-1.0f, 0.0f, 0.0f)), QVVector(0.0f, 1.0f, 0.0f), 1e-6f);
    ExpectNearSpatial(asker->GetWorldDirForLocalVectorIn(QVVector(0.0f, 1.0f, 0.0f), world), QVVector(-1.0f, 0.0f, 0.0f), 1e-6f);

    // A zero scale has no inverse: the point comes back unchanged instead of infinities.
    asker->GetLocalTransform().mScale = 0.0f;
    Update(world);
    EXPECT_TRUE(asker->GetLocalVectorToWorldPos(QVVector(1.0f, 2.0f, 3.0f)) == QVVector(1.0f, 2.0f, 3.0f));
}

// A null target never crashes: the operations whose callers are told report it, the others
// answer zero or the identity quietly.
TEST_F(QVEntitySpatialTest, NullTargetsAnswerZero)
{
    QVEntity* entity = Add("Alone", MakeWorld(), QVPreciseVector(1.0, 2.0, 3.0));
    const QVVector zero(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(entity->GetLocalVectorTo(nullptr, QVVector(1.0f, 1.0f, 1.0f)) == zero);
    EXPECT_EQ(entity->GetWorldDistanceTo(nullptr), 0.0);
    EXPECT_TRUE(entity->GetTargetLocalVelocity(nullptr) == zero);
    EXPECT_EQ(mReports.GetTexts(),
              (std::vector<std::string>{"No Target", "No Target", "GetTargetLocalVelocity() - apTarget is null"}));

    EXPECT_TRUE(entity->GetTransformTo(nullptr) == QVTransform());
    EXPECT_TRUE(entity->GetLocalVectorToCenter(nullptr) == zero);
    EXPECT_TRUE(entity->PredictLocalVectorTo(nullptr, QVVector(1.0f, 1.0f, 1.0f), 2.0f) == zero);
    EXPECT_EQ(entity->GetWorldBoundsDifference(nullptr), 0.0);
    EXPECT_EQ(entity->GetPreciseLocalVectorTo(nullptr, 1.0, 2.0, 3.0).x, 0.0);
    EXPECT_EQ(mReports.GetCount(), 3u) << "the quiet ones report nothing";
}

// The closest actor: never the asker or a dead actor, the earlier one of two at the same
// distance, none without a scene or another live actor; vehicles from the scene's list.
TEST_F(QVEntitySpatialTest, ClosestActorSkipsItselfAndTheDeadAndKeepsTheEarlierOfEqualOnes)
{
    QVWorldspaceEntity* world = MakeWorld();
    auto* asker = Add<EntitySpatialFakeActor>("Asker", world, QVPreciseVector(0.0, 0.0, 0.0));
    EXPECT_EQ(asker->GetClosestActor(), nullptr) << "no scene";
    mScene.AddEntity(*asker);
    ASSERT_EQ(asker->GetScene(), &mScene);

    auto* dead = Add<EntitySpatialFakeActor>("Dead", world, QVPreciseVector(0.0, 0.0, 0.0));
    auto* far = Add<EntitySpatialFakeActor>("Far", world, QVPreciseVector(0.0, 0.0, 0.0));
    auto* first = Add<EntitySpatialFakeActor>("First", world, QVPreciseVector(0.0, 0.0, 0.0));
    auto* second = Add<EntitySpatialFakeActor>("Second", world, QVPreciseVector(0.0, 0.0, 0.0));
    dead->dead = true;
    const std::pair<QVEntity*, QVPreciseVector> centres[] = {{asker, {0.0, 0.0, 0.0}},
                                                             {dead, {0.5, 0.0, 0.0}},
                                                             {far, {9.0, 0.0, 0.0}},
                                                             {first, {0.0, 3.0, 4.0}},
                                                             {second, {5.0, 0.0, 0.0}}};
    for (const auto& [entity, centre] : centres)
        entity->SetBounds(QVBoundingSphere(centre, 1.0));

    mScene.actors = {asker, dead};
    EXPECT_EQ(asker->GetClosestActor(), nullptr) << "only itself and the dead";
    mScene.actors = {asker, dead, far, first, second};
    EXPECT_EQ(asker->GetClosestActor(), first);
    mScene.actors = {second, far, first, asker};
    EXPECT_EQ(asker->GetClosestActor(), second);

    EXPECT_EQ(asker->GetClosestVehicle(), nullptr);
    mScene.vehicles.Add(far);
    mScene.vehicles.Add(dead);
    EXPECT_EQ(asker->GetClosestVehicle(), far);
}

// The scene's actors go into the table under 1 .. n; keys beyond n and other keys stay.
TEST_F(QVEntitySpatialTest, LocalActorsFillTheFirstKeysOfTheTable)
{
    ASSERT_TRUE(mScript.RunString("Actors = { 'a', 'b', 'c', 'd', 'e', Name = 'kept' }"));
    QVScriptVar table = mScript.GetGlobal("Actors");
    QVEntity* asker = Add("Asker", nullptr, QVPreciseVector(0.0, 0.0, 0.0));
    asker->GetLocalActors(table);
    ASSERT_TRUE(mScript.RunString("Unchanged = Actors[1] == 'a'"));
    EXPECT_TRUE(mScript.GetGlobal("Unchanged").AsBool(false)) << "no scene: nothing stored";

    mScene.AddEntity(*asker);
    std::vector<QVEntity*> actors;
    for (const char* name : {"One", "Two", "Three"})
        actors.push_back(Add<EntitySpatialFakeActor>(name, nullptr, QVPreciseVector(0.0, 0.0, 0.0)));
    mScene.actors = actors;
    asker->GetLocalActors(table);
    ASSERT_TRUE(mScript.RunString("Seen = Actors[1].Name .. Actors[2].Name .. Actors[3].Name .. Actors[4] .. "
                                  "Actors[5] .. Actors.Name"));
    EXPECT_EQ(mScript.GetGlobal("Seen").AsString("").GetStd(), "OneTwoThreedekept");
}
} // namespace
