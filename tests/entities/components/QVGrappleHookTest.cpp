#include "entities/components/QVPlayerComponentsFixture.h"

#include "entities/components/gadgets/QVGrappleHookComponent.h"
#include "entities/entity/actors/QVCharacterActor.h"

#include <cmath>
#include <string>

namespace
{
constexpr float QV_GRAPPLE_HOOK_FRAME = 1.0f / 60.0f;

// A character holding a grapple hook; the character's script says it uses its held tool while
// the global "using" is true. The character has no camera, so the hook never fires: these tests
// look at its energy, growth and turbulence rules (the shot itself is played in the real game).
class QVGrappleHookTest : public QVPlayerComponentsTest
{
protected:
    void SetUp() override
    {
        QVPlayerComponentsTest::SetUp();
        ASSERT_TRUE(mScript.RunString("using = false"));
        mpCharacter = new QVCharacterActor();
        mEntities.emplace_back(mpCharacter);
        mpCharacter->SetScript(MakeInstance("Name = 'Player', IsUsingHeldTool = function(self) return using end"));
        mpCharacter->InitFromScript();
        mpCharacter->SetParent(MakeWorld());
        mpCharacter->SetScene(&mScene);
    }

    QVGrappleHookComponent& Hold(const char* inBody = "Name = 'Grapple'")
    {
        mpTool = Make(inBody);
        mpTool->SetParent(mpCharacter);
        mpTool->SetScene(&mScene);
        QVGrappleHookComponent& hook = mStore->mGrappleHook.Create(*mpTool);
        EXPECT_TRUE(hook.mInitialised);
        return hook;
    }
    void GiveEnergy(float inAmount)
    {
        mStore->mPlayerEnergy.Create(*mpCharacter);
        Energy(*mpCharacter).mPowerCurrent = inAmount;
    }
    void SetUsing(bool inUsing) { ASSERT_TRUE(mScript.RunString(inUsing ? "using = true" : "using = false")); }
    int32_t Count(const char* inSound) const
    {
        int32_t count = 0;
        for (const auto& sound : mHost.sounds)
            count += sound.name == inSound ? 1 : 0;
        return count;
    }

    QVCharacterActor* mpCharacter = nullptr;
    QVEntity* mpTool = nullptr;
};
} // namespace

// The settings come from the tool's script, each keeping its start value when absent.
TEST_F(QVGrappleHookTest, TheSettingsComeFromTheToolsScript)
{
    const QVGrappleHookComponent& hook =
        Hold("Name = 'Grapple', GrappleRange = 120, GrappleSpeed = 10, TurbulenceReleaseTime = 2, GrappleEnergyPull = 3");
    EXPECT_FLOAT_EQ(hook.mRange, 120.0f);
    EXPECT_FLOAT_EQ(hook.mSpeed, 10.0f);
    EXPECT_FLOAT_EQ(hook.mAcceleration, 2.0f);
    EXPECT_FLOAT_EQ(hook.mTurbulenceReleaseTime, 2.0f);
    EXPECT_FLOAT_EQ(hook.mTurbulenceCollisionTolerance, 1.0f);
    EXPECT_FLOAT_EQ(hook.mEnergyPull, 3.0f);
    EXPECT_FLOAT_EQ(hook.mEnergyFire, 0.0f);
    EXPECT_EQ(hook.mState, QVGrappleHookComponent::QV_IDLE);
}

