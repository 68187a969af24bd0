// The player's controls in the real game, which starts with the player's character standing on
// the planet: the mouse turns it and tilts its look (and the game holds the mouse meanwhile), the
// run key makes it faster, the crouch key crouches it, and the fire button fires the blaster in
// its hand, paid with its energy. Input comes through the window layer's raw records, as a
// player's would.

#include "main/QVGameTestFiles.h"
#include "main/QVRealGameFixture.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVProjectile.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

namespace
{

// Passes the character gets to join the planet's physics world, with the terrain work around it done,
// before a test's steps begin.
constexpr int kSettleBudget = 600;
constexpr int kSettlePasses = 40;

// The game's clock (seconds of game time since the start), as the game's script keeps it.
double GameTime()
{
    return Gameplay().GetScript()->GetGlobal("gGame").GetTableValue("GameTime").AsDouble(0.0);
}

// The yaw (radians, positive to the left) at which the entity sees the other: 0 straight ahead.
double YawTowards(const QVEntity& inFrom, const QVEntity& inTo)
{
    const QVVector local = inFrom.GetLocalVectorTo(&inTo, QVVector(0.0f, 0.0f, 0.0f));
    return std::atan2(-static_cast<double>(local.x), static_cast<double>(local.y));
}

// The blaster shots in the scene.
std::vector<QVEntity*> Shots()
{
    std::vector<QVEntity*> shots;
    for (QVEntity* entity : Scene().GetAllEntities())
    {
        if (entity->IsProjectile() && entity->GetName() == QVString("Blaster Shot"))
            shots.push_back(entity);
    }
    return shots;
}

class QVPlayerControlsTest : public QVRealGameFixture
{
protected:
    // A small window and sky: the controls need no pixels, and drawing fewer keeps the passes
    // short.
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(320, 180);
        // 1/60 s a pass: speeds, turns and fire intervals do not depend on how busy the machine is.
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
    }

    // Runs the game until the player's character has stood on the terrain for a while, then
    // calls inStep(step, character) on each of the next inSteps passes (step from 0). The game
    // runs long enough for every step when the character settles within the budget; a test whose
    // character settles later (or never) fails.
    void RunSettled(int inSteps, const std::function<void(int, QVEntity&)>& inStep)
    {
        mSettledAt = 0;
        mLastStep = -1;
        const int passes = kSettleBudget + kSettlePasses + inSteps;
        for (int pass = 1; pass <= passes; ++pass)
        {
            gPassWork[pass] = [this, pass, inSteps, inStep] {
                QVEntity* player = FindEntity(Scene(), "QVPlayer");
                if (!player)
                    return;
                // The test clock runs as fast as the passes go, ahead of the generation thread on a
                // busy machine: the steps begin once the terrain work around the character is done
                // too, so that it never walks or stands where the ground's collision is still missing.
                if (!mSettledAt && ControllerInPlanetWorld(*player) && player->GetLifecycleStage() >= 7 &&
                    Gameplay().IsGenerationComplete() && !Gameplay().IsLoadingBusy() && !IsWaitingForLoading())
                    mSettledAt = pass;
                const int step = mSettledAt ? pass - mSettledAt - kSettlePasses : -1;
                if (step >= 0 && step < inSteps)
                {
                    inStep(step, *player);
                    mLastStep = step;
                }
            };
        }
        RunGame(passes, 3);
        ASSERT_GT(mSettledAt, 0) << "the character stands on the planet";
        ASSERT_EQ(mLastStep, inSteps - 1) << "every step ran (the character settled at pass " << mSettledAt << ")";
    }

    int mSettledAt = 0;
    int mLastStep = -1;
};
} // namespace

