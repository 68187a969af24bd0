#include "entities/QVEntityTestFixture.h"

#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVCharacterMover.h"
#include "runtime/math/QVSimplexNoise1D.h"

#include <cmath>
#include <string>

namespace
{
// A non-player character at the world's origin looking along +y, in high process, and targets
// placed around it. Every one has a bounding sphere of radius 0.5: the distances the mover
// steers by are the gaps, centre distance minus 1.
class QVCharacterMoverTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mpWorld = MakeWorld();
        mpCharacter = Make<QVCharacterActor>("Name = 'Walker'");
        Place(*mpCharacter, QVPreciseVector(0.0, 0.0, 0.0));
        mpCharacter->SetHighProcess(true);
    }

    void Place(QVEntity& ioEntity, const QVPreciseVector& inPosition)
    {
        ioEntity.SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        ioEntity.SetParent(mpWorld);
        ioEntity.UpdateWorldTransform();
        ioEntity.SetBounds(QVBoundingSphere(inPosition, 0.5));
    }

    // A target entity (an actor, so that it can move) at the position.
    QVActor* MakeTarget(const QVPreciseVector& inPosition)
    {
        QVActor* target = Make<QVActor>("Name = 'Target'");
        Place(*target, inPosition);
        return target;
    }

    // The mover's state from a Lua table constructor.
    void SetState(const std::string& inTable)
    {
        ASSERT_TRUE(mScript.RunString(("__state = " + inTable).c_str())) << inTable;
        Mover().SetState(mScript.GetGlobal("__state"));
    }

    QVCharacterMover& Mover() { return mpCharacter->GetCharacterMover(); }

    QVWorldspaceEntity* mpWorld = nullptr;
    QVCharacterActor* mpCharacter = nullptr;
};

void ExpectVectorCharacterMover(const QVVector& inActual, const QVVector& inExpected, float inTolerance = 1e-4f)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance);
}
} // namespace

// GOTO walks forward at the speed share of the distance between the two radius speeds (times
// the multiplier), reports that share as its arrival and brakes by the brake radius; the facing
// vector carries the direction to the target.
TEST_F(QVCharacterMoverTest, GotoSpeedArrivalAndBrakeFollowTheDistance)
{
    const struct
    {
        double distance;
        float forward; // moving vector y over the multiplier
        float lock;
    } cases[] = {
        {0.5, 0.0f, 0.9f}, {1.0, 0.0f, 0.8f}, {2.0, 0.0f, 0.6f}, {4.0, 0.5f, 0.2f}, {5.0, 0.75f, 0.0f}, {8.0, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        QVActor* target = MakeTarget(QVPreciseVector(0.0, c.distance + 1.0, 0.0));
        SetState("{ MoveTargetID = " + std::to_string(target->GetID().GetValue()) +
                 ", MoveTargetRadiusSpeed0 = 2, MoveTargetRadiusSpeed1 = 6, MovementSpeedMult = 1.5,"
                 " MoveTargetBrakeRadius = 5, MoveTargetBrakeHardness = 1 }");
        Mover().Update(1.0f / 60.0f);
        ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 1.5f * c.forward, 0.0f));
        EXPECT_NEAR(Mover().GetArrival(), c.forward, 1e-5f);
        EXPECT_NEAR(Mover().GetMovementLock(), c.lock, 1e-5f);
        ExpectVectorCharacterMover(Mover().GetFacingVector(), QVVector(0.0f, 1.0f, 0.0f));
    }
}

// Beyond the too-far distance the part of the moving vector pointing away from the target goes:
// none of it at the inner distance, all of it halfway out, reversed from the outer distance on.
TEST_F(QVCharacterMoverTest, TooFarTakesOffThenReversesTheAwayPart)
{
    const struct
    {
        double distance;
        float forward;
    } cases[] = {{20.0, 1.0f}, {25.0, 0.5f}, {30.0, 0.0f}, {40.0, -1.0f}, {55.0, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // Behind the character: its forward walk points straight away from the target.
        QVActor* target = MakeTarget(QVPreciseVector(0.0, -c.distance - 1.0, 0.0));
        SetState("{ MoveTargetID = " + std::to_string(target->GetID().GetValue()) +
                 ", TooFarDistanceIn = 20, TooFarDistanceOut = 40 }");
        Mover().Update(1.0f / 60.0f);
        ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, c.forward, 0.0f));
    }
}

