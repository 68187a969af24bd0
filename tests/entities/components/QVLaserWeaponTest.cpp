#include "entities/components/QVPlayerComponentsFixture.h"

#include "entities/components/weapons/QVLaserWeaponComponent.h"
#include "entities/entity/actors/QVCharacterActor.h"

#include <string>

namespace
{
constexpr float QV_LASER_WEAPON_FRAME = 1.0f / 60.0f;

// A character holding a laser weapon, with an energy record; the character's script says it
// uses its held item while the global "using" is true. The weapon's beams are plain world
// objects of the gameplay classes.
class QVLaserWeaponTest : public QVPlayerComponentsTest
{
protected:
    void SetUp() override
    {
        QVPlayerComponentsTest::SetUp();
        ASSERT_TRUE(mScript.RunString("using = false\n"
                                      "QVClasses.QVWorldObject = { Name = 'Beam', New = function(self)"
                                      " local o = {} setmetatable(o, {__index = self}) return o end }"));
        mpCharacter = new QVCharacterActor();
        mEntities.emplace_back(mpCharacter);
        mpCharacter->SetScript(MakeInstance("Name = 'Player', IsUsingHeldItem = function(self) return using end"));
        mpCharacter->InitFromScript();
        mpCharacter->SetParent(MakeWorld());
        mpCharacter->SetScene(&mScene);
        mStore->mPlayerEnergy.Create(*mpCharacter);
        Energy(*mpCharacter).mPowerCurrent = 100.0f;
    }

    // The weapon held by the character, with its record set up from the class body.
    QVLaserWeaponComponent& Hold(const char* inBody)
    {
        mpWeapon = Make(inBody);
        mpWeapon->SetParent(mpCharacter);
        mpWeapon->SetScene(&mScene);
        mStore->mLaserWeapon.Create(*mpWeapon);
        QVLaserWeaponComponent& laser = *mStore->mLaserWeapon.Get(mpWeapon->GetID());
        EXPECT_TRUE(laser.Init(*mpWeapon));
        return laser;
    }

    void SetUsing(bool inUsing) { ASSERT_TRUE(mScript.RunString(inUsing ? "using = true" : "using = false")); }
    void Frame(QVLaserWeaponComponent& ioLaser) { ioLaser.Update(*mpWeapon, QV_LASER_WEAPON_FRAME); }
    int32_t Count(const char* inSound) const
    {
        int32_t count = 0;
        for (const auto& sound : mHost.sounds)
            count += sound.name == inSound ? 1 : 0;
        return count;
    }
    int32_t LiveBeams(const QVLaserWeaponComponent& inLaser) const
    {
        int32_t count = 0;
        for (const QVID& id : inLaser.mBeamIDs)
        {
            QVEntity* beam = id.IsValid() ? mHost.FindEntity(id) : nullptr;
            count += beam && !beam->IsMarkedForDestruction() ? 1 : 0;
        }
        return count;
    }

    QVCharacterActor* mpCharacter = nullptr;
    QVEntity* mpWeapon = nullptr;
};
} // namespace