// Raw mouse movement turns the character (moving right turns right) and tilts its look (pushing
// the mouse forward looks up), about as far as the counts and MouseLookRate say (a count turns
// 0.1 / 90 radians); a movement along one axis barely touches the other. Boarded, the mouse turns
// the ship. While the character is the player the game holds the mouse: the input is in
// mouse-look mode and the cursor is hidden.
TEST_F(QVPlayerControlsTest, TheMouseTurnsTheCharacterTiltsItsLookAndTurnsTheShip)
{
    struct Case
    {
        const char* name;
        bool ship;    // the vehicle key boards the ship first
        int32_t x;
        int32_t y;
        double turn;  // expected yaw change per count, radians, left positive
        double tilt;  // expected pitch change of the character's look per count, radians, up positive
    };
    // Per count of movement (x, y: the direction of the mouse's counts) 0.1 / 90 radians.
    constexpr double kPerCount = 0.1 / 90.0;
    const std::vector<Case> cases = {
        {"right", false, 1, 0, -kPerCount, 0.0},
        {"left", false, -1, 0, kPerCount, 0.0},
        {"forward", false, 0, -1, 0.0, kPerCount},
        {"back", false, 0, 1, 0.0, -kPerCount},
        {"ship right", true, 1, 0, -kPerCount, 0.0},
    };
    constexpr int kCasePasses = 60;
    constexpr int kMouseAt = 20;  // the last pass with movement; the first comes after the boarding
    constexpr int kMousePasses = 10;
    constexpr double kHandSpeed = 900.0;  // counts per second
    double hand = 0.0;
    struct Seen
    {
        double yawBefore = 0.0;
        double pitchBefore = 0.0;
        double turn = 0.0;
        double tilt = 0.0;
        bool mover = false;  // the player was the turning entity
        int32_t counts = 0;  // the movement given
    };
    std::vector<Seen> seen(cases.size());
    bool mouseLook = false;
    int32_t cursorCount = 0;
    // After the cases a pause stops the scene: nothing reads the mouse for looking, so the
    // cursor is given back; once the game goes on the mouse is held again.
    const int pauseAt = static_cast<int>(cases.size()) * kCasePasses;
    bool pausedCursorMode = false;
    int32_t pausedCursorCount = -1;
    bool resumedCursorMode = true;
    int32_t resumedCursorCount = 0;
    RunSettled(pauseAt + 12, [&](int inStep, QVEntity& inPlayer) {
        if (inStep >= pauseAt)
        {
            const int at = inStep - pauseAt;
            if (at == 0)
                Gameplay().GetScript()->RunString("System.SetPaused(true)");
            if (at == 5)
            {
                pausedCursorMode = RunningGame().GetInput().GetMouseModeCursor();
                pausedCursorCount = QVGetCursorDisplayCount();
                Gameplay().GetScript()->RunString("System.SetPaused(false)");
            }
            if (at == 11)
            {
                resumedCursorMode = RunningGame().GetInput().GetMouseModeCursor();
                resumedCursorCount = QVGetCursorDisplayCount();
            }
            return;
        }
        const size_t index = static_cast<size_t>(inStep / kCasePasses);
        const Case& test = cases[index];
        const int at = inStep % kCasePasses;
        QVEntity* mark = FindEntity(Scene(), "Waypoint A");
        QVEntity* mover = test.ship ? FindEntity(Scene(), "Lander") : &inPlayer;
        QVCharacterActor* character = inPlayer.AsCharacterActor();
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(mover, nullptr);
        ASSERT_NE(character, nullptr);
        if (test.ship && at == 0)
            PostLetterKey('F', kScanCodeF, true);
        if (test.ship && at == 2)
            PostLetterKey('F', kScanCodeF, false);
        // A fixed mark's bearing grows as the mover turns right: its negative is the turn.
        const double yaw = -YawTowards(*mover, *mark);
        const double pitch = character->GetLookRotation().y;
        if (at == kMouseAt - kMousePasses)
        {
            seen[index].yawBefore = yaw;
            seen[index].pitchBefore = pitch;
            seen[index].mover = Scene().GetPlayerControlledActor() == mover;
        }
        // The movement comes in over several frames, as a hand moving the mouse at a steady
        // speed gives it: each frame (1/60 s on the test clock) brings the counts of its length
        // (the input turns a frame's counts into a speed by that length). The angle expected
        // follows from the counts given in all.
        if (at > kMouseAt - kMousePasses && at <= kMouseAt)
        {
            hand += kHandSpeed / 60.0;
            const int32_t counts = static_cast<int32_t>(hand);
            hand -= counts;
            seen[index].counts += counts;
            PostMouse(test.x * counts, test.y * counts, 0);
        }
        if (at == kCasePasses - 1)
        {
            seen[index].turn = std::remainder(yaw - seen[index].yawBefore, 2.0 * M_PI);
            seen[index].tilt = pitch - seen[index].pitchBefore;
            if (!test.ship)
            {
                mouseLook = !RunningGame().GetInput().GetMouseModeCursor();
                cursorCount = QVGetCursorDisplayCount();
            }
        }
    });

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(seen[i].mover) << "the player";
        // The moved axis near the expected angle, the other one barely touched.
        EXPECT_GT(seen[i].counts, 100);
        const double counts = seen[i].counts;
        for (const auto& [angle, expected, what] : {std::tuple{seen[i].turn, cases[i].turn * counts, "turn"},
                                                    std::tuple{seen[i].tilt, cases[i].tilt * counts, "tilt"}})
        {
            if (expected == 0.0)
            {
                EXPECT_LT(std::fabs(angle), 0.03) << what;
                continue;
            }
            EXPECT_GT(angle / expected, 0.7) << what << " " << angle << " of " << expected;
            EXPECT_LT(angle / expected, 1.4) << what << " " << angle << " of " << expected;
        }
    }
    EXPECT_TRUE(mouseLook) << "the game holds the mouse while the character is the player";
    EXPECT_LT(cursorCount, 0) << "and hides the cursor";
    EXPECT_TRUE(pausedCursorMode) << "a pause gives the mouse back";
    EXPECT_GE(pausedCursorCount, 0) << "and shows the cursor";
    EXPECT_FALSE(resumedCursorMode) << "playing on holds it again";
    EXPECT_LT(resumedCursorCount, 0);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// Turning follows real time at any frame rate: a second of the left arrow turns the character by
