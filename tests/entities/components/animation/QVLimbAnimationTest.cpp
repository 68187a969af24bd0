#include "entities/components/animation/QVBodyAnimationFixture.h"

#include "entities/components/animation/QVArmAnimComponent.h"
#include "entities/components/animation/QVLegAnimComponent.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "runtime/math/QVMathConstants.h"

#include <cmath>
#include <string>

namespace
{
constexpr float kLimbAnimationFrame = 1.0f / 60.0f;

bool IsFinite(const QVTransform& inTransform)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(inTransform.mRotation.m[row][column]))
                return false;
    return inTransform.mTranslation.IsFinite() && std::isfinite(inTransform.mScale);
}
} // namespace

class QVLimbAnimationTest : public QVBodyAnimationTest
{
protected:
    void SetUp() override
    {
        QVBodyAnimationTest::SetUp();
        mpCharacter = MakeCharacter();
    }
    // An arm at the shoulder's offset: upper arm 0.3, forearm 0.25, along +y.
    QVEntity* MakeArm(const char* inBody, const QVVector& inShoulder = QVVector(0.3f, 0.0f, 1.4f))
    {
        return MakePart(mpCharacter, inShoulder, inBody,
                        {{"ArmLower", QVVector(0.0f, 0.3f, 0.0f)}, {"Hand", QVVector(0.0f, 0.25f, 0.0f)}});
    }
    // A leg at the hip's offset: thigh 0.45, shin 0.4, along +y.
    QVEntity* MakeLeg(const char* inBody, const QVVector& inHip = QVVector(0.1f, 0.0f, 0.9f))
    {
        return MakePart(mpCharacter, inHip, inBody,
                        {{"LegLower", QVVector(0.0f, 0.45f, 0.0f)}, {"Foot", QVVector(0.0f, 0.4f, 0.0f)}});
    }
    QVObject* Joint(QVEntity& inPart, const char* inName) { return inPart.GetObject3D()->FindNamed(QVEnum(inName)); }
    // Where the joint is in the world now.
    QVPreciseVector JointAt(QVEntity& ioPart, const char* inName)
    {
        ioPart.UpdateTransformsAndBounds();
        ioPart.GetObject3D()->UpdateTransformsAndBounds();
        return ioPart.GetOrientation().Concat(Joint(ioPart, inName)->GetOrientation()).mTranslation;
    }

    QVPosedCharacter* mpCharacter = nullptr;
};

// The bone lengths are measured once, from the joints' offsets, when both joints exist; a
// limb without them is neither measured nor moved.
TEST_F(QVLimbAnimationTest, TheBonesAreMeasuredFromTheJoints)
{
    QVEntity* arm = MakeArm("Name = 'Arm', ArmAnimRightArm = true");
    QVArmAnimComponent& anim = mStore->mArmAnimation.Create(*arm);
    EXPECT_TRUE(anim.mRightArm);
    EXPECT_FLOAT_EQ(anim.mMoveSpeedFactor, 10.0f);
    EXPECT_EQ(anim.mReach, -1.0f);
    anim.Update(*arm, kLimbAnimationFrame);
    EXPECT_TRUE(anim.mMeasured);
    EXPECT_FLOAT_EQ(anim.mUpperLength, 0.3f);
    EXPECT_FLOAT_EQ(anim.mLowerLength, 0.25f);
    EXPECT_FLOAT_EQ(anim.mReach, 0.55f);

    QVEntity* leg = MakeLeg("Name = 'Leg', LegAnimRightLeg = true, LegAnimFootToPalm = QVVector(0, 0.1, -0.05)",
                            QVVector(-0.12f, 0.0f, 0.9f));
    QVLegAnimComponent& legAnim = mStore->mLegAnimation.Create(*leg);
    EXPECT_TRUE(legAnim.mRightLeg);
    EXPECT_EQ(QVVector(legAnim.mFootToPalm.mTranslation), QVVector(0.0f, 0.1f, -0.05f));
    legAnim.Update(*leg, kLimbAnimationFrame);
    EXPECT_FLOAT_EQ(legAnim.mTotalLength, 0.85f);
    EXPECT_EQ(legAnim.mHipOffset, QVVector(-0.12f, 0.0f, 0.0f));
    EXPECT_GE(legAnim.mNoiseTime, 0.0f);
    EXPECT_LE(legAnim.mNoiseTime, 100.0f);

    QVEntity* bare = MakePart(mpCharacter, QVVector(), "Name = 'Bare', ArmAnimRightArm = true", {{"ArmLower", QVVector()}});
    QVArmAnimComponent& bareAnim = mStore->mArmAnimation.Create(*bare);
    bare->GetLocalTransform().SetYawPitchRoll(0.4f, 0.0f, 0.0f);
    bareAnim.Update(*bare, kLimbAnimationFrame);
    EXPECT_FALSE(bareAnim.mMeasured);
    EXPECT_NEAR(bare->GetLocalTransform().GetYawPitchRoll().x, 0.4f, 1e-6f) << "not moved";
}

