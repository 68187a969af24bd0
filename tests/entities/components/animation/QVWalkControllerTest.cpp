#include "entities/components/animation/QVBodyAnimationFixture.h"

#include "entities/components/animation/QVWalkControllerComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

// The walk controller plans the steps from the character's position and velocity alone; these
// cases drive its Step with chosen ones.
namespace
{
constexpr float kWalkControllerFrame = 1.0f / 60.0f;

QVWalkControllerComponent Controller(float inSlow, float inQuick, float inSlowTime, float inQuickTime, float inThreshold)
{
    QVWalkControllerComponent walk;
    walk.mSpeedSlow = inSlow;
    walk.mSpeedQuick = inQuick;
    walk.mStepSlowTime = inSlowTime;
    walk.mStepQuickTime = inQuickTime;
    walk.mStepThreshold = inThreshold;
    return walk;
}
} // namespace

// The settings come from the character's script, each with its default.
TEST_F(QVBodyAnimationTest, TheWalkControllerReadsItsSettings)
{
    QVEntity* plain = MakeCharacter("Name = 'A'");
    const QVWalkControllerComponent& defaults = Walk(*plain);
    EXPECT_TRUE(defaults.mInitialised);
    EXPECT_EQ(defaults.mSpeedSlow, 0.0f);
    EXPECT_EQ(defaults.mSpeedQuick, 0.0f);
    EXPECT_FLOAT_EQ(defaults.mStepSlowTime, 0.5f);
    EXPECT_FLOAT_EQ(defaults.mStepQuickTime, 5.0f);
    EXPECT_FLOAT_EQ(defaults.mStepThreshold, 0.5f);
    QVEntity* set = MakeCharacter("Name = 'B', WalkControllerSpeedSlow = 1, WalkControllerSpeedQuick = 4,"
                                  "WalkControllerStepSlowTime = 0.6, WalkControllerStepQuickTime = 0.3,"
                                  "WalkControllerStepThreshold = 0.2");
    const QVWalkControllerComponent& walk = Walk(*set);
    EXPECT_FLOAT_EQ(walk.mSpeedSlow, 1.0f);
    EXPECT_FLOAT_EQ(walk.mSpeedQuick, 4.0f);
    EXPECT_FLOAT_EQ(walk.mStepSlowTime, 0.6f);
    EXPECT_FLOAT_EQ(walk.mStepQuickTime, 0.3f);
    EXPECT_FLOAT_EQ(walk.mStepThreshold, 0.2f);
}

// With the default speeds (both 0) every speed is quick: steps of 5 s, strides of twice the
// speed. The first step of foot A heads half way between the walk direction and the way from
// foot B, a stride ahead.
TEST(QVWalkController, DefaultSpeedsMakeEverySpeedQuick)
{
    QVWalkControllerComponent walk = Controller(0.0f, 0.0f, 0.5f, 5.0f, 0.5f);
    const QVPreciseVector start(10.0, 0.0, 0.0);
    walk.Step(start, QVVector(0.0f, 0.0f, 0.0f), kWalkControllerFrame);
    EXPECT_EQ(walk.mFootA, start) << "feet that never stood stand where the character is";
    EXPECT_EQ(walk.mFootB, start);
    const QVPreciseVector here(10.0, 0.0, 0.0);
    walk.Step(here, QVVector(0.0f, 1.0f, 0.0f), kWalkControllerFrame);
    EXPECT_FLOAT_EQ(walk.mSpeedFactor, 1.0f);
    ASSERT_TRUE(walk.mSteppingA) << "foot A goes first when both lag alike";
    EXPECT_FALSE(walk.mSteppingB);
    // From foot B (at the position) there is no way: the target is the stride along the walk
    // direction, halved: 2 x 1 / 2.
    EXPECT_NEAR(walk.mStepTarget.y, 1.0, 1e-6);
    EXPECT_NEAR(walk.mStepTarget.x, 10.0, 1e-6);
}

// Standing still no foot steps, the target follows the position and the phase keeps growing;
// the first step after a long stand ends on the next frame, its foot on that frame's target.
TEST(QVWalkController, TheFirstStepAfterALongStandEndsAtOnce)
{
    QVWalkControllerComponent walk = Controller(0.0f, 2.0f, 0.5f, 0.25f, 0.1f);
    for (int frame = 0; frame < 60; ++frame)
    {
        const QVPreciseVector position(0.0, 0.001 * frame, 0.0);
        walk.Step(position, QVVector(0.0f, 0.0f, 0.0f), kWalkControllerFrame);
        EXPECT_FALSE(walk.IsStepping());
        EXPECT_EQ(walk.mStepTarget, position);
    }
    EXPECT_NEAR(walk.mPhase, 2.0f, 1e-3f) << "a second of standing at 0.5 s per step";
    walk.Step(QVPreciseVector(0.0, 0.1, 0.0), QVVector(0.0f, 1.0f, 0.0f), kWalkControllerFrame);
    ASSERT_TRUE(walk.mSteppingA);
    EXPECT_GT(walk.mStepTimerA, 1.0f);
    const QVPreciseVector target = walk.mStepTarget;
    walk.Step(QVPreciseVector(0.0, 0.12, 0.0), QVVector(0.0f, 1.0f, 0.0f), kWalkControllerFrame);
    EXPECT_EQ(walk.mFootA, target);
    EXPECT_FALSE(walk.mSteppingA);
    EXPECT_EQ(walk.mStepTimerA, 0.0f);
}

