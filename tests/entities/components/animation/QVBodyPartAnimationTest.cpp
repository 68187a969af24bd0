#include "entities/components/animation/QVBodyAnimationFixture.h"

#include "entities/components/animation/QVHeadAnimComponent.h"
#include "entities/components/animation/QVLegAnimComponent.h"
#include "entities/components/animation/QVPelvisAnimComponent.h"
#include "entities/components/animation/QVTorsoAnimComponent.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
} // namespace

// The pelvis rides at the end-walk height at the ends of a step and at the mid-walk height half
// way, eased between; the render side is told where its node is.
TEST_F(QVBodyAnimationTest, ThePelvisBobsWithTheWalkPhase)
{
    QVEntity* character = MakeCharacter();
    QVEntity* pelvis = MakePart(character, QVVector(0.0f, 0.0f, 0.0f),
                                "Name = 'Hips', PelivsAnimHeightMidWalk = 0.9, PelivsAnimHeightEndWalk = 0.8",
                                {{"Pelvis", QVVector(0.0f, 0.0f, 0.0f)}});
    QVPelvisAnimComponent& anim = mStore->mPelvisAnimation.Create(*pelvis);
    EXPECT_FLOAT_EQ(anim.mHeightMidWalk, 0.9f);
    EXPECT_FLOAT_EQ(anim.mHeightEndWalk, 0.8f);
    QVObject* node = pelvis->GetObject3D()->FindNamed(QVEnum("Pelvis"));
    const struct
    {
        float phase, height;
    } cases[] = {{0.0f, 0.8f}, {0.25f, 0.85f}, {0.5f, 0.9f}, {1.0f, 0.8f}, {3.0f, 0.8f}};
    for (const auto& test : cases)
    {
        Walk(*character).mPhase = test.phase;
        anim.Update(*pelvis, kFrame);
        EXPECT_NEAR(node->GetLocalTranslate().z, test.height, 1e-5) << test.phase;
        EXPECT_EQ(node->GetLocalTranslate().x, 0.0);
    }
    EXPECT_EQ(CountPartMessages("Pelvis"), 5);

    // Equal heights (the defaults): no bob at all.
    QVPelvisAnimComponent still;
    EXPECT_TRUE(still.Init(*MakePart(character, QVVector(), "Name = 'Plain'", {})));
    EXPECT_FLOAT_EQ(still.GetHeight(0.5f), 0.87f);
    EXPECT_FLOAT_EQ(still.GetHeight(0.0f), 0.87f);
}

// Without a walk controller the pelvis reports once which character lacks one (0 without a
// character) and changes nothing; a model without a "Pelvis" node is left alone.
TEST_F(QVBodyAnimationTest, APelvisWithoutAWalkControllerReportsTheCharacter)
{
    QVEntity* character = MakeCharacter("Name = 'Walker'", false);
    QVEntity* pelvis = MakePart(character, QVVector(), "Name = 'Hips'", {{"Pelvis", QVVector(0.0f, 0.0f, 0.3f)}});
    QVPelvisAnimComponent anim;
    anim.Init(*pelvis);
    anim.Update(*pelvis, kFrame);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_EQ(mReports.GetTexts().back(), "Updating Pelvis Component with no Walk Controller for Character ID: " +
                                              std::to_string(character->GetID().GetValue()));
    EXPECT_FLOAT_EQ(static_cast<float>(pelvis->GetObject3D()->FindNamed(QVEnum("Pelvis"))->GetLocalTranslate().z), 0.3f);

    QVEntity* loose = MakePart(mpWorld, QVVector(), "Name = 'Loose'", {{"Pelvis", QVVector()}});
    anim.Update(*loose, kFrame);
    EXPECT_TRUE(mReports.Contains("Updating Pelvis Component with no Walk Controller for Character ID: 0"));

    MakeCharacter("Name = 'Other'");
    QVEntity* noNode = MakePart(mpWorld->GetChild(mpWorld->GetChildCount() - 1), QVVector(), "Name = 'Bare'", {});
    const size_t before = mReports.GetCount();
    anim.Update(*noNode, kFrame);
    EXPECT_EQ(mReports.GetCount(), before);
}