// A target at exactly the reach straightens the chain: shoulder 0, elbow pi, the elbow's yaw 0,
// and the hand ends on the target. Farther targets are approached along their direction with
// the chain straight.
TEST_F(QVLimbAnimationTest, TheArmReachesATargetAtItsReachStraight)
{
    QVTransform held;
    held.SetTranslate(QVVector(0.3f, 0.55f, 1.4f));
    SetGlobal("held", held);
    mpCharacter->SetScript(MakeInstance("Name = 'Walker', GetHeldItemDesiredTransform = function(self) return held end"));
    QVEntity* arm = MakeArm("Name = 'Arm', ArmAnimRightArm = true");
    QVArmAnimComponent& anim = mStore->mArmAnimation.Create(*arm);
    for (int frame = 0; frame < 200; ++frame)
        anim.Update(*arm, kLimbAnimationFrame);
    EXPECT_NEAR(anim.mShoulderAngle, 0.0f, 1e-3f);
    EXPECT_NEAR(anim.mElbowAngle, QV_PI, 1e-3f);
    EXPECT_NEAR(Joint(*arm, "ArmLower")->GetLocalTransform().GetYawPitchRoll().x, 0.0f, 1e-3f);
    const QVPreciseVector hand = JointAt(*arm, "Hand");
    EXPECT_NEAR(hand.x, 0.3, 1e-3);
    EXPECT_NEAR(hand.y, 0.55, 1e-3);
    EXPECT_NEAR(hand.z, 1.4, 1e-3);
    EXPECT_GE(CountPartMessages("ArmLower"), 200);
    EXPECT_GE(CountPartMessages("Hand"), 200);

    // Twice as far, up and ahead: the hand stops at the reach on the way.
    held.SetTranslate(QVVector(0.3f, 0.3f * 1.41421356f * 2.0f, 1.4f + 0.3f * 1.41421356f * 2.0f));
    SetGlobal("held", held);
    for (int frame = 0; frame < 300; ++frame)
        anim.Update(*arm, kLimbAnimationFrame);
    const QVPreciseVector reached = JointAt(*arm, "Hand");
    EXPECT_NEAR(reached.y, 0.55 / std::sqrt(2.0), 2e-3);
    EXPECT_NEAR(reached.z, 1.4 + 0.55 / std::sqrt(2.0), 2e-3);
}

// A target nearer than the reach bends the elbow; the shoulder and elbow angles are the
// triangle's, and the hand still ends on the target.
TEST_F(QVLimbAnimationTest, TheArmBendsToANearerTarget)
{
    QVTransform held;
    held.SetTranslate(QVVector(0.3f, 0.4f, 1.4f));
    SetGlobal("held", held);
    mpCharacter->SetScript(MakeInstance("Name = 'Walker', GetHeldItemDesiredTransform = function(self) return held end"));
    QVEntity* arm = MakeArm("Name = 'Arm', ArmAnimRightArm = true");
    QVArmAnimComponent& anim = mStore->mArmAnimation.Create(*arm);
    for (int frame = 0; frame < 200; ++frame)
        anim.Update(*arm, kLimbAnimationFrame);
    EXPECT_NEAR(anim.mElbowAngle, std::acos((0.09f + 0.0625f - 0.16f) / (2.0f * 0.3f * 0.25f)), 1e-3f);
    const QVPreciseVector hand = JointAt(*arm, "Hand");
    EXPECT_NEAR(hand.x, 0.3, 2e-3);
    EXPECT_NEAR(hand.y, 0.4, 2e-3);
    EXPECT_NEAR(hand.z, 1.4, 2e-3);
}