// its LookRate (1.2 radians), in frames of 1/60 s as in frames of 1/6 s (which the game's clock
// advances by only a tenth of a second each), and a count of mouse movement turns it by
// MouseLookRate / 90 radians times the option MouseSensitivity in slow frames too.
TEST_F(QVPlayerControlsTest, TurnsFollowRealTimeAtAnyFrameRate)
{
    struct Case
    {
        const char* name;
        int fps;            // frames a second on the test clock
        int held;           // frames the arrow is held, or the mouse moves
        int32_t counts;     // mouse counts to the left each of those frames; 0: the arrow instead
        double sensitivity;
        double turn;        // expected yaw change, radians, left positive
    };
    constexpr double kPerCount = 0.1 / 90.0;
    const std::vector<Case> cases = {
        {"arrow at 60 fps", 60, 60, 0, 1.0, 1.2},
        {"arrow at 6 fps", 6, 6, 0, 1.0, 1.2},
        {"mouse at 6 fps", 6, 3, 100, 1.0, 300 * kPerCount},
        {"mouse at 6 fps, sensitivity 2", 6, 3, 100, 2.0, 2 * 300 * kPerCount},
    };
    constexpr int kCasePasses = 90;
    constexpr int kPressAt = 5;
    std::vector<double> before(cases.size());
    std::vector<double> turned(cases.size());
    RunSettled(static_cast<int>(cases.size()) * kCasePasses, [&](int inStep, QVEntity& inPlayer) {
        const size_t index = static_cast<size_t>(inStep / kCasePasses);
        const Case& test = cases[index];
        const int at = inStep % kCasePasses;
        QVEntity* mark = FindEntity(Scene(), "Waypoint A");
        ASSERT_NE(mark, nullptr);
        const double yaw = -YawTowards(inPlayer, *mark);
        if (at == 0)
        {
            SetTestClockStep(QVOSGetPerformanceFrequency() / test.fps);
            const std::string sensitivity = "Options.MouseSensitivity = " + std::to_string(test.sensitivity);
            Gameplay().GetScript()->RunString(sensitivity.c_str());
        }
        if (at == kPressAt - 1)
            before[index] = yaw;
        const bool moving = at >= kPressAt && at < kPressAt + test.held;
        if (test.counts != 0 && moving)
            PostMouse(-test.counts, 0, 0);
        if (test.counts == 0 && at == kPressAt)
            PostArrowKey(QV_VK_LEFT, 0x4B, true);
        if (test.counts == 0 && at == kPressAt + test.held)
            PostArrowKey(QV_VK_LEFT, 0x4B, false);
        if (at == kCasePasses - 1)
            turned[index] = std::remainder(yaw - before[index], 2.0 * M_PI);
    });

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GT(turned[i] / cases[i].turn, 0.85) << turned[i] << " of " << cases[i].turn;
        EXPECT_LT(turned[i] / cases[i].turn, 1.15) << turned[i] << " of " << cases[i].turn;
    }
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The walking keys walk the character at its WalkSpeed (3 m/s); with the run key (left Shift)
// held it runs at its GroundSpeed (6 m/s), so it goes farther in the same time. The crouch key
// (left Control) crouches it while held: its body's stance is the crouched one and its eyes sink;
// released, it stands up again. The power cell of its starting kit gives it the suit's two moves:
// the crouch key pressed while walking forward slides it ahead (SlideAttackSpeed, 9 m/s, for
// SlideAttackDuration, 0.4 s) and then it crouches on at a crawl; pressed in the air after a jump
// it slams down (GroundPoundSpeed) until it lands.
TEST_F(QVPlayerControlsTest, RunIsFasterThanWalkCrouchLowersTheCharacterAndSlidesOrPounds)
{
    constexpr int kWalk = 0;        // D held (to the right: the walker and the ship are ahead and behind)
    constexpr int kRun = 80;        // left Shift and D held
    constexpr int kCrouch = 160;    // left Control held
    constexpr int kStand = 220;     // all released
    constexpr int kForward = 280;   // W held
    constexpr int kSlide = 300;     // left Control held too
    constexpr int kSlideSpan = 30;  // passes (0.5 s) over which the slide's way is measured
    constexpr int kUpright = 360;   // all released
    constexpr int kJump = 380;      // Space tapped
    constexpr int kPound = 392;     // left Control held, 0.2 s into the jump
    constexpr int kPoundEnd = 440;  // released
    constexpr int kSteps = 460;
    constexpr int kRamp = 20;       // passes to reach full speed before measuring
    constexpr int kMeasured = 59;   // passes measured
    struct Speed
    {
        QVPreciseVector from;
        double fromTime = 0.0;
        double speed = 0.0;
    };
    Speed walk;
    Speed run;
    int crouchMode = -1;
    int standMode = -1;
    float crouchEyes = 0.0f;
    float standEyes = 0.0f;
    struct
    {
        QVPreciseVector from;
        double way = 0.0;
        bool slid = false;
        bool endedCrouched = false;
        bool inAirBeforePound = false;
        bool pounded = false;
        int landedAt = -1;
    } moves;
    const auto measure = [](Speed& ioSpeed, int inAt, int inStep, const QVEntity& inPlayer) {
        if (inStep == inAt + kRamp)
        {
            ioSpeed.from = inPlayer.GetPlanetPosition();
            ioSpeed.fromTime = GameTime();
        }
        if (inStep == inAt + kRamp + kMeasured)
        {
            const double seconds = GameTime() - ioSpeed.fromTime;
            ioSpeed.speed = seconds > 0.0 ? (inPlayer.GetPlanetPosition() - ioSpeed.from).Length() / seconds : 0.0;
        }
    };
    RunSettled(kSteps, [&](int inStep, QVEntity& inPlayer) {
        QVCharacterActor* character = inPlayer.AsCharacterActor();
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->GetActorPhysics(), nullptr);
        if (inStep == kWalk)
            PostLetterKey('D', kScanCodeD, true);
        if (inStep == kRun)
            PostKey(kVirtualKeyLeftShift, kScanCodeLeftShift, true);
        if (inStep == kCrouch)
        {
            PostKey(kVirtualKeyLeftShift, kScanCodeLeftShift, false);
            PostLetterKey('D', kScanCodeD, false);
            PostKey(kVirtualKeyControl, kScanCodeControl, true);
        }
        if (inStep == kStand - 1)
        {
            crouchMode = character->GetActorPhysics()->mMode;
            crouchEyes = character->GetCameraHeightFactor();
        }
        if (inStep == kStand)
            PostKey(kVirtualKeyControl, kScanCodeControl, false);
        if (inStep == kSteps - 1)
        {
            standMode = character->GetActorPhysics()->mMode;
            standEyes = character->GetCameraHeightFactor();
        }
        measure(walk, kWalk, inStep, inPlayer);
        measure(run, kRun, inStep, inPlayer);
        QVPhysicsActor& body = *character->GetActorPhysics();
        if (inStep == kForward)
            PostLetterKey('W', kScanCodeW, true);
        if (inStep == kSlide)
        {
            moves.from = inPlayer.GetPlanetPosition();
            PostKey(kVirtualKeyControl, kScanCodeControl, true);
        }
        if (inStep > kSlide && inStep < kUpright)
        {
            moves.slid = moves.slid || body.mSliding;
            // The slide ends by itself while the key is still held: the character crouches on.
            if (moves.slid && !body.mSliding && body.mMode == QVPhysicsActor::QV_MODE_CROUCH)
                moves.endedCrouched = true;
        }
        if (inStep == kSlide + kSlideSpan)
            moves.way = (inPlayer.GetPlanetPosition() - moves.from).Length();
        if (inStep == kUpright)
        {
            PostKey(kVirtualKeyControl, kScanCodeControl, false);
            PostLetterKey('W', kScanCodeW, false);
        }
        if (inStep == kJump)
            PostKey(kVirtualKeySpace, kScanCodeSpace, true);
        if (inStep == kJump + 1)
            PostKey(kVirtualKeySpace, kScanCodeSpace, false);
        if (inStep == kPound)
        {
            moves.inAirBeforePound = body.IsInAir();
            PostKey(kVirtualKeyControl, kScanCodeControl, true);
        }
        if (inStep > kPound && inStep < kPoundEnd)
        {
            if (body.mGroundPounding)
                moves.pounded = true;
            else if (moves.pounded && moves.landedAt < 0)
                moves.landedAt = inStep;
        }
        if (inStep == kPoundEnd)
            PostKey(kVirtualKeyControl, kScanCodeControl, false);
    });

    EXPECT_NEAR(walk.speed, 3.0, 0.75) << "walking";
    EXPECT_NEAR(run.speed, 6.0, 1.5) << "running";
    EXPECT_GT(run.speed, 1.5 * walk.speed) << "running goes farther in the same time";
    EXPECT_EQ(crouchMode, QVPhysicsActor::QV_MODE_CROUCH);
    EXPECT_LT(crouchEyes, 0.9f) << "the eyes sink with the crouch";
    EXPECT_EQ(standMode, QVPhysicsActor::QV_MODE_WALK);
    EXPECT_GT(standEyes, 0.99f) << "and rise again";
    EXPECT_TRUE(moves.slid) << "the crouch key while walking forward slides the character";
    EXPECT_TRUE(moves.endedCrouched) << "the slide ends by itself and the character crouches on";
    // 9 m/s for 0.4 s, then a crouched crawl: a crouched walk alone covers half a metre.
    EXPECT_GT(moves.way, 2.5) << "the slide carries the character ahead";
    EXPECT_LT(moves.way, 6.0);
    EXPECT_TRUE(moves.inAirBeforePound) << "the character was in the air when the crouch key went down";
    EXPECT_TRUE(moves.pounded) << "the crouch key in the air starts a ground pound";
    // The pound lands, and faster than the rest of the jump's fall would.
    ASSERT_GT(moves.landedAt, kPound) << "the ground pound ends on the ground";
    EXPECT_LT(moves.landedAt - kPound, 30) << "landed " << moves.landedAt - kPound << " passes after the key";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The fire button (the left mouse button) fires the blaster the character holds: with enough
