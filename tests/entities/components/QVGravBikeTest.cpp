#include "entities/components/QVPlayerComponentsFixture.h"

#include "entities/components/vehicles/QVGravBikeComponent.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/bodies/QVPhysicsBody.h"

#include <cmath>
#include <string>

namespace
{
constexpr float QV_GRAV_BIKE_STEP = 1.0f / 60.0f;

using Targets = QVGravBikeComponent::Targets;

// The four channels after one step from the given values toward the targets.
struct SmoothingCase
{
    const char* what;
    bool space;
    float linear, up, rotation, roll;   // the channels before the step
    Targets targets;
    float linearAfter, upAfter, rotationAfter, rollAfter;
};

// A second of steps: each channel moves at most its rate per second, as the cases say.
const SmoothingCase kSmoothingCases[] = {
    {"channels grow at their own rates", false, 0, 0, 0, 0, {1, 1, 1, 1}, 0.1f, 0.5f, 1.0f, 1.0f},
    {"a reversing linear target is followed at 1 per second", false, 0.5f, 0, 0, 0, {-0.5f, 0, 0, 0}, -0.5f, 0, 0, 0},
    {"a shrinking linear channel falls at a third of its size", false, 3.0f, 0, 0, 0, {0, 0, 0, 0}, 2.0f, 0, 0, 0},
    {"a linear channel let go falls by a third of its size", false, 0.6f, 0, 0, 0, {0, 0, 0, 0}, 0.4002f, 0, 0, 0},
    {"a small shrinking linear channel falls at the coast floor", false, 0.06f, 0, 0, 0, {0, 0, 0, 0}, 0.02f, 0, 0, 0},
    {"in space a coasting bike keeps its speed", true, 1.0f, 0.5f, 0.5f, 0.5f, {0, 0, 0, 0}, 1.0f, 0.5f, 0.5f, 0.5f},
    {"in space a channel still grows toward a larger target", true, 0.5f, 0, 0, 0, {1, 0, 0, 0}, 0.6f, 0, 0, 0},
};
} // namespace

TEST(QVGravBikeSmoothing, EachChannelFollowsItsTargetAtTheRateTheSituationAllows)
{
    for (const SmoothingCase& c : kSmoothingCases)
    {
        QVGravBikeComponent bike;
        bike.mLinear = c.linear;
        bike.mUp = c.up;
        bike.mRotation = c.rotation;
        bike.mRoll = c.roll;
        // The shrinking rate depends on the size at each step: one step of a second shows the
        // rate the first step takes.
        bike.SmoothChannels(c.targets, c.space, 1.0f);
        EXPECT_NEAR(bike.mLinear, c.linearAfter, 1e-3f) << c.what;
        EXPECT_NEAR(bike.mUp, c.upAfter, 1e-6f) << c.what;
        EXPECT_NEAR(bike.mRotation, c.rotationAfter, 1e-6f) << c.what;
        EXPECT_NEAR(bike.mRoll, c.rollAfter, 1e-6f) << c.what;
    }
}

TEST(QVGravBikeSmoothing, AChannelNeverOvershootsItsTarget)
{
    QVGravBikeComponent bike;
    for (int i = 0; i < 600; ++i)
        bike.SmoothChannels(Targets{0.05f, -0.2f, 0.3f, 0.0f}, false, QV_GRAV_BIKE_STEP);
    EXPECT_FLOAT_EQ(bike.mLinear, 0.05f);
    EXPECT_FLOAT_EQ(bike.mUp, -0.2f);
    EXPECT_FLOAT_EQ(bike.mRotation, 0.3f);
}

// Let go at 30 m/s (the default "BikeSpeed" of 150), a bike on a planet coasts to rest over a
// few seconds; it is not stopped within a second as by a floor of a third of the channel a second.
TEST(QVGravBikeSmoothing, ABikeLetGoOnAPlanetCoastsToRestOverAFewSeconds)
{
    constexpr float kSpeed = 150.0f;
    QVGravBikeComponent bike;
    bike.mLinear = 30.0f / kSpeed;
    float afterOneSecond = 0.0f;
    int steps = 0;
    for (; bike.mLinear > 0.0f && steps < 60 * 20; ++steps)
    {
        bike.SmoothChannels(Targets{}, false, QV_GRAV_BIKE_STEP);
        if (steps == 59)
            afterOneSecond = bike.mLinear * kSpeed;
    }
    EXPECT_GT(afterOneSecond, 15.0f) << "m/s left after a second";
    EXPECT_GT(steps, 60 * 3) << "the coast lasts more than three seconds";
    EXPECT_LT(steps, 60 * 6) << "and ends within six";
}

// A crash: what an obstacle takes from the forward speed within a step comes off the linear
// channel; small differences (a tilt, gravity's pull along the bike) change nothing.
struct ImpactCase
{
    const char* what;
    float linear;          // the channel before
    float commanded;       // forward m/s the last step gave the body
    float actual;          // forward m/s the body has now
    float linearAfter;
};

const ImpactCase kImpactCases[] = {
    {"a wall stops a bike riding at 33 m/s", 0.22f, 33.0f, 0.0f, 0.0f},
    {"a glancing blow takes part of the speed", 0.2f, 30.0f, 15.0f, 0.1f},
    {"a bounce back does not reverse the channel", 0.2f, 30.0f, -6.0f, 0.0f},
    {"a loss of at most 5 m/s is no crash", 0.2f, 30.0f, 25.5f, 0.2f},
    {"riding backwards into a wall", -0.1f, -15.0f, 0.0f, 0.0f},
    {"a body faster than it was driven is no crash", 0.1f, 15.0f, 40.0f, 0.1f},
    {"a bike at rest has nothing to lose", 0.0f, 0.0f, -30.0f, 0.0f},
};