// A character below the stage at which it has its walk controller (leaving for another
// worldspace before its parts follow it down) has none for a frame: its pelvis and legs wait
// without a report. From that stage on, a missing walk controller is reported.
TEST_F(QVBodyAnimationTest, PartsOfACharacterBelowTheWalkControllersStageWaitQuietly)
{
    mStore->RegisterComponents();
    QVEntity* character = MakeCharacter("Name = 'Walker'", false);
    QVEntity* pelvis = MakePart(character, QVVector(), "Name = 'Hips'", {{"Pelvis", QVVector(0.0f, 0.0f, 0.3f)}});
    QVEntity* leg = MakePart(character, QVVector(0.1f, 0.0f, 0.9f), "Name = 'Leg'",
                             {{"LegLower", QVVector(0.0f, 0.45f, 0.0f)}, {"Foot", QVVector(0.0f, 0.4f, 0.0f)}});
    QVPelvisAnimComponent pelvisAnim;
    pelvisAnim.Init(*pelvis);
    QVLegAnimComponent legAnim;
    legAnim.Init(*leg);
    ASSERT_LT(character->GetLifecycleStage(), mStore->GetStage(QVEnum("WalkController")));
    pelvisAnim.Update(*pelvis, kFrame);
    legAnim.Update(*leg, kFrame);
    EXPECT_EQ(mReports.GetCount(), 0u);

    QVEntity* orphan = MakePart(mpWorld, QVVector(), "Name = 'Orphan'", {{"Pelvis", QVVector()}});
    pelvisAnim.Update(*orphan, kFrame);
    EXPECT_EQ(mReports.GetCount(), 1u) << "a part without a character is reported";
}

// The torso leans against the character's forward speed, rolls with its turn and speed up,
// and twists one way during foot A's steps and the other during foot B's, smoothed at
// min(10 dt, 1) per frame.
TEST_F(QVBodyAnimationTest, TheTorsoLeansRollsAndTwistsWithTheSteps)
{
    QVPosedCharacter* character = MakeCharacter();
    QVEntity* torso = MakePart(character, QVVector(0.0f, 0.0f, 1.0f),
                               "Name = 'Torso', TorsoAnimLinearTip = 0.1, TorsoAnimAngularTip = 0.2, TorsoAnimWalkRotate = 0.3",
                               {});
    QVTorsoAnimComponent& anim = mStore->mTorsoAnimation.Create(*torso);
    character->velocity = QVVector(0.0f, 2.0f, 1.0f);
    character->angularVelocity = QVVector(0.5f, 0.0f, 0.0f);
    QVWalkControllerComponent& walk = Walk(*character);
    walk.mSteppingA = true;
    walk.mPhase = 0.0f;
    // A frame of 0.1 s or more takes the target at once.
    anim.Update(*torso, 0.2f);
    EXPECT_FLOAT_EQ(anim.mAngles.y, -0.2f);
    EXPECT_FLOAT_EQ(anim.mAngles.z, 0.2f * 0.5f + 0.1f * 1.0f);
    EXPECT_FLOAT_EQ(anim.mTwist, 0.3f) << "foot A's step starts turned one way";
    const QVVector angles = torso->GetLocalTransform().GetYawPitchRoll();
    EXPECT_NEAR(angles.x, 0.3f, 1e-5f);
    EXPECT_NEAR(angles.y, -0.2f, 1e-5f);
    EXPECT_NEAR(angles.z, 0.2f, 1e-5f);
    EXPECT_DOUBLE_EQ(torso->GetLocalTranslate().z, 1.0) << "the torso turns where it is";

    walk.mSteppingA = false;
    walk.mSteppingB = true;
    anim.Update(*torso, 0.2f);
    EXPECT_FLOAT_EQ(anim.mTwist, -0.3f) << "foot B's the other way";
    // A short frame moves a sixth of the way.
    walk.mSteppingB = false;
    anim.Update(*torso, kFrame);
    EXPECT_NEAR(anim.mTwist, -0.3f + (10.0f * kFrame) * 0.3f, 1e-6f);
}