// The settings come from the weapon's script; a newly held weapon is ready at once and fires in
// the first frame it is used, without paying; every later firing frame pays rate x dt.
TEST_F(QVLaserWeaponTest, ANewWeaponFiresAtOnceAndPaysFromTheNextFrame)
{
    QVLaserWeaponComponent& laser =
        Hold("Name = 'Laser', BeamRange = 50, CooldownTime = 0.5, EnergyUseRate = 12, Beam2Offset = QVVector(0, 1, 0)");
    EXPECT_FLOAT_EQ(laser.mBeamRange, 50.0f);
    EXPECT_FLOAT_EQ(laser.mCooldownTime, 0.5f);
    EXPECT_FLOAT_EQ(laser.mEnergyUseRate, 12.0f);
    EXPECT_EQ(laser.mBeamOffsets[1], QVVector(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(laser.GetRechargeFactor(), 1.0f);

    EXPECT_TRUE(laser.IsRecharging());
    SetUsing(true);
    Frame(laser);
    EXPECT_TRUE(laser.IsFiring());
    EXPECT_FLOAT_EQ(Energy(*mpCharacter).mPowerCurrent, 100.0f) << "the first firing frame is free";
    ASSERT_EQ(Count("LaserShoot"), 1);
    EXPECT_FLOAT_EQ(mHost.sounds.back().volume, 0.66f);
    EXPECT_EQ(LiveBeams(laser), 3);
    // Each beam entity carries the beam object the render side draws (a plain node here).
    for (const QVID& id : laser.mBeamIDs)
    {
        QVObject* object = mHost.FindEntity(id)->GetObject3D();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetNameEnum(), QVEnum("Beam"));
    }
    Frame(laser);
    EXPECT_NEAR(Energy(*mpCharacter).mPowerCurrent, 100.0f - 12.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(Energy(*mpCharacter).mUsedThisFrame);
}

// Releasing the trigger resets the gun's rotation, removes the beams and starts the cooldown:
// the factor grows linearly over it and firing starts again in the frame the idle time first
// exceeds it.
TEST_F(QVLaserWeaponTest, ReleaseStartsTheCooldown)
{
    QVLaserWeaponComponent& laser = Hold("Name = 'Laser', CooldownTime = 0.5");
    SetUsing(true);
    Frame(laser);
    ASSERT_TRUE(laser.IsFiring());
    mpWeapon->GetLocalTransform().SetYawPitchRoll(0.3f, 0.0f, 0.0f);
    SetUsing(false);
    Frame(laser);
    EXPECT_TRUE(laser.IsRecharging());
    EXPECT_FALSE(laser.IsFiring());
    EXPECT_EQ(LiveBeams(laser), 0);
    EXPECT_NEAR(mpWeapon->GetLocalTransform().GetForward().x, 0.0f, 1e-6f) << "the gun points ahead again";
    EXPECT_FLOAT_EQ(laser.GetRechargeFactor(), 0.0f);

    for (int32_t i = 0; i < 15; ++i)
        Frame(laser);
    EXPECT_NEAR(laser.GetRechargeFactor(), 0.5f, 1e-4f);

    SetUsing(true);
    int32_t idleFrames = 15;
    while (!laser.IsFiring() && idleFrames < 40)
    {
        Frame(laser);
        ++idleFrames;
    }
    EXPECT_TRUE(laser.IsFiring());
    EXPECT_GE(idleFrames, 30) << "not before the half second has passed";
    EXPECT_LE(idleFrames, 31) << "in the first frame after it";
}

// With 0.1 energy left, the next paid frame (12/60) fails: "LaserNoEnergy" plays, the beams go
// and the weapon idles. With the trigger held and nothing recharging, the weapon starts again
// after each cooldown (one free frame) and stops in the following one, the sound again each time.
TEST_F(QVLaserWeaponTest, RunningOutOfEnergyStopsTheBeam)
{
    QVLaserWeaponComponent& laser = Hold("Name = 'Laser', CooldownTime = 0.1, EnergyUseRate = 12");
    Energy(*mpCharacter).mPowerCurrent = 0.1f;
    SetUsing(true);
    Frame(laser);
    ASSERT_TRUE(laser.IsFiring());
    Frame(laser);
    EXPECT_TRUE(laser.IsRecharging());
    EXPECT_EQ(Count("LaserNoEnergy"), 1);
    EXPECT_TRUE(Energy(*mpCharacter).mRecentEnergyFailure);
    EXPECT_EQ(LiveBeams(laser), 0);
    EXPECT_FLOAT_EQ(Energy(*mpCharacter).mPowerCurrent, 0.1f);

    int32_t starts = 0;
    for (int32_t i = 0; i < 60; ++i)
    {
        const bool wasFiring = laser.IsFiring();
        Frame(laser);
        starts += !wasFiring && laser.IsFiring() ? 1 : 0;
        EXPECT_FALSE(wasFiring && laser.IsFiring()) << "a started beam never lasts a second frame";
    }
    EXPECT_GE(starts, 7);
    EXPECT_EQ(Count("LaserNoEnergy"), 1 + starts - (laser.IsFiring() ? 1 : 0));
    EXPECT_EQ(Count("LaserShoot"), 1 + starts);
}

// Without an actor above it the weapon stays idle; removing the record while firing removes the
// beams.
TEST_F(QVLaserWeaponTest, WithoutAHolderNothingFiresAndDestroyingRemovesTheBeams)
{
    QVLaserWeaponComponent& laser = Hold("Name = 'Laser'");
    SetUsing(true);
    Frame(laser);
    ASSERT_EQ(LiveBeams(laser), 3);
    const QVID first = laser.mBeamIDs[0];
    laser.OnDestroy();
    EXPECT_FALSE(laser.mBeamIDs[0].IsValid());
    EXPECT_TRUE(mHost.FindEntity(first)->IsMarkedForDestruction());

    QVEntity* loose = Make("Name = 'Loose Laser'");
    mStore->mLaserWeapon.Create(*loose);
    QVLaserWeaponComponent& alone = *mStore->mLaserWeapon.Get(loose->GetID());
    alone.Init(*loose);
    alone.Update(*loose, QV_LASER_WEAPON_FRAME);
    EXPECT_TRUE(alone.IsRecharging());
}