// The beam grows as speed x max(t^a, t): linear while t < 1 (t^2 < t there), then faster. With
// the defaults a target 40 units away is reached (beam at 42) at sqrt(1.4) s, about 1.18 s, and
// the beam never grows more than 2.1 past its target.
TEST_F(QVGrappleHookTest, TheBeamGrowsAsTheSquareOfItsTimeAndStopsJustPastTheTarget)
{
    QVGrappleHookComponent& hook = Hold();
    struct Case
    {
        float time;
        float length;
    };
    const Case cases[] = {{0.25f, 7.5f}, {0.5f, 15.0f}, {1.0f, 30.0f}, {2.0f, 120.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(hook.GrowBeam(c.time), c.length, 1e-4f) << "at " << c.time << " s";

    hook.mTargetDistance = 40.0f;
    float time = 0.0f;
    const float step = 0.001f;
    while (hook.GrowBeam(time) < hook.mTargetDistance + 2.0f && time < 5.0f)
        time += step;
    EXPECT_NEAR(time, std::sqrt(1.4f), 2.0f * step);
    EXPECT_NEAR(time, 1.18f, 0.01f);
    EXPECT_FLOAT_EQ(hook.GrowBeam(10.0f), 42.1f) << "never more than 2.1 past the anchor";
}

// An obstruction starts turbulence (with its animation) and counts its time; a clear line before
// the release time cancels it and resets the count; 0.5 s of unbroken turbulence releases.
TEST_F(QVGrappleHookTest, TurbulenceReleasesOnlyAfterItsTimeOfUnbrokenObstruction)
{
    QVGrappleHookComponent& hook = Hold();
    const char* animation = nullptr;
    EXPECT_FALSE(hook.UpdateTurbulence(false, 0.1f, animation));
    EXPECT_EQ(animation, nullptr);

    EXPECT_FALSE(hook.UpdateTurbulence(true, 0.1f, animation));
    EXPECT_STREQ(animation, "GrappleTurbulenceAnim");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(hook.UpdateTurbulence(true, 0.1f, animation));
        EXPECT_EQ(animation, nullptr) << "the animation plays once per obstruction";
    }
    EXPECT_FALSE(hook.UpdateTurbulence(false, 0.1f, animation)) << "cleared after 0.4 s";
    EXPECT_STREQ(animation, "GrappleCancelTurbulenceAnim");
    EXPECT_FALSE(hook.mTurbulence);
    EXPECT_FLOAT_EQ(hook.mTurbulenceTime, 0.0f);

    bool released = false;
    int frames = 0;
    while (!released && frames < 100)
    {
        released = hook.UpdateTurbulence(true, 0.1f, animation);
        ++frames;
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(frames, 6) << "released once the count passes 0.5 s, counted from the new obstruction";
}

// A holder without an energy record is refused (not given the grapple for free): one report,
// however long the tool is held; the hook stays idle.
TEST_F(QVGrappleHookTest, AHolderWithoutAnEnergyRecordIsRefusedWithOneReport)
{
    QVGrappleHookComponent& hook = Hold();
    SetUsing(true);
    for (int i = 0; i < 10; ++i)
        hook.Update(*mpTool, QV_GRAPPLE_HOOK_FRAME);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("PlayerEnergy")) << mReports.GetTexts()[0];
    EXPECT_EQ(hook.mState, QVGrappleHookComponent::QV_IDLE);
    EXPECT_EQ(Count("GrappleNoEnergy"), 0);
}

// With an energy record: zero rates never fail, even on an empty pool; a rate the pool cannot pay
// plays the no-energy sound once per attempt (again after the tool was let go), and the pool pays
// rate x dt while it can.
TEST_F(QVGrappleHookTest, EnergyIsPaidPerSecondAndItsFailureSoundsOncePerAttempt)
{
    GiveEnergy(0.0f);
    QVGrappleHookComponent& freeHook = Hold();
    SetUsing(true);
    for (int i = 0; i < 5; ++i)
        freeHook.Update(*mpTool, QV_GRAPPLE_HOOK_FRAME);
    EXPECT_EQ(Count("GrappleNoEnergy"), 0);
    EXPECT_FALSE(freeHook.mOutOfEnergy);

    QVGrappleHookComponent& hook = Hold("Name = 'Costly', GrappleEnergyFire = 6");
    Energy(*mpCharacter).mPowerCurrent = 0.25f;
    hook.Update(*mpTool, 0.025f);
    EXPECT_NEAR(Energy(*mpCharacter).mPowerCurrent, 0.1f, 1e-5f) << "6 per second for 0.025 s";
    for (int i = 0; i < 5; ++i)
        hook.Update(*mpTool, 0.025f);
    EXPECT_EQ(Count("GrappleNoEnergy"), 1);
    SetUsing(false);
    hook.Update(*mpTool, QV_GRAPPLE_HOOK_FRAME);
    EXPECT_FALSE(hook.mOutOfEnergy);
    SetUsing(true);
    hook.Update(*mpTool, QV_GRAPPLE_HOOK_FRAME);
    EXPECT_EQ(Count("GrappleNoEnergy"), 2);
    EXPECT_EQ(mReports.GetCount(), 0u);
}