// Leading tracks where the target will be when a projectile gets there: the gap of 100 at a
// projectile speed of 50 gives 2 s ahead. Without a projectile speed (0, or the unset -1) there
// is no lead, and nothing becomes non-finite.
TEST_F(QVCharacterMoverTest, LeadingTracksTheTargetAheadOnlyWithAProjectileSpeed)
{
    QVActor* target = MakeTarget(QVPreciseVector(0.0, 101.0, 0.0));
    target->ForceLocalVelocity(QVVector(10.0f, 0.0f, 0.0f));
    const struct
    {
        const char* speed;
        QVVector facing;
    } cases[] = {
        {"50", QVVector(20.0f, 101.0f, 0.0f).Unit()},
        {"0", QVVector(0.0f, 1.0f, 0.0f)},
        {"-1", QVVector(0.0f, 1.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        SetState("{ MoveTargetID = " + std::to_string(target->GetID().GetValue()) + ", LeadTarget = true, ProjectileSpeed = " +
                 c.speed + " }");
        Mover().Update(1.0f / 60.0f);
        EXPECT_TRUE(Mover().GetFacingVector().IsFinite());
        EXPECT_TRUE(Mover().GetMovingVector().IsFinite());
        ExpectVectorCharacterMover(Mover().GetFacingVector(), c.facing);
    }
}

// A state table changes what it names, except the move type, the move target and the jetpack,
// which fall back to GOTO, none and off. nil resets everything; a value that is not a table
// changes nothing. An unknown move type is reported and the rest of the table is still read.
TEST_F(QVCharacterMoverTest, StateTablesChangeWhatTheyNameAndResetTheRest)
{
    QVActor* target = MakeTarget(QVPreciseVector(0.0, 10.0, 0.0));
    const std::string id = std::to_string(target->GetID().GetValue());
    SetState("{ MoveType = 'FACING', MoveTargetID = " + id + ", FaceTargetID = " + id +
             ", JetpackEnabled = true, MovementSpeedMult = 3 }");
    EXPECT_EQ(Mover().GetMoveType(), QVCharacterMover::QV_MOVE_FACING);
    EXPECT_EQ(Mover().GetMoveTargetID(), target->GetID());
    EXPECT_TRUE(Mover().IsJetpackEnabled());

    SetState("{ RandomFactor = 0 }");
    EXPECT_EQ(Mover().GetMoveType(), QVCharacterMover::QV_MOVE_GOTO);
    EXPECT_FALSE(Mover().GetMoveTargetID().IsValid());
    EXPECT_FALSE(Mover().IsJetpackEnabled());
    EXPECT_EQ(Mover().GetFaceTargetID(), target->GetID()) << "the face target is kept";
    // The multiplier is kept: free walking goes straight ahead at it.
    Mover().Update(1.0f / 60.0f);
    ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 3.0f, 0.0f));

    mReports.Clear();
    SetState("{ MoveType = 'RUN', MovementSpeedMult = 2 }");
    EXPECT_TRUE(mReports.Contains("Unrecognized character move type: RUN"));
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_EQ(mReports.GetReports()[0].siteKey, QVString("QVCharacterMover_109")) << "the mover's own site";
    EXPECT_EQ(Mover().GetMoveType(), QVCharacterMover::QV_MOVE_GOTO);
    Mover().Update(1.0f / 60.0f);
    {
        SCOPED_TRACE("the other keys are still read");
        ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 2.0f, 0.0f));
    }

    SetState("42");
    Mover().Update(1.0f / 60.0f);
    {
        SCOPED_TRACE("a number changes nothing");
        ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 2.0f, 0.0f));
    }

    SetState("nil");
    Mover().Update(1.0f / 60.0f);
    {
        SCOPED_TRACE("nil resets");
        ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f));
    }
    EXPECT_FALSE(Mover().GetFaceTargetID().IsValid());
}

// Outside high process GOTO heads for the target's predicted point (or straight on) at the
// attraction times the multiplier, and FACING strafes toward its move target without turning.
TEST_F(QVCharacterMoverTest, OutsideHighProcessTheMoverOnlyHeadsForTheTarget)
{
    mpCharacter->SetHighProcess(false);
    QVActor* target = MakeTarget(QVPreciseVector(3.0, 4.0, 0.0));
    const std::string id = std::to_string(target->GetID().GetValue());

    SetState("{ MoveTargetID = " + id + ", MoveTargetAttractionFactor = 2, MovementSpeedMult = 0.5 }");
    Mover().Update(1.0f / 60.0f);
    ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.6f, 0.8f, 0.0f));

    SetState("{ MoveTargetAttractionFactor = 2 }");
    Mover().Update(1.0f / 60.0f);
    {
        SCOPED_TRACE("no target: straight on");
        ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 1.0f, 0.0f));
    }

    SetState("{ MoveType = 'FACING', MoveTargetID = " + id + " }");
    Mover().Update(1.0f / 60.0f);
    ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(1.2f, 1.6f, 0.0f) * 0.5f);
    ExpectVectorCharacterMover(Mover().GetFacingVector(), QVVector(0.0f, 0.0f, 0.0f));

    SetState("{ MoveType = 'FACING' }");
    Mover().Update(1.0f / 60.0f);
    ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.0f, 0.0f, 0.0f));
}

