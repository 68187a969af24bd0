#include "entities/QVEntityTestFixture.h"

#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/entity/actors/QVVehicleMover.h"
#include "entities/physics/sensors/QVSenseResult.h"

#include <cmath>

namespace
{
// A vehicle whose height above the terrain and down vector the test sets.
class TestVehicle : public QVVehicleActor
{
public:
    void SetPlanetDistance(double inDistance) { mPlanetDistance = inDistance; }
    void SetLocalDown(const QVPreciseVector& inDown) { mLocalDown = inDown; }
};

// A vehicle at the world's origin looking along +y, and targets placed around it.
class QVVehicleMoverTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mpWorld = MakeWorld();
        mpVehicle = Make<TestVehicle>("Name = 'Ship'");
        Place(*mpVehicle, QVPreciseVector(0.0, 0.0, 0.0));
        mpVehicle->SetHighProcess(true);
    }

    void Place(QVEntity& ioEntity, const QVPreciseVector& inPosition)
    {
        ioEntity.SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        ioEntity.SetParent(mpWorld);
        ioEntity.UpdateWorldTransform();
    }

    // A target actor at the position, in high process unless told otherwise.
    QVActor* MakeTarget(const QVPreciseVector& inPosition, bool inHighProcess = true)
    {
        QVActor* target = Make<QVActor>("Name = 'Target'");
        Place(*target, inPosition);
        target->SetHighProcess(inHighProcess);
        return target;
    }

    QVVehicleMover& Mover() { return *mpVehicle->GetMover(); }

    QVWorldspaceEntity* mpWorld = nullptr;
    TestVehicle* mpVehicle = nullptr;
};

void ExpectVectorVehicleMover(const QVVector& inActual, const QVVector& inExpected, float inTolerance = 1e-4f)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance);
}
} // namespace

// A new mover does nothing until a script gives it a move type; "NONE" and unknown names never
// change the move type, the six steering names do.
TEST_F(QVVehicleMoverTest, NewMoverIsIdleAndMoveTypeNamesAreChecked)
{
    ASSERT_NE(mpVehicle->GetMover(), nullptr);
    EXPECT_EQ(Mover().GetOwner(), mpVehicle);
    EXPECT_STREQ(Mover().GetMoveTypeName(), "NONE");
    Mover().mMoveTargetID = MakeTarget(QVPreciseVector(0.0, 30.0, 0.0))->GetID();
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Mover().GetMovementLock(), 0.0f);

    for (const char* name : {"GOTO", "GOTO_STRAFE", "FACING", "ORBIT", "ORBIT_STRAFE", "FORMATION"})
    {
        Mover().SetMoveTypeName(name);
        EXPECT_STREQ(Mover().GetMoveTypeName(), name);
    }
    for (const char* name : {"NONE", "goto", "", "ORBITS"})
    {
        Mover().SetMoveTypeName(name);
        EXPECT_STREQ(Mover().GetMoveTypeName(), "FORMATION") << name;
    }
    Mover().Reset();
    EXPECT_STREQ(Mover().GetMoveTypeName(), "NONE");
    EXPECT_EQ(Mover().mMoveSpeed, -1.0f);
    EXPECT_EQ(Mover().mProjectileSpeed, -1.0f);
    EXPECT_TRUE(Mover().mEnableAvoidance);
}

// Every steering with a missing target leaves its results as they were.
TEST_F(QVVehicleMoverTest, MissingTargetChangesNothing)
{
    for (const char* name : {"GOTO", "GOTO_STRAFE", "FACING", "ORBIT", "ORBIT_STRAFE", "FORMATION"})
    {
        SCOPED_TRACE(name);
        Mover().Reset();
        Mover().SetMoveTypeName(name);
        Mover().mMoveTargetID = QVID(987654u);
        Mover().Update(1.0f / 60.0f);
        ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f));
        ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(Mover().GetMovementLock(), 0.0f);
    }
}

