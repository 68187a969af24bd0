#include "entities/components/QVPlayerComponentsFixture.h"

#include "entities/components/gadgets/QVElevatorBeamComponent.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/QVPhysicsTestPlanet.h"
#include "entities/physics/actor/QVPhysicsActor.h"

#include <cfloat>
#include <string>

namespace
{
constexpr float QV_STEP = 1.0f / 60.0f;

// The beam of the tests: radius 4, a column 10 high, damping 6 near the axis falling to 2 at the
// edge, a third of it while moving out, and the vertical damping at half the horizontal.
constexpr const char* kElevator =
    "Name = 'Elevator', ElevatorRange = 10, ElevatorEffectRadius = 4, ElevatorVelocityDecayPos1 = 1,"
    " ElevatorVelocityDecayStr1 = 6, ElevatorVelocityDecayStr2 = 2, ElevatorVelocityDecayExitMult = 0.3333333,"
    " ElevatorVelocityDecayVerticalMult = 0.5, ElevatorBeamAnimation = 'LiftAnim', ParticlePos = QVVector(0, 0, 2.5)";

// An elevator in the scene, and the player's character it may hold; the scene's world has no
// physics world, so the tests that hold the player start with the beam measured.
class QVElevatorBeamTest : public QVPlayerComponentsTest
{
protected:
    void SetUp() override
    {
        QVPlayerComponentsTest::SetUp();
        ASSERT_TRUE(mScript.RunString(
            "QVClasses.QVWorldObject = { Name = 'World Object', New = function(self) local o = {} "
            "setmetatable(o, {__index = self}) return o end }"));
        mpWorld = MakeWorld();
        mpWorld->SetScene(&mScene);
    }

    QVElevatorBeamComponent& MakeElevator(const char* inBody = kElevator, const QVPreciseVector& inAt = {0.0, 0.0, 10.0})
    {
        mpElevator = Make(inBody);
        mpElevator->SetTranslate(inAt.x, inAt.y, inAt.z);
        mpElevator->SetParent(mpWorld);
        mpElevator->SetScene(&mScene);
        mpElevator->UpdateWorldTransform();
        QVElevatorBeamComponent& beam = mStore->mElevatorBeam.Create(*mpElevator);
        EXPECT_TRUE(beam.mInitialised);
        return beam;
    }

    // The scene's player: a character with its controller, its feet at the position.
    QVPhysicsActor& MakePlayer(const QVPreciseVector& inAt, QVObject* inParent = nullptr)
    {
        mpPlayer = Make<QVCharacterActor>("Name = 'Player'");
        mpPlayer->SetParent(inParent ? inParent : mpWorld);
        mpPlayer->SetScene(&mScene);
        mpPlayer->CreatePhysics();
        PlacePlayer(inAt);
        mScene.player = mpPlayer;
        return *mpPlayer->GetActorPhysics();
    }
    void PlacePlayer(const QVPreciseVector& inAt)
    {
        mpPlayer->SetTranslate(inAt.x, inAt.y, inAt.z);
        mpPlayer->UpdateWorldTransform();
    }
    int32_t Count(const char* inSound) const
    {
        int32_t count = 0;
        for (const auto& sound : mHost.sounds)
            count += sound.name == inSound ? 1 : 0;
        return count;
    }

    QVWorldspaceEntity* mpWorld = nullptr;
    QVEntity* mpElevator = nullptr;
    QVCharacterActor* mpPlayer = nullptr;
};
} // namespace