// A foot whose lag points against the walk direction never steps, however far it lags; the
// other foot takes the step when it qualifies.
TEST(QVWalkController, AFootBehindTheWalkDirectionDoesNotStep)
{
    struct Case
    {
        QVPreciseVector footA, footB;
        bool steppingA, steppingB;
    };
    // Walking along +y from the origin with a stride of 0.4 (speed 1, steps of 1 s).
    const Case cases[] = {
        {QVPreciseVector(0.0, 3.0, 0.0), QVPreciseVector(0.0, 3.0, 0.0), false, false}, // both ahead
        {QVPreciseVector(0.0, 3.0, 0.0), QVPreciseVector(0.0, -1.0, 0.0), false, true}, // only B behind
        {QVPreciseVector(0.0, -1.0, 0.0), QVPreciseVector(0.0, 0.5, 0.0), true, false}, // only A behind
        // A lags behind, but B is farther off (ahead): A waits, and B does not step backwards.
        {QVPreciseVector(0.0, -1.0, 0.0), QVPreciseVector(0.0, 3.0, 0.0), false, false},
        {QVPreciseVector(0.0, -1.0, 0.0), QVPreciseVector(0.0, -1.0, 0.0), true, false}, // a tie: A
        {QVPreciseVector(0.0, -1.0, 0.0), QVPreciseVector(0.0, -2.0, 0.0), false, true}, // B lags more
        {QVPreciseVector(0.0, 0.3, 0.0), QVPreciseVector(0.0, 0.2, 0.0), false, false}, // within the threshold
    };
    for (const Case& test : cases)
    {
        QVWalkControllerComponent walk = Controller(0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
        walk.mFootA = test.footA;
        walk.mFootB = test.footB;
        walk.Step(QVPreciseVector(0.0, 0.0, 1e-9), QVVector(0.0f, 1.0f, 0.0f), kWalkControllerFrame);
        EXPECT_EQ(walk.mSteppingA, test.steppingA) << test.footA.y << " " << test.footB.y;
        EXPECT_EQ(walk.mSteppingB, test.steppingB) << test.footA.y << " " << test.footB.y;
    }
}

// Walking on, the feet take turns, each step lasting the step time of the speed, and no foot
// starts while the other steps.
TEST(QVWalkController, TheFeetTakeTurns)
{
    QVWalkControllerComponent walk = Controller(0.5f, 3.0f, 0.45f, 0.35f, 0.15f);
    QVPreciseVector position(0.0, 0.0, 0.0);
    walk.Step(position, QVVector(0.0f, 0.0f, 0.0f), kWalkControllerFrame);
    walk.mPhase = 0.0f;
    std::string order;
    bool wasA = false, wasB = false;
    for (int frame = 0; frame < 240; ++frame)
    {
        position.y += 2.0 * kWalkControllerFrame;
        walk.Step(position, QVVector(0.0f, 2.0f, 0.0f), kWalkControllerFrame);
        EXPECT_FALSE(walk.mSteppingA && walk.mSteppingB);
        if (walk.mSteppingA && !wasA)
            order += 'A';
        if (walk.mSteppingB && !wasB)
            order += 'B';
        wasA = walk.mSteppingA;
        wasB = walk.mSteppingB;
    }
    ASSERT_GE(order.size(), 6u) << order;
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]) << order;
    // Speed 2 of 0.5 .. 3: factor 0.6, steps of 0.39 s; a stride of 0.39 / 2.5 x 2 ahead.
    EXPECT_NEAR(walk.mSpeedFactor, 0.6f, 1e-5f);
    EXPECT_NEAR(std::max(walk.mFootA.y, walk.mFootB.y), position.y, 0.8);
}

// Step times of 0 would make the phase infinite (and every later phase and timer with it); a
// step of no duration is over at once instead.
TEST(QVWalkController, AStepTimeOfZeroEndsTheStepAtOnce)
{
    QVWalkControllerComponent walk = Controller(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    QVPreciseVector position(0.0, 0.0, 0.0);
    for (int frame = 0; frame < 10; ++frame)
    {
        position.y += 0.1;
        walk.Step(position, QVVector(0.0f, 6.0f, 0.0f), kWalkControllerFrame);
        EXPECT_TRUE(std::isfinite(walk.mPhase));
        EXPECT_TRUE(std::isfinite(walk.mStepTimerA) && std::isfinite(walk.mStepTimerB));
        EXPECT_TRUE(walk.mStepTarget.IsFinite());
        EXPECT_LE(walk.mPhase, 1.0f);
    }
}