// FACING strafes toward the move target while facing the face target; its arrival stays 0.
TEST_F(QVCharacterMoverTest, FacingStrafesTowardOneTargetAndFacesTheOther)
{
    QVActor* moveTarget = MakeTarget(QVPreciseVector(11.0, 0.0, 0.0));
    QVActor* faceTarget = MakeTarget(QVPreciseVector(0.0, -5.0, 0.0));
    SetState("{ MoveType = 'FACING', MoveTargetID = " + std::to_string(moveTarget->GetID().GetValue()) +
             ", FaceTargetID = " + std::to_string(faceTarget->GetID().GetValue()) +
             ", MoveTargetRadiusSpeed0 = 0, MoveTargetRadiusSpeed1 = 20 }");
    Mover().Update(1.0f / 60.0f);
    ExpectVectorCharacterMover(Mover().GetMovingVector(), QVVector(0.5f, 0.0f, 0.0f));
    ExpectVectorCharacterMover(Mover().GetFacingVector(), QVVector(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(Mover().GetArrival(), 0.0f);
}

// GOTO turns to the side of the first sensed avoidance direction and keeps it while anything
// is sensed; straight ahead (no sideways part) with no side chosen yet gives no facing at all.
// Free space clears the side. FACING moves along the avoidance direction.
TEST_F(QVCharacterMoverTest, AvoidanceKeepsTheFirstSideUntilTheWayIsFree)
{
    QVCharacterMover& mover = Mover();
    mover.Avoid(QVVector(0.0f, -1.0f, 0.0f), 1.0f);
    ExpectVectorCharacterMover(mover.GetFacingVector(), QVVector(0.0f, 0.0f, 0.0f));
    mover.Avoid(QVVector(0.0f, 0.0f, 0.0f), 1.0f);

    const struct
    {
        QVVector avoidance;
        float proximity;
        QVVector avoidanceVector;
    } steps[] = {
        {QVVector(-0.6f, -0.8f, 0.0f), 0.5f, QVVector(-0.5f, 0.0f, 0.0f)},
        {QVVector(0.6f, -0.8f, 0.0f), 1.0f, QVVector(-1.0f, 0.0f, 0.0f)}, // the side stays
        {QVVector(0.6f, -0.8f, 0.0f), 0.0f, QVVector(0.0f, 0.0f, 0.0f)},  // free: cleared
        {QVVector(0.6f, -0.8f, 0.0f), 1.0f, QVVector(1.0f, 0.0f, 0.0f)},
    };
    for (const auto& step : steps)
    {
        mover.Avoid(step.avoidance, step.proximity);
        ExpectVectorCharacterMover(mover.GetAvoidanceVector(), step.avoidanceVector);
        if (step.proximity > 0.0f)
        {
            ExpectVectorCharacterMover(mover.GetFacingVector(), step.avoidanceVector);
            ExpectVectorCharacterMover(mover.GetRandomDirection(), QVVector(0.0f, 0.1f, 0.0f));
        }
    }

    SetState("{ MoveType = 'FACING' }");
    mover.Avoid(QVVector(0.0f, -1.0f, 0.0f), 0.5f);
    ExpectVectorCharacterMover(mover.GetMovingVector(), QVVector(0.0f, -0.5f, 0.0f));
}

// The jetpack fires in bursts: on for 6 +- 2 s and off for 3 +- 2 s, the lengths drawn from
// simplex noise of the burst counter.
TEST_F(QVCharacterMoverTest, JetpackBurstsLastByTheNoise)
{
    SetState("{ JetpackEnabled = true }");
    const float step = 1.0f / 60.0f;
    Mover().Update(step);
    ASSERT_TRUE(Mover().GetJetpackOn());
    const float expected[] = {2.0f * QVSimplexNoise1D(1.0f) + 6.0f, 2.0f * QVSimplexNoise1D(2.0f) + 3.0f,
                              2.0f * QVSimplexNoise1D(3.0f) + 6.0f};
    bool on = true;
    for (float length : expected)
    {
        float time = 0.0f;
        while (Mover().GetJetpackOn() == on && time < 20.0f)
        {
            Mover().Update(step);
            time += step;
        }
        on = !on;
        EXPECT_NEAR(time, length, 2.0f * step);
        EXPECT_EQ(Mover().GetJetpackOn(), on);
    }
}