// The settings come from the elevator's script, each keeping its start value when absent: a
// missing first strength stays 0 (it is not the first position's value), and the second
// position has no key (always 0, the beam's edge).
TEST_F(QVElevatorBeamTest, TheSettingsComeFromTheElevatorsScript)
{
    const QVElevatorBeamComponent& beam = MakeElevator();
    EXPECT_FLOAT_EQ(beam.mRange, 10.0f);
    EXPECT_FLOAT_EQ(beam.mEffectRadius, 4.0f);
    EXPECT_FLOAT_EQ(beam.mDecayPosition1, 1.0f);
    EXPECT_FLOAT_EQ(beam.mDecayPosition2, 0.0f);
    EXPECT_FLOAT_EQ(beam.mDecayStrength1, 6.0f);
    EXPECT_FLOAT_EQ(beam.mDecayStrength2, 2.0f);
    EXPECT_FLOAT_EQ(beam.mVerticalMultiplier, 0.5f);
    EXPECT_EQ(beam.mBeamAnimation, QVEnum("LiftAnim"));
    EXPECT_EQ(beam.mPlayerDistance, FLT_MAX);
    EXPECT_FLOAT_EQ(beam.mBeamLength, 0.0f);

    const QVElevatorBeamComponent& sparse =
        MakeElevator("Name = 'Sparse', ElevatorVelocityDecayPos1 = 0.7, ElevatorVelocityDecayStr2 = 3");
    EXPECT_FLOAT_EQ(sparse.mDecayPosition1, 0.7f);
    EXPECT_FLOAT_EQ(sparse.mDecayStrength1, 0.0f);
    EXPECT_FLOAT_EQ(sparse.mDecayStrength2, 3.0f);
    EXPECT_FLOAT_EQ(sparse.mEffectRadius, 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The damping: closeness is 1 on the axis and 0 at the edge; from closeness 1 (position 1) down
// to the edge the damping runs from strength 1 to strength 2; a player heading toward the axis
// gets it whole, one heading out (-0.25 or less) a third of it, in between a blend.
TEST_F(QVElevatorBeamTest, TheDampingFollowsClosenessAndHeading)
{
    const QVElevatorBeamComponent& beam = MakeElevator();
    struct Case
    {
        float distance;
        float heading;
        float rate;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 6.0f},   {0.0f, -0.25f, 2.0f}, {0.0f, -1.0f, 2.0f}, {2.0f, 1.0f, 4.0f},
        {2.0f, -0.5f, 4.0f / 3.0f}, {4.0f, 1.0f, 2.0f}, {6.0f, 1.0f, 2.0f},
        // Halfway between out and toward: the rate halfway between the exit and the damping.
        {0.0f, 0.375f, 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(beam.GetDampingRate(c.distance, c.heading), c.rate, 1e-4f)
            << "at " << c.distance << " heading " << c.heading;
}

// The column reaches from the range below the elevator's origin to less than 2 above it.
TEST_F(QVElevatorBeamTest, TheColumnReachesFromTheRangeBelowToJustUnderTwoAbove)
{
    const QVElevatorBeamComponent& beam = MakeElevator();
    struct Case
    {
        double rise; // how far the player is below the origin
        bool in;
    };
    const Case cases[] = {{10.0, true}, {10.01, false}, {0.0, true}, {-1.99, true}, {-2.0, false}, {-5.0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(beam.IsInColumn(c.rise), c.in) << c.rise;
}

// The first frame spawns the beam beside the elevator (its geometry hanging from 3 above the
// origin) and starts its animation; every frame posts the beam's length, keeps the particles
// along it and, once the player has come within 50 of the axis, the hum.
TEST_F(QVElevatorBeamTest, TheBeamIsSpawnedOnceAndKeptGoing)
{
    QVElevatorBeamComponent& beam = MakeElevator();
    beam.mBeamLength = 7.5f;
    beam.Update(*mpElevator, QV_STEP);
    ASSERT_TRUE(beam.mBeamID.IsValid());
    QVEntity* spawned = mHost.FindEntity(beam.mBeamID);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetParent(), mpWorld) << "beside the elevator, under its worldspace";
    ASSERT_NE(spawned->GetObject3D(), nullptr);
    EXPECT_NEAR(spawned->GetObject3D()->GetLocalTransform().mTranslation.z, 3.0, 1e-6);
    // The geometry's +Y points down.
    const QVVector along = spawned->GetObject3D()->GetLocalTransform().GetForward();
    EXPECT_NEAR(along.z, -1.0f, 1e-5f);

    const QVEnum animation("QV_MESSAGE_PLAY_BEAM_ANIMATION");
    const QVEnum update("QV_MESSAGE_UPDATE_BEAM");
    EXPECT_EQ(mHost.Count(animation), 1);
    EXPECT_EQ(mHost.Count(update), 1);
    for (const QVMessage* message : mHost.messages)
    {
        if (message->GetType() == animation)
        {
            EXPECT_EQ(message->GetArgument<QVEnum>(2), QVEnum("LiftAnim"));
        }
        if (message->GetType() == update)
        {
            EXPECT_FLOAT_EQ(message->GetArgument<float>(2), 7.5f);
            EXPECT_FLOAT_EQ(message->GetArgument<float>(3), 7.5f);
        }
    }
    EXPECT_EQ(Count("ElevatorGravBeam"), 0) << "no player has come near";

    beam.mPlayerDistance = 49.0f;
    beam.Update(*mpElevator, QV_STEP);
    EXPECT_EQ(mHost.Count(animation), 1) << "spawned once";
    EXPECT_EQ(mHost.Count(update), 2);
    EXPECT_EQ(Count("ElevatorGravBeam"), 1);
    EXPECT_FLOAT_EQ(mHost.sounds.back().volume, 0.66f);
    EXPECT_EQ(mHost.sounds.back().owner, mpElevator);

    // The beam goes with the record.
    const QVID beamID = beam.mBeamID;
    mStore->mElevatorBeam.Destroy(*mpElevator);
    EXPECT_TRUE(mHost.FindEntity(beamID)->IsMarkedForDestruction());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A player in the column and inside the radius is held for the step with the rates of its
// distance and heading; its distance is kept while it is out of the column; above the column,
// beyond the radius, or with no radius at all nobody is held.
TEST_F(QVElevatorBeamTest, APlayerInTheColumnIsHeldForTheStep)
{
    QVElevatorBeamComponent& beam = MakeElevator();
    beam.mBeamLength = 10.0f;
    QVPhysicsActor& controller = MakePlayer(QVPreciseVector(2.0, 0.0, 4.0));
    // Walking toward the axis (-x in the player's frame).
    mpPlayer->ForceLocalVelocity(QVVector(-3.0f, 0.0f, 0.0f));
    beam.UpdatePhysics(*mpElevator, QV_STEP);
    EXPECT_TRUE(controller.mInBeam);
    EXPECT_FLOAT_EQ(beam.mPlayerDistance, 2.0f);
    EXPECT_NEAR(controller.mBeamHorizontalDamping, 4.0f, 1e-4f);
    EXPECT_NEAR(controller.mBeamVerticalDamping, 2.0f, 1e-4f);

    // Walking away from it.
    controller.mInBeam = false;
    mpPlayer->ForceLocalVelocity(QVVector(3.0f, 0.0f, 0.0f));
    beam.UpdatePhysics(*mpElevator, QV_STEP);
    EXPECT_TRUE(controller.mInBeam);
    EXPECT_NEAR(controller.mBeamHorizontalDamping, 4.0f / 3.0f, 1e-4f);

    struct Case
    {
        const char* what;
        QVPreciseVector at;
        float distanceAfter;
    };
    const Case cases[] = {
        {"two above the origin", {1.0, 0.0, 12.0}, 2.0f},
        {"below the column", {1.0, 0.0, -0.5}, 2.0f},
        {"beyond the radius", {5.0, 0.0, 4.0}, 5.0f},
    };
    for (const Case& c : cases)
    {
        controller.mInBeam = false;
        PlacePlayer(c.at);
        beam.UpdatePhysics(*mpElevator, QV_STEP);
        EXPECT_FALSE(controller.mInBeam) << c.what;
        EXPECT_FLOAT_EQ(beam.mPlayerDistance, c.distanceAfter) << c.what;
    }

    QVElevatorBeamComponent& idle = MakeElevator("Name = 'No radius', ElevatorRange = 10", {0.0, 0.0, 10.0});
    idle.mBeamLength = 10.0f;
    PlacePlayer(QVPreciseVector(0.0, 0.0, 5.0));
    idle.UpdatePhysics(*mpElevator, QV_STEP);
    EXPECT_FALSE(controller.mInBeam) << "with no radius nobody is held";
    EXPECT_FLOAT_EQ(idle.mPlayerDistance, 0.0f);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A player of another worldspace, or one that is not a character, is not held.
TEST_F(QVElevatorBeamTest, OnlyACharacterOfTheElevatorsWorldspaceIsHeld)
{
    QVElevatorBeamComponent& beam = MakeElevator();
    beam.mBeamLength = 10.0f;
    QVWorldspaceEntity* elsewhere = MakeWorld();
    elsewhere->SetScene(&mScene);
    QVPhysicsActor& controller = MakePlayer(QVPreciseVector(0.0, 0.0, 5.0), elsewhere);
    beam.UpdatePhysics(*mpElevator, QV_STEP);
    EXPECT_FALSE(controller.mInBeam);
    EXPECT_EQ(beam.mPlayerDistance, FLT_MAX);

    mScene.player = MakeOwner("Name = 'Not a character'");
    mScene.player->SetParent(mpWorld);
    beam.UpdatePhysics(*mpElevator, QV_STEP);
    EXPECT_EQ(beam.mPlayerDistance, FLT_MAX);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

namespace
{
// A solid ball of radius 0.5 under the worldspace at the position.
class Ball : public QVEntity
{
public:
    void SetRadius(double inRadius) { mObject3DBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), inRadius); }
};

// The same elevator over a worldspace with a physics world, where its measure finds things.
class QVElevatorBeamMeasureTest : public QVElevatorBeamTest
{
protected:
    void SetUp() override
    {
        QVElevatorBeamTest::SetUp();
        ASSERT_TRUE(mSystem.Init(1));
        mpPhysicsWorld = QVSmartReference<TestPlanet>(new TestPlanet(TestPlanet::Kind::Plain));
        mpPhysicsWorld->SetID(QVID());
        mpPhysicsWorld->Own();
        mScene.AddEntity(*mpPhysicsWorld);
        mpWorld = mpPhysicsWorld.Get();
    }
    void TearDown() override
    {
        mScene.reference = nullptr;
        mpPhysicsWorld->mpWorld->RemoveAllObjects();
        mpPhysicsWorld->RemoveAllChildren();
        mpPhysicsWorld->mpWorld = nullptr;
        mpPhysicsWorld = nullptr;
        mHost.Clear();
        QVElevatorBeamTest::TearDown();
    }
    void PlaceBall(const QVPreciseVector& inAt)
    {
        Ball* ball = Make<Ball>("Name = 'Ball', Physics = { ShapeType = 'Sphere', Radius = 0.5 }");
        ball->SetRadius(0.5);
        ball->SetTranslate(inAt.x, inAt.y, inAt.z);
        ball->SetParent(mpWorld);
        ball->UpdateTransformsAndBounds();
        ball->SetPhysicsType(QV_PHYSICS_PASSIVE);
        ball->UpdateLifecycleStage(false);
        ASSERT_NE(ball->GetEntityPhysicsObject(), nullptr);
    }
    // An elevator at 10 above the worldspace's origin, the scene's reference entity (things near
    // it take their bodies).
    QVElevatorBeamComponent& MakeMeasuredElevator()
    {
        QVElevatorBeamComponent& beam = MakeElevator();
        mScene.reference = mpElevator;
        return beam;
    }
    void Measure(QVElevatorBeamComponent& ioBeam)
    {
        mpWorld->UpdateTransformsAndBounds();
        ioBeam.UpdatePhysics(*mpElevator, QV_STEP);
    }

    QVPhysicsSystem mSystem;
    QVSmartReference<TestPlanet> mpPhysicsWorld;
};
} // namespace

// The first step measures the beam down from its head (3 above the origin): to the first thing
// under it within the range, else the range; the length is kept afterwards.
TEST_F(QVElevatorBeamMeasureTest, TheBeamReachesDownToTheFirstThingUnderItWithinTheRange)
{
    // The ball's top is 2.5 above the ground, the beam's head 13: 10.5 down, beyond the range.
    QVElevatorBeamComponent& beam = MakeMeasuredElevator();
    PlaceBall(QVPreciseVector(0.0, 0.0, 2.0));
    Measure(beam);
    EXPECT_FLOAT_EQ(beam.mBeamLength, 10.0f);

    QVElevatorBeamComponent& nearer = MakeMeasuredElevator();
    PlaceBall(QVPreciseVector(0.0, 0.0, 6.0));
    Measure(nearer);
    EXPECT_NEAR(nearer.mBeamLength, 6.5f, 0.05f);
    PlaceBall(QVPreciseVector(0.0, 0.0, 9.0));
    Measure(nearer);
    EXPECT_NEAR(nearer.mBeamLength, 6.5f, 0.05f) << "measured once";
    EXPECT_EQ(mReports.GetCount(), 0u);
}