// GOTO flies nose first: thrust by the distance between the radius speeds, brake within the
// brake radius, the nose toward the target scaled by the attraction factor.
TEST_F(QVVehicleMoverTest, GotoThrustBrakeAndFacingFollowTheDistance)
{
    const struct
    {
        double distance;
        float thrust;
        float lock;
    } cases[] = {{10.0, 0.0f, 0.5f}, {20.0, 0.0f, 0.0f}, {30.0, 0.5f, 0.0f}, {50.0, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Mover().Reset();
        Mover().SetMoveTypeName("GOTO");
        Mover().mMoveTargetID = MakeTarget(QVPreciseVector(0.0, c.distance, 0.0))->GetID();
        Mover().mRadiusSpeed0 = 20.0f;
        Mover().mRadiusSpeed1 = 40.0f;
        Mover().mBrakeRadius = 20.0f;
        Mover().mBrakeHardness = 1.0f;
        Mover().mAttractionFactor = 2.0f;
        Mover().Update(1.0f / 60.0f);
        ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, c.thrust, 0.0f));
        EXPECT_NEAR(Mover().GetMovementLock(), c.lock, 1e-5f);
        ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 2.0f, 0.0f));
    }
}

// Too near the ground, GOTO brakes by the height share, thrusts fully and turns the nose away
// from the planet; with both heights 0 the guard never acts above the terrain.
TEST_F(QVVehicleMoverTest, GotoHeightGuardBrakesAndTurnsUp)
{
    QVActor* target = MakeTarget(QVPreciseVector(0.0, 0.0, -30.0));
    mpVehicle->SetLocalDown(QVPreciseVector(0.0, 0.0, -1.0));
    mpVehicle->SetPlanetDistance(75.0);
    Mover().SetMoveTypeName("GOTO");
    Mover().mMoveTargetID = target->GetID();
    Mover().mMinHeight0 = 50.0f;
    Mover().mMinHeight1 = 100.0f;
    Mover().mMinHeightAvoidanceFactor = 1.0f;
    Mover().Update(1.0f / 60.0f);
    EXPECT_GE(Mover().GetMovementLock(), 0.5f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f));
    // A facing of length 1 toward the planet becomes -0.5.
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 0.0f, 0.5f));

    Mover().mMinHeight0 = 0.0f;
    Mover().mMinHeight1 = 0.0f;
    mpVehicle->SetPlanetDistance(1.0);
    Mover().Update(1.0f / 60.0f);
    EXPECT_EQ(Mover().GetMovementLock(), 0.0f);
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 0.0f, -1.0f));
}

// GOTO_STRAFE slides toward the target while facing it; a target out of high process only
// gives the direction to it.
TEST_F(QVVehicleMoverTest, GotoStrafeSlidesTowardTheTarget)
{
    QVActor* target = MakeTarget(QVPreciseVector(30.0, 0.0, 0.0));
    Mover().SetMoveTypeName("GOTO_STRAFE");
    Mover().mMoveTargetID = target->GetID();
    Mover().mRadiusSpeed0 = 20.0f;
    Mover().mRadiusSpeed1 = 40.0f;
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.5f, 0.0f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(1.0f, 0.0f, 0.0f));

    target->SetHighProcess(false);
    Mover().mAttractionFactor = 3.0f;
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(1.0f, 0.0f, 0.0f));
}

// FACING slides toward the move target and faces the face target; its results stand (the step
// ends in no report).
TEST_F(QVVehicleMoverTest, FacingSlidesToOneTargetAndFacesAnother)
{
    Mover().SetMoveTypeName("FACING");
    Mover().mMoveTargetID = MakeTarget(QVPreciseVector(0.0, 30.0, 0.0))->GetID();
    Mover().mFaceTargetID = MakeTarget(QVPreciseVector(-10.0, 0.0, 0.0))->GetID();
    Mover().mRadiusSpeed0 = 20.0f;
    Mover().mRadiusSpeed1 = 40.0f;
    Mover().mBrakeRadius = 60.0f;
    Mover().mBrakeHardness = 1.0f;
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 0.5f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(-1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Mover().GetMovementLock(), 0.5f, 1e-5f);
    EXPECT_EQ(mReports.GetCount(), 0u);

    // Without the face target nothing changes.
    Mover().mFaceTargetID = QVID(987654u);
    Mover().mRadiusSpeed1 = 25.0f;
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 0.5f, 0.0f));
}