TEST(QVGravBikeSmoothing, AnObstacleThatStopsTheBikeTakesItsSpeedFromTheLinearChannel)
{
    for (const ImpactCase& c : kImpactCases)
    {
        QVGravBikeComponent bike;
        bike.mLinear = c.linear;
        bike.mCommandedForward = c.commanded;
        bike.AbsorbImpact(c.actual, 150.0f);
        EXPECT_NEAR(bike.mLinear, c.linearAfter, 1e-5f) << c.what;
    }
}

TEST(QVGravBikeHover, AFastBikeRidesOnABandGrowingTowardFourMetresASlowOneSettlesTowardAFifth)
{
    QVGravBikeComponent fast;
    for (int i = 0; i < 60; ++i)
        fast.HoverLiftTarget(100.0, 100.0, 30.0f, QV_GRAV_BIKE_STEP);
    EXPECT_NEAR(fast.mHoverAmplitude, 1.0f, 1e-4f); // 1 m per second toward 4
    for (int i = 0; i < 600; ++i)
        fast.HoverLiftTarget(100.0, 100.0, 30.0f, QV_GRAV_BIKE_STEP);
    EXPECT_FLOAT_EQ(fast.mHoverAmplitude, 4.0f);

    QVGravBikeComponent slow;
    slow.mHoverAmplitude = 4.0f;
    for (int i = 0; i < 60 * 20; ++i)
        slow.HoverLiftTarget(100.0, 100.0, 5.0f, QV_GRAV_BIKE_STEP);
    EXPECT_NEAR(slow.mHoverAmplitude, 0.2f, 0.01f);
    EXPECT_NEAR(slow.mHoverTime, 20.0f, 1e-3f);
}

TEST(QVGravBikeHover, GroundBelowTheBandLiftsSixTimesFasterThanGroundAboveItLowers)
{
    QVGravBikeComponent bike;
    // Amplitude 0 and time 0: the band is the top itself; one step of 0 s keeps them so.
    EXPECT_FLOAT_EQ(bike.HoverLiftTarget(110.0, 100.0, 0.0f, 0.0f), 60.0f);
    EXPECT_FLOAT_EQ(bike.HoverLiftTarget(100.0, 110.0, 0.0f, 0.0f), -10.0f);
}

// A bike actor of the fake scene with no planet: it makes its own body (a chair on layer 5) and,
// running, plays its engine at the pitch of its speed.
class QVGravBikeTest : public QVPlayerComponentsTest
{
protected:
    QVActor* MakeBike(const char* inBody)
    {
        QVActor* bike = Make<QVActor>(inBody);
        bike->SetParent(MakeWorld());
        bike->SetScene(&mScene);
        mStore->mGravBike.Create(*bike);
        return bike;
    }
    QVGravBikeComponent& Record(const QVEntity& inBike) { return *mStore->mGravBike.Get(inBike.GetID()); }
};

TEST_F(QVGravBikeTest, ABikeMakesItsChairBodyOnceAndItsEngineIsHeardWhileItRuns)
{
    QVActor* bike = MakeBike("Name = 'Bike', Running = false");
    QVGravBikeComponent& record = Record(*bike);
    record.Update(*bike, QV_GRAV_BIKE_STEP);
    ASSERT_TRUE(record.mBody);
    EXPECT_EQ(bike->GetEntityPhysicsObject(), record.mBody.Get());
    EXPECT_TRUE(record.mBody->IsChair());
    EXPECT_EQ(record.mBody->GetCollisionLayer(), 5);
    QVPhysicsBody* first = record.mBody.Get();
    record.Update(*bike, QV_GRAV_BIKE_STEP);
    EXPECT_EQ(record.mBody.Get(), first);
    EXPECT_TRUE(mHost.sounds.empty());

    QVScriptVar script = bike->GetScript(); // a handle on the same table
    script.SetBool("Running", true);
    record.mLinear = 0.5f;
    record.Update(*bike, QV_GRAV_BIKE_STEP);
    ASSERT_EQ(mHost.sounds.size(), 1u);
    EXPECT_EQ(mHost.sounds[0].name, "GravBikeRunning");
    EXPECT_EQ(mHost.sounds[0].owner, bike);
    ASSERT_EQ(mHost.pitches.size(), 1u);
    // 0.5 smoothed a step toward the target 0 on no planet (no space either): falls by a third
    // of its size a second.
    EXPECT_NEAR(mHost.pitches[0].second, 0.5f + 0.5f * (0.5f - 0.333f * 0.5f * QV_GRAV_BIKE_STEP), 1e-4f);
    EXPECT_NEAR(mHost.sounds[0].volume, mHost.pitches[0].second, 1e-6f);
}

TEST_F(QVGravBikeTest, ABikeOnAnEntityThatIsNoActorIsReportedAndLeftAlone)
{
    QVEntity* plain = Make("Name = 'NotABike'");
    plain->SetScene(&mScene);
    QVGravBikeComponent record;
    record.Update(*plain, QV_GRAV_BIKE_STEP);
    EXPECT_FALSE(record.mBody);
    EXPECT_TRUE(mReports.Contains(
        ("Updating QVGravBikeComponent with bad Entity ID: " + std::to_string(plain->GetID().GetValue())).c_str()));
}
