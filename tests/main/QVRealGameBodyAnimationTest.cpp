// The real game's walking characters animate their bodies: the walker's legs step and its arms
// swing as it goes between its waypoints, the player's character steps as it walks and lets its
// legs dangle when it jumps, and a screenshot taken while the walker is half way through a step
// shows it there, in front of the player.

#include "common/QVReferenceImage.h"
#include "main/QVRealGameFixture.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/animation/QVArmAnimComponent.h"
#include "entities/components/animation/QVLegAnimComponent.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
// The window the screenshot is taken in: twice the small window of the state tests. The walker,
// about 11 m away, is some ten pixels tall in that one, and under a low sun its suit's colour
// then covers too few of them to tell it from a stray pixel.
constexpr int kBodyAnimationWidth = 640;
constexpr int kBodyAnimationHeight = 360;

// The viewer's start, as for the state tests, in the larger window, on a fixed clock of 1/60 s a
// pass: on a busy machine the real clock's long frames left the player's jump unseen between the
// passes that measure it, and the walker's steps too coarse to be caught half way.
class QVRealGameWalkerPictureTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
        UseSmallWindow(kBodyAnimationWidth, kBodyAnimationHeight);
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
    }
};

// The player's character is steered by the test instead of the keys: it walks to its right
// while QVTestWalk is set, jumps once when QVTestJump is, and always turns to face the walker.
constexpr const char* kSteerPlayer = R"(
    QVTestWalk = false
    QVTestJump = false
    QVPlayerCharacter.Update = function(self, seconds)
        local engine = self.Engine
        local walker = StartScene.Walker and StartScene.Walker.Engine
        if not (engine and walker and engine:IsPlayerControlled()) then
            return
        end
        local offset = engine:GetLocalVectorTo(walker)
        local yaw = math.atan2(-offset.x, offset.y)
        engine:SetMovementVelocity(QVVector(QVTestWalk and 1 or 0, 0, 0))
        engine:SetRotationVelocity(QVVector(math.max(-2, math.min(2, yaw * 4)), 0, 0))
        if QVTestJump then
            engine:SetWantsJump(true)
            QVTestJump = false
        end
    end
)";

float YawTowardsBodyAnimation(const QVEntity& inFrom, const QVEntity& inTo)
{
    const QVVector local = inFrom.GetLocalVectorTo(&inTo, QVVector(0.0f, 0.0f, 0.0f));
    return std::atan2(-local.x, local.y);
}

// The walker's suit (WalkerLeg.qvm and the other parts: Hull 0.55, 0.3, 0.2) under any light:
// red well above green and blue. Only the ratios tell it: the planet turns, so how long the game
// took to settle decides where its sun stands, and with the sun behind the walker its suit is lit
// by the ambient light alone, a dark brown (red 30 or less) that keeps the suit's ratios.
bool IsSuitColoured(const uint8_t* inPixel)
{
    return inPixel[0] > 12 && inPixel[0] > inPixel[1] * 1.4 && inPixel[0] > inPixel[2] * 1.8;
}

int CountSuitPixels(const QVTestImage& inImage, int inX0, int inX1)
{
    int count = 0;
    for (int y = 0; y < inImage.mHeight; ++y)
        for (int x = inX0; x < inX1; ++x)
            count += IsSuitColoured(&inImage.mRGBA[(static_cast<size_t>(y) * inImage.mWidth + x) * 4]) ? 1 : 0;
    return count;
}
} // namespace