// ORBIT flies along the tangent, turned away inside radius speed 0 and toward the target beyond
// radius speed 1; halfway between them the facing is the tangent alone.
TEST_F(QVVehicleMoverTest, OrbitTurnsTowardTheCircleBetweenTheRadii)
{
    const struct
    {
        double distance;
        float toward; // the facing's component toward the target
    } cases[] = {{10.0, -1.0f}, {30.0, 0.0f}, {50.0, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Mover().Reset();
        Mover().SetMoveTypeName("ORBIT");
        // The target to the right, the vehicle moving forward: the tangent is +y.
        Mover().mMoveTargetID = MakeTarget(QVPreciseVector(c.distance, 0.0, 0.0))->GetID();
        mpVehicle->ForceLocalVelocity(QVVector(0.0f, 5.0f, 0.0f));
        Mover().mRadiusSpeed0 = 20.0f;
        Mover().mRadiusSpeed1 = 40.0f;
        Mover().Update(1.0f / 60.0f);
        ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(c.toward, 1.0f, 0.0f));
        ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(Mover().GetMovementLock(), 0.0f);
    }
}

// ORBIT_STRAFE faces the target and slides along the tangent plus the radial correction. Its
// two lead passes always run: at a fast projectile speed the lead is nothing; at the default
// -1 they look at where the target was relative to the vehicle |v| seconds ago.
TEST_F(QVVehicleMoverTest, OrbitStrafeFacesTheLeadTargetAndSlidesAlongTheTangent)
{
    Mover().SetMoveTypeName("ORBIT_STRAFE");
    Mover().mMoveTargetID = MakeTarget(QVPreciseVector(50.0, 0.0, 0.0))->GetID();
    mpVehicle->ForceLocalVelocity(QVVector(0.0f, 5.0f, 0.0f));
    Mover().mRadiusSpeed0 = 20.0f;
    Mover().mRadiusSpeed1 = 40.0f;
    Mover().mProjectileSpeed = 1e9f;
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(1.0f, 0.0f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(1.0f, 1.0f, 0.0f));

    // First pass 50 s back: (50, 250); the second |(50, 250)| s back.
    Mover().mProjectileSpeed = -1.0f;
    Mover().Update(1.0f / 60.0f);
    const float firstDistance = std::sqrt(50.0f * 50.0f + 250.0f * 250.0f);
    const QVVector h = QVVector(50.0f, 5.0f * firstDistance, 0.0f).Unit();
    ExpectVectorVehicleMover(Mover().GetFacingVector(), h);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f).Plus(h));
}

// FORMATION matches the leader's speed by the move speed (none with the default -1) and heads
// for the slot; the desired velocity with the default move speed points against the thrust.
TEST_F(QVVehicleMoverTest, FormationMatchesTheLeaderBySpeedShare)
{
    QVActor* leader = MakeTarget(QVPreciseVector(0.0, 20.0, 0.0));
    leader->ForceLocalVelocity(QVVector(0.0f, 10.0f, 0.0f));
    Mover().SetMoveTypeName("FORMATION");
    Mover().mMoveTargetID = leader->GetID();
    Mover().mMoveTargetOffset = QVVector(-20.0f, -20.0f, 0.0f); // the slot beside the vehicle
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 1.0f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(-1.0f, 0.0f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetDesiredVelocity(), QVVector(1.0f, 0.0f, 0.0f));

    Mover().mMoveSpeed = 20.0f;
    Mover().Update(1.0f / 60.0f);
    ExpectVectorVehicleMover(Mover().GetMovingVector(), QVVector(-1.0f, 0.5f, 0.0f));
    ExpectVectorVehicleMover(Mover().GetDesiredVelocity(), QVVector(-20.0f, 10.0f, 0.0f));
}