// Faults: a target on the shoulder itself has no direction; the arm keeps its aim instead of
// taking a direction of 0 / 0. The right arm without a held transform only has its rotation
// reset; the left arm without a walk controller is left alone without a report.
TEST_F(QVLimbAnimationTest, ATargetOnTheJointLeavesTheArmWhole)
{
    QVTransform held;
    held.SetTranslate(QVVector(0.3f, 0.0f, 1.4f));
    SetGlobal("held", held);
    mpCharacter->SetScript(MakeInstance("Name = 'Walker', GetHeldItemDesiredTransform = function(self) return held end"));
    QVEntity* arm = MakeArm("Name = 'Arm', ArmAnimRightArm = true");
    QVArmAnimComponent& anim = mStore->mArmAnimation.Create(*arm);
    for (int frame = 0; frame < 10; ++frame)
        anim.Update(*arm, kLimbAnimationFrame);
    EXPECT_TRUE(anim.mDirection.IsFinite());
    EXPECT_TRUE(std::isfinite(anim.mShoulderAngle) && std::isfinite(anim.mElbowAngle));
    EXPECT_TRUE(anim.mHandAngles.IsFinite());
    EXPECT_TRUE(IsFinite(arm->GetLocalTransform()));
    EXPECT_TRUE(IsFinite(Joint(*arm, "Hand")->GetLocalTransform()));

    mpCharacter->SetScript(MakeInstance("Name = 'Walker'"));
    arm->GetLocalTransform().SetYawPitchRoll(1.0f, 0.5f, 0.0f);
    anim.Update(*arm, kLimbAnimationFrame);
    EXPECT_NEAR(arm->GetLocalTransform().GetYawPitchRoll().Length(), 0.0f, 1e-6f);

    QVPosedCharacter* lone = MakeCharacter("Name = 'Lone'", false);
    QVEntity* left = MakePart(lone, QVVector(-0.3f, 0.0f, 1.4f), "Name = 'Left'",
                              {{"ArmLower", QVVector(0.0f, 0.3f, 0.0f)}, {"Hand", QVVector(0.0f, 0.25f, 0.0f)}});
    QVArmAnimComponent& leftAnim = mStore->mArmAnimation.Create(*left);
    left->GetLocalTransform().SetYawPitchRoll(0.7f, 0.0f, 0.0f);
    const size_t reports = mReports.GetCount();
    leftAnim.Update(*left, kLimbAnimationFrame);
    EXPECT_NEAR(left->GetLocalTransform().GetYawPitchRoll().x, 0.7f, 1e-6f);
    EXPECT_EQ(mReports.GetCount(), reports);
}

// The left arm hangs out to its side and swings forward and back with the steps, the other way
// round when the character walks backwards; the smoothing never takes more than a third of the
// way per frame.
TEST_F(QVLimbAnimationTest, TheLeftArmSwingsWithTheSteps)
{
    QVEntity* arm = MakeArm("Name = 'Arm'", QVVector(-0.3f, 0.0f, 1.4f));
    QVArmAnimComponent& anim = mStore->mArmAnimation.Create(*arm);
    QVWalkControllerComponent& walk = Walk(*mpCharacter);
    const auto handAfter = [&](float inPhase, bool inFootA, const QVVector& inVelocity) {
        mpCharacter->velocity = inVelocity;
        walk.mSteppingA = inFootA;
        walk.mSteppingB = !inFootA;
        walk.mPhase = inPhase;
        for (int frame = 0; frame < 120; ++frame)
            anim.Update(*arm, kLimbAnimationFrame);
        return JointAt(*arm, "Hand");
    };
    const QVVector forward(0.0f, 3.0f, 0.0f), backward(0.0f, -3.0f, 0.0f);
    const QVPreciseVector startA = handAfter(0.0f, true, forward);
    const QVPreciseVector endA = handAfter(1.0f, true, forward);
    EXPECT_LT(startA.x, -0.3) << "out to the left";
    EXPECT_LT(startA.z, 1.4) << "and down";
    EXPECT_GT(std::fabs(startA.y - endA.y), 0.05) << "a swing along the walk";
    const QVPreciseVector startB = handAfter(0.0f, false, forward);
    EXPECT_NEAR(startB.y, endA.y, 1e-3) << "foot B's step starts where foot A's ended";
    const QVPreciseVector backStartA = handAfter(0.0f, true, backward);
    EXPECT_NEAR(backStartA.y, startB.y, 1e-3) << "walking backwards turns the swing round";

    // A frame of a second would take the whole way; a third of it is taken.
    anim.mShoulderAngle = 0.0f;
    const float before = anim.mElbowAngle;
    anim.mElbowAngle = 0.0f;
    anim.Update(*arm, 1.0f);
    EXPECT_NEAR(anim.mElbowAngle, 0.33f * before, 0.05f);
}