TEST_F(QVRealGameWalkerPictureTest, TheCharactersAnimateAndTheWalkerIsSeenMidStep)
{
    constexpr int kPasses = 1500;
    struct
    {
        int settledAt = 0;
        int walkerStepsA = 0, walkerStepsB = 0;
        bool walkerWasA = false, walkerWasB = false;
        float walkerKneeLow = 10.0f, walkerKneeHigh = -10.0f;
        float leftArmLow = 10.0f, leftArmHigh = -10.0f;
        bool walkerMeasured = false;
        int playerSteps = 0;
        bool playerWasStepping = false;
        float playerNoiseStart = -1.0f;
        float playerNoiseEnd = -1.0f;
        int capturedAt = 0;
        float capturedPhase = -1.0f;
        float capturedKnee = 10.0f;
        float capturedYaw = 10.0f;
        double capturedFeetApart = 0.0;
    } seen;
    const auto scene = [] { return Gameplay().GetCurrentScene(); };
    gPassWork[3] = [] {
        ASSERT_TRUE(Gameplay().GetScript()->RunString(kSteerPlayer));
        ASSERT_TRUE(Gameplay().GetScript()->RunString("StartScene:PlayCharacter(true)"));
    };
    EveryPass(6, kPasses, [&](int inPass) {
        QVEntity* player = FindEntity(*scene(), "QVPlayer");
        QVEntity* walker = FindEntity(*scene(), "Walker");
        if (!player || !walker)
            return;
        if (!seen.settledAt && ControllerInPlanetWorld(*player) && player->GetLifecycleStage() >= 7 &&
            ControllerInPlanetWorld(*walker))
        {
            seen.settledAt = inPass;
            Gameplay().GetScript()->RunString("QVTestWalk = true");
        }
        if (!seen.settledAt)
            return;
        const int since = inPass - seen.settledAt;

        // The walker: its steps, its knee and its swinging arm.
        const QVWalkControllerComponent* walk = QVFindComponent<QVWalkControllerComponent>(*walker);
        QVEntity* walkerLeg = FindEntity(*scene(), "WalkerRightLeg");
        QVEntity* walkerArm = FindEntity(*scene(), "WalkerLeftArm");
        const QVLegAnimComponent* leg = walkerLeg ? QVFindComponent<QVLegAnimComponent>(*walkerLeg) : nullptr;
        const QVArmAnimComponent* arm = walkerArm ? QVFindComponent<QVArmAnimComponent>(*walkerArm) : nullptr;
        if (walk)
        {
            seen.walkerStepsA += walk->mSteppingA && !seen.walkerWasA ? 1 : 0;
            seen.walkerStepsB += walk->mSteppingB && !seen.walkerWasB ? 1 : 0;
            seen.walkerWasA = walk->mSteppingA;
            seen.walkerWasB = walk->mSteppingB;
        }
        if (leg && leg->mMeasured && since > 60)
        {
            seen.walkerMeasured = true;
            seen.walkerKneeLow = std::min(seen.walkerKneeLow, leg->mKneeAngle);
            seen.walkerKneeHigh = std::max(seen.walkerKneeHigh, leg->mKneeAngle);
        }
        if (arm && arm->mMeasured && since > 60)
        {
            seen.leftArmLow = std::min(seen.leftArmLow, arm->mDirection.x);
            seen.leftArmHigh = std::max(seen.leftArmHigh, arm->mDirection.x);
        }

        // The player: it walks to its right for two seconds, stops, and jumps.
        const QVWalkControllerComponent* playerWalk = QVFindComponent<QVWalkControllerComponent>(*player);
        if (playerWalk)
        {
            seen.playerSteps += playerWalk->IsStepping() && !seen.playerWasStepping ? 1 : 0;
            seen.playerWasStepping = playerWalk->IsStepping();
        }
        QVEntity* playerLeg = FindEntity(*scene(), "PlayerCharacterLeftLeg");
        const QVLegAnimComponent* playerLegAnim = playerLeg ? QVFindComponent<QVLegAnimComponent>(*playerLeg) : nullptr;
        if (since == 120)
            Gameplay().GetScript()->RunString("QVTestWalk = false");
        if (since == 200 && playerLegAnim)
        {
            seen.playerNoiseStart = playerLegAnim->mNoiseTime;
            Gameplay().GetScript()->RunString("QVTestJump = true");
        }
        if (since == 260 && playerLegAnim)
            seen.playerNoiseEnd = playerLegAnim->mNoiseTime;

        // The picture: once the player faces the walker and the walker is half way through a
        // step with its knee bent.
        if (seen.capturedAt || since < 320 || !walk || !leg)
            return;
        const float yaw = YawTowardsBodyAnimation(*player, *walker);
        const float t = walk->mSteppingA ? walk->mStepTimerA : walk->mStepTimerB;
        if (!walk->IsStepping() || t < 0.35f || t > 0.65f || std::fabs(yaw) > 0.08f || leg->mKneeAngle > QV_PI - 0.15f)
            return;
        seen.capturedAt = inPass;
        seen.capturedPhase = t;
        seen.capturedKnee = leg->mKneeAngle;
        seen.capturedYaw = yaw;
        seen.capturedFeetApart = (walk->mFootA - walk->mFootB).Length();
        RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        EndAfterPass(inPass + 3);
    });
    RunGame(kPasses, 3);

    ASSERT_GT(seen.settledAt, 0) << "both characters stand on the planet";
    EXPECT_TRUE(seen.walkerMeasured) << "the walker's legs found their joints";
    EXPECT_GE(seen.walkerStepsA, 3) << "the walker stepped with its right foot";
    EXPECT_GE(seen.walkerStepsB, 3) << "and with its left";
    EXPECT_GT(seen.walkerKneeHigh - seen.walkerKneeLow, 0.2f) << "its knee bent and straightened";
    EXPECT_GT(seen.leftArmHigh - seen.leftArmLow, 0.1f) << "its left arm swung";
    EXPECT_GE(seen.playerSteps, 2) << "the player's character stepped as it walked";
    EXPECT_GT(seen.playerNoiseEnd, seen.playerNoiseStart + 0.1f) << "its legs dangled in the jump";
    ASSERT_GT(seen.capturedAt, 0) << "the walker was caught mid-step in front of the player";
    EXPECT_GT(seen.capturedFeetApart, 0.1) << "its feet apart";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;

    QVTestImage shot;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.GetPath()))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Screenshot-", 0) == 0 && entry.path().extension() == ".bmp")
        {
            shot = QVLoadTestImage(entry.path());
            // Kept beside the test's output for a look (the folder goes with the test).
            std::error_code ignored;
            std::filesystem::copy_file(entry.path(), std::filesystem::path(::testing::TempDir()) / "WalkerMidStep.bmp",
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
    }
    ASSERT_FALSE(shot.IsEmpty()) << "no screenshot written";
    // The walker stands in the middle of the picture: its suit's colour is there, more than at
    // the picture's sides.
    const int middle = CountSuitPixels(shot, kBodyAnimationWidth * 3 / 8, kBodyAnimationWidth * 5 / 8);
    const int side = CountSuitPixels(shot, 0, kBodyAnimationWidth / 4) + CountSuitPixels(shot, kBodyAnimationWidth * 3 / 4, kBodyAnimationWidth);
    EXPECT_GT(middle, 40) << "the walker in the middle of the picture (caught " << seen.capturedAt - seen.settledAt
                          << " passes after the characters settled, at pass " << seen.settledAt << ")";
    EXPECT_GT(middle, side) << "more of it there than at the sides";
}