// Leading with a projectile speed of 0 tracks the target where it is and stays finite.
TEST_F(QVVehicleMoverTest, ZeroProjectileSpeedLeadsByNothing)
{
    QVActor* target = MakeTarget(QVPreciseVector(0.0, 100.0, 0.0));
    target->ForceLocalVelocity(QVVector(10.0f, 0.0f, 0.0f));
    // The orbit's tangent side comes from the vehicle's own motion.
    mpVehicle->ForceLocalVelocity(QVVector(1.0f, 0.0f, 0.0f));
    for (const char* name : {"GOTO", "ORBIT_STRAFE"})
    {
        SCOPED_TRACE(name);
        Mover().Reset();
        Mover().SetMoveTypeName(name);
        Mover().mMoveTargetID = target->GetID();
        Mover().mLeadTarget = true;
        Mover().mProjectileSpeed = 0.0f;
        Mover().Update(1.0f / 60.0f);
        EXPECT_TRUE(Mover().GetFacingVector().IsFinite());
        EXPECT_TRUE(Mover().GetMovingVector().IsFinite());
    }
    ExpectVectorVehicleMover(Mover().GetFacingVector(), QVVector(0.0f, 1.0f, 0.0f));
}

// A sensed obstacle nearer than 100 turns a nose-first vehicle aside (the part of the normal
// across the line of sight) and brakes it; at 100 nothing changes; strafing slides away.
TEST_F(QVVehicleMoverTest, SensedObstacleTurnsOrSlidesAsideWithinRange)
{
    QVSenseResult result;
    result.mClosestPoint.mPosition = QVPreciseVector(0.0, 50.0, 0.0);
    result.mClosestPoint.mNormal = QVVector(1.0f, -1.0f, 0.0f).Unit();
    const struct
    {
        const char* type;
        float distance;
        QVVector facing;
        QVVector moving;
        float lock;
    } cases[] = {
        {"GOTO", 99.0f, QVVector(0.5f, 1.0f, 0.0f), QVVector(0.0f, 1.0f, 0.0f), 0.85f},
        {"GOTO", 100.0f, QVVector(0.0f, 1.0f, 0.0f), QVVector(0.0f, 1.0f, 0.0f), 0.0f},
        {"GOTO_STRAFE", 50.0f, QVVector(0.0f, 1.0f, 0.0f), QVVector(0.3535534f, 0.6464466f, 0.0f), 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        Mover().Reset();
        Mover().SetMoveTypeName(c.type);
        result.mClosestPoint.mDistance = c.distance;
        Mover().HandleSenseResult(result);
        ExpectVectorVehicleMover(Mover().GetFacingVector(), c.facing);
        ExpectVectorVehicleMover(Mover().GetMovingVector(), c.moving);
        EXPECT_NEAR(Mover().GetMovementLock(), c.lock, 1e-6f);
    }
}

// The delegate hears of every sense result, table method style.
TEST_F(QVVehicleMoverTest, AvoidanceDelegateIsCalledForEveryResult)
{
    ASSERT_TRUE(mScript.RunString("__delegate = { calls = 0 }\n"
                                  "function __delegate:HandleAvoidanceSensation(r) self.calls = self.calls + 1 end"));
    Mover().mAvoidanceDelegate = mScript.GetGlobal("__delegate");
    QVSenseResult result;
    Mover().HandleSenseResult(result);
    Mover().HandleSenseResult(result);
    EXPECT_EQ(mScript.GetGlobal("__delegate").GetInt("calls", -1), 2);

    // A delegate without the function is not called, and nothing is reported.
    ASSERT_TRUE(mScript.RunString("__other = {}"));
    Mover().mAvoidanceDelegate = mScript.GetGlobal("__other");
    Mover().HandleSenseResult(result);
}