// energy one shot starts ahead of its eyes, belongs to it, flies away along its look and costs
// the blaster's EquipmentEnergyUseAmount (2); without enough energy nothing is fired and the
// energy stays as it was. Held down, the button fires again every FireInterval (0.25 s of game
// time), each shot paid.
TEST_F(QVPlayerControlsTest, FireShootsTheBlasterAndPaysWithEnergy)
{
    struct Case
    {
        const char* name;
        float energy;  // the character's energy when the button goes down
        int hold;      // passes the button is held
        bool fires;
    };
    const std::vector<Case> cases = {
        {"without enough energy", 1.5f, 1, false},
        {"with energy", 10.0f, 1, true},
        // Pressed and released between two frames: still one shot.
        {"tapped within one frame", 10.0f, 0, true},
        {"held", 10.0f, 40, true},
    };
    // Each case: the energy set and the button pressed at 0, released at hold, looked at on
    // hold + 1 and hold + 3; the next case starts once the shots have gone (their lifetime is
    // 2 s).
    constexpr int kCasePasses = 150;
    constexpr float kShotCost = 2.0f;
    constexpr double kFireInterval = 0.25;
    struct Seen
    {
        float energyAfter = -1.0f;
        size_t shots = 0;
        double pressedAt = 0.0;
        double heldSeconds = 0.0;  // game time with the button down
        bool ownedByPlayer = false;
        double ahead = 0.0;       // metres along the character's forward axis, at the first look
        double sideways = 1e9;    // metres off it
        double fartherLater = 0.0;
    };
    std::vector<Seen> seen(cases.size());
    bool blasterInHand = false;
    double eyeHeight = 0.0; // the camera's height over the character's origin
    RunSettled(static_cast<int>(cases.size()) * kCasePasses, [&](int inStep, QVEntity& inPlayer) {
        const size_t index = static_cast<size_t>(inStep / kCasePasses);
        const Case& test = cases[index];
        const int at = inStep % kCasePasses;
        QVPlayerEnergy* energy = QVFindComponent<QVPlayerEnergy>(inPlayer);
        ASSERT_NE(energy, nullptr) << "the character carries the power cell";
        if (at == 0)
        {
            const QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(inPlayer);
            ASSERT_NE(equipment, nullptr);
            const QVID blaster = equipment->GetUsedEquipmentID(inPlayer, QVEnum("WEAPON"));
            const QVEntity* held = blaster.IsValid() ? inPlayer.GetHost().FindEntity(blaster) : nullptr;
            // The hand is under the character's camera, so the blaster follows the eyes.
            const QVObject* camera = inPlayer.FindChild(QVEnum("Camera"));
            blasterInHand = held && camera && held->GetParent() == camera && held->GetName() == QVString("Blaster");
            eyeHeight = camera ? camera->GetLocalTransform().mTranslation.z : eyeHeight;
            energy->mPowerCurrent = test.energy;
            // No recharge while the case runs.
            energy->mRechargeDelay = 1000.0f;
            seen[index].pressedAt = GameTime();
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
        }
        if (at == test.hold)
        {
            seen[index].heldSeconds = GameTime() - seen[index].pressedAt;
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
        }
        const std::vector<QVEntity*> shots = Shots();
        if (at == test.hold + 1)
        {
            seen[index].energyAfter = energy->mPowerCurrent;
            seen[index].shots = shots.size();
            if (shots.size() == 1)
            {
                const QVProjectile* shot = shots[0]->AsProjectile();
                seen[index].ownedByPlayer = shot && shot->GetOwnerEntity() == &inPlayer;
                const QVVector local = inPlayer.GetLocalVectorTo(shots[0], QVVector(0.0f, 0.0f, 0.0f));
                seen[index].ahead = local.y;
                seen[index].sideways = std::hypot(static_cast<double>(local.x), static_cast<double>(local.z) - eyeHeight);
            }
        }
        if (at == test.hold + 3 && shots.size() == 1)
        {
            const QVVector local = inPlayer.GetLocalVectorTo(shots[0], QVVector(0.0f, 0.0f, 0.0f));
            seen[index].fartherLater = local.y - seen[index].ahead;
        }
    });

    EXPECT_TRUE(blasterInHand) << "the blaster is held under the character's camera";
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        if (!cases[i].fires)
        {
            EXPECT_EQ(seen[i].shots, 0u);
            EXPECT_FLOAT_EQ(seen[i].energyAfter, cases[i].energy);
            continue;
        }
        if (cases[i].hold > 1)
        {
            // The shots fired, counted by what they cost: whole shots, one when the button went
            // down and one more for each full interval it stayed down.
            const float spent = cases[i].energy - seen[i].energyAfter;
            const int fired = static_cast<int>(std::lround(spent / kShotCost));
            EXPECT_FLOAT_EQ(spent, static_cast<float>(fired) * kShotCost);
            EXPECT_GE(fired, 2);
            EXPECT_LE(fired, 1 + static_cast<int>(std::ceil(seen[i].heldSeconds / kFireInterval)))
                << "held " << seen[i].heldSeconds << " s";
            EXPECT_GE(fired, static_cast<int>(seen[i].heldSeconds / kFireInterval) - 1)
                << "held " << seen[i].heldSeconds << " s";
            continue;
        }
        ASSERT_EQ(seen[i].shots, 1u) << "one press, one shot";
        EXPECT_FLOAT_EQ(seen[i].energyAfter, cases[i].energy - kShotCost);
        EXPECT_TRUE(seen[i].ownedByPlayer);
        EXPECT_GT(seen[i].ahead, 0.3) << "ahead of the character";
        EXPECT_LT(seen[i].sideways, 0.5) << "from its eyes, along its look";
        EXPECT_GT(seen[i].fartherLater, 0.5) << "and flies away";
    }
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