// The head turns toward the actor's focus: the roll stays 0, and the pitch is held by the size
// of the low look limit on both sides (not by the high one).
TEST_F(QVBodyAnimationTest, TheHeadTurnsTowardItsFocusWithinItsLimits)
{
    QVEntity* target = Make("Name = 'Target'");
    target->SetParent(mpWorld);
    target->SetScene(&mScene);
    target->SetTranslate(-10.0, 10.0, 100.0);
    target->UpdateTransformsAndBounds();
    SetGlobal("focus", static_cast<QVObject*>(target));
    QVPosedCharacter* character =
        MakeCharacter("Name = 'Walker', GetFocusEntity = function(self) return { Engine = focus } end");
    QVEntity* head = MakePart(character, QVVector(0.0f, 0.0f, 1.6f),
                              "Name = 'Head', HeadAnimLookXRange = 0.5, HeadAnimLookYLow = -0.3, HeadAnimLookYHigh = 1.2", {});
    QVHeadAnimComponent& anim = mStore->mHeadAnimation.Create(*head);
    ASSERT_EQ(QVHeadAnimComponent::FindFocus(*head), target);
    for (int frame = 0; frame < 120; ++frame)
    {
        anim.Update(*head, kFrame);
        head->UpdateTransformsAndBounds();
        EXPECT_EQ(anim.mAngles.z, 0.0f);
    }
    // Up and to the left, far beyond both limits.
    EXPECT_NEAR(anim.mAngles.x, 0.5f, 1e-5f);
    EXPECT_NEAR(anim.mAngles.y, 0.3f, 1e-5f);
    EXPECT_EQ(anim.mLookTimer, 0.0f);
}

// Without a focus the head looks about: each look lasts a drawn time and aims at a drawn place
// within the limits. The draws come from the host's generator, so the same seed gives the same
// looks; a minimum look time above the maximum still gives a time between the two.
TEST_F(QVBodyAnimationTest, WithoutAFocusTheHeadLooksAboutRepeatably)
{
    const auto run = [this](int32_t inSeed) {
        mSeeded.Reseed(inSeed);
        QVPosedCharacter* character = MakeCharacter("Name = 'Walker', GetFocusEntity = function(self) return nil end");
        QVEntity* head = MakePart(character, QVVector(0.0f, 0.0f, 1.6f),
                                  "Name = 'Head', HeadAnimLookTimeMin = 0.6, HeadAnimLookTimeMax = 0.2", {});
        QVHeadAnimComponent& anim = mStore->mHeadAnimation.Create(*head);
        std::vector<float> yaws;
        for (int frame = 0; frame < 180; ++frame)
        {
            anim.Update(*head, kFrame);
            EXPECT_GE(anim.mLookTimer, -kFrame);
            EXPECT_LE(anim.mLookTimer, 0.6f);
            EXPECT_LE(std::fabs(anim.mLookTarget.x), 1.5f);
            EXPECT_GE(anim.mLookTarget.y, -0.5f);
            EXPECT_LE(anim.mLookTarget.y, 1.0f);
            yaws.push_back(anim.mAngles.x);
        }
        EXPECT_NEAR(head->GetLocalTransform().GetYawPitchRoll().x, anim.mAngles.x, 1e-5f);
        return yaws;
    };
    const std::vector<float> first = run(77);
    EXPECT_EQ(run(77), first);
    EXPECT_NE(run(78), first);
}

// A look time draw: a + (b - a) x (draw mod 32767) / 32767.
TEST(QVHeadAnim, DrawsAFractionOf32767)
{
    EXPECT_FLOAT_EQ(QVHeadAnimComponent::DrawBetween(1.0f, 3.0f, 0), 1.0f);
    EXPECT_FLOAT_EQ(QVHeadAnimComponent::DrawBetween(1.0f, 3.0f, 32767), 1.0f);
    EXPECT_FLOAT_EQ(QVHeadAnimComponent::DrawBetween(1.0f, 3.0f, 32766), 1.0f + 2.0f * 32766.0f / 32767.0f);
    EXPECT_FLOAT_EQ(QVHeadAnimComponent::DrawBetween(0.6f, 0.2f, 32767 / 2), 0.6f - 0.4f * (16383.0f / 32767.0f));
}