// With the default strides the leg is at full length at the ends of a step and at 0.8 (slow)
// or 0.5 (quick) in its middle; the foot's pitch goes 0, -1.0 at half the step, 0.25 at 0.8
// and back to 0.
TEST(QVLegAnim, ExtensionAndLiftFollowTheStep)
{
    QVLegAnimComponent leg;
    EXPECT_FLOAT_EQ(leg.GetExtension(0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(leg.GetExtension(0.5f, 0.0f), 0.8f);
    EXPECT_FLOAT_EQ(leg.GetExtension(0.5f, 1.0f), 0.5f);
    EXPECT_NEAR(leg.GetExtension(1.0f, 1.0f), 1.0f, 1e-6f);
    const struct
    {
        float t, lift;
    } cases[] = {{0.0f, 0.0f}, {0.25f, -0.5f}, {0.5f, -1.0f}, {0.65f, -0.375f}, {0.8f, 0.25f}, {0.9f, 0.125f}, {1.0f, 0.0f}};
    for (const auto& test : cases)
        EXPECT_NEAR(leg.GetFootLift(test.t), test.lift, 1e-5f) << test.t;
}

// On the ground the foot goes where the walk controller plants it, beside the step target by
// the hip's offset; with no palm offset the foot joint itself reaches the target. A leg
// without a walk controller reports its character.
TEST_F(QVLimbAnimationTest, TheFootStandsWhereTheStepPutsIt)
{
    QVEntity* leg = MakeLeg("Name = 'Leg', LegAnimRightLeg = true");
    QVLegAnimComponent& anim = mStore->mLegAnimation.Create(*leg);
    QVWalkControllerComponent& walk = Walk(*mpCharacter);
    walk.mStepTarget = QVPreciseVector(0.0, 0.3, 0.2);
    walk.mStepTimerA = 1.0f;
    for (int frame = 0; frame < 200; ++frame)
        anim.Update(*leg, kLimbAnimationFrame);
    EXPECT_EQ(QVVector(anim.mPlanted), QVVector(0.1f, 0.3f, 0.2f));
    const QVPreciseVector foot = JointAt(*leg, "Foot");
    EXPECT_NEAR(foot.x, 0.1, 2e-3);
    EXPECT_NEAR(foot.y, 0.3, 2e-3);
    EXPECT_NEAR(foot.z, 0.2, 2e-3);
    EXPECT_GE(CountPartMessages("LegLower"), 200);
    EXPECT_GE(CountPartMessages("Foot"), 200);

    // Mid step the foot is half way from where it stood to the step's target, and the leg
    // pulled in.
    walk.mStepTimerA = 0.5f;
    walk.mStepTarget = QVPreciseVector(0.0, 0.7, 0.2);
    for (int frame = 0; frame < 200; ++frame)
        anim.Update(*leg, kLimbAnimationFrame);
    EXPECT_EQ(QVVector(anim.mPlanted), QVVector(0.1f, 0.3f, 0.2f)) << "it moves only when a step ends";
    EXPECT_EQ(QVVector(anim.mFootTarget), QVVector(0.1f, 0.7f, 0.2f));
    EXPECT_GT(JointAt(*leg, "Foot").z, 0.3);

    QVPosedCharacter* lone = MakeCharacter("Name = 'Lone'", false);
    QVEntity* loneLeg = MakePart(lone, QVVector(0.1f, 0.0f, 0.9f), "Name = 'Leg'",
                                 {{"LegLower", QVVector(0.0f, 0.45f, 0.0f)}, {"Foot", QVVector(0.0f, 0.4f, 0.0f)}});
    QVLegAnimComponent& loneAnim = mStore->mLegAnimation.Create(*loneLeg);
    loneAnim.Update(*loneLeg, kLimbAnimationFrame);
    EXPECT_TRUE(mReports.Contains(("Updating Leg Component with no Walk Controller for Character ID: " +
                                   std::to_string(lone->GetID().GetValue()))
                                      .c_str()));
}

// Faults: a foot target on the hip itself has no direction; the leg keeps its aim. In the air
// the legs dangle below the body, their pose finite.
TEST_F(QVLimbAnimationTest, TheLegStaysWholeOnItsHipAndInTheAir)
{
    QVEntity* leg = MakeLeg("Name = 'Leg'", QVVector(0.0f, 0.0f, 0.9f));
    QVLegAnimComponent& anim = mStore->mLegAnimation.Create(*leg);
    QVWalkControllerComponent& walk = Walk(*mpCharacter);
    walk.mStepTarget = QVPreciseVector(0.0, 0.0, 0.9);
    walk.mStepTimerB = 1.0f;
    for (int frame = 0; frame < 10; ++frame)
        anim.Update(*leg, kLimbAnimationFrame);
    EXPECT_TRUE(anim.mDirection.IsFinite());
    EXPECT_TRUE(std::isfinite(anim.mFootPitch));
    EXPECT_TRUE(IsFinite(leg->GetLocalTransform()));
    EXPECT_TRUE(IsFinite(Joint(*leg, "Foot")->GetLocalTransform()));

    mpCharacter->velocity = QVVector(0.0f, 2.0f, 3.0f);
    for (int frame = 0; frame < 120; ++frame)
        anim.UpdateInAir(*leg, *mpCharacter, kLimbAnimationFrame);
    const QVPreciseVector foot = JointAt(*leg, "Foot");
    EXPECT_TRUE(foot.IsFinite());
    EXPECT_LT(foot.z, 0.9 - 0.4) << "hanging below the hip";
    EXPECT_LT(foot.y, 0.0) << "trailing the motion";
}
