#include "entities/components/QVPlayerComponentsFixture.h"

#include <cmath>
#include <limits>

namespace
{
QVPlayerEnergy MakeEnergy(float inCurrent)
{
    QVPlayerEnergy energy;
    energy.mPowerCurrent = inCurrent;
    return energy;
}
} // namespace

// A payment takes amount x factor when that much is left, and otherwise (also for a cost that
// is not a number) only raises the failure flag.
TEST(QVPlayerEnergy, PaymentsSucceedOnlyWithinTheCurrentEnergy)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float current, amount, factor;
        bool paid;
        float left;
    };
    const Case cases[] = {
        {"exactly what is left", 2.5f, 5.0f, 0.5f, true, 0.0f},
        {"a little more than is left", 2.4f, 5.0f, 0.5f, false, 2.4f},
        {"nothing", 0.0f, 0.0f, 1.0f, true, 0.0f},
        {"a cost that is not a number", 3.0f, nan, 1.0f, false, 3.0f},
        {"a factor that is not a number", 3.0f, 1.0f, nan, false, 3.0f},
        {"an endless cost", 3.0f, std::numeric_limits<float>::infinity(), 1.0f, false, 3.0f},
    };
    for (const Case& c : cases)
    {
        QVPlayerEnergy energy = MakeEnergy(c.current);
        EXPECT_EQ(energy.Pay(c.amount, c.factor), c.paid) << c.name;
        EXPECT_FLOAT_EQ(energy.mPowerCurrent, c.left) << c.name;
        EXPECT_EQ(energy.mRecentEnergyFailure, !c.paid) << c.name;
        EXPECT_EQ(energy.mUsedThisFrame, c.paid) << c.name;
        EXPECT_FLOAT_EQ(energy.mRechargeDelay, c.paid ? QVPlayerEnergy::QV_RECHARGE_DELAY : 0.0f) << c.name;
    }
}

// The pool takes its capacity from the equipment; it recharges at the stats' rate, only after
// 0.25 s without payments, and a payment holds the countdown for its frame; the failure flag
// lasts until the next update.
TEST_F(QVPlayerComponentsTest, EnergyRechargesAfterTheDelayUpToTheCapacity)
{
    QVEntity* owner = MakeOwner();
    AddRecords(*owner, false);
    const QVID cell = PutItem(*owner, "Cell", "EQUIPMENT", "TOOL");
    QVPlayerEquipmentComponent& equipment = Equipment(*owner);
    equipment.Refresh(*owner);
    equipment.UseEquipment(*owner, cell, QVEnum("TOOL"));
    ASSERT_FLOAT_EQ(Equipment(*owner).mStats.mEnergyCapacity, 10.0f);
    ASSERT_FLOAT_EQ(Equipment(*owner).mStats.mEnergyRechargeRate, 4.0f);

    QVPlayerEnergy& energy = Energy(*owner);
    energy.Update(*owner, 0.5f);
    EXPECT_FLOAT_EQ(energy.mPowerCapacity, 10.0f);
    EXPECT_FLOAT_EQ(energy.mPowerCurrent, 2.0f) << "rate 4 for half a second";
    for (int i = 0; i < 10; ++i)
        energy.Update(*owner, 0.5f);
    EXPECT_FLOAT_EQ(energy.mPowerCurrent, 10.0f) << "capped at the capacity";

    ASSERT_TRUE(QVConsumePlayerEnergy(*owner, 4.0f));
    EXPECT_FLOAT_EQ(energy.mPowerCurrent, 6.0f);
    EXPECT_FALSE(QVConsumePlayerEnergy(*owner, 7.0f));
    EXPECT_TRUE(energy.mRecentEnergyFailure);
    // Frames of 0.1 s: the paying frame holds the countdown, then 0.25 s must pass.
    const float expected[] = {6.0f, 6.0f, 6.0f, 6.0f, 6.4f, 6.8f};
    for (float value : expected)
    {
        energy.Update(*owner, 0.1f);
        EXPECT_NEAR(energy.mPowerCurrent, value, 1e-5f);
        EXPECT_FALSE(energy.mRecentEnergyFailure);
    }

    // A lowered capacity clamps the current energy at the next recharge step only.
    Equipment(*owner).mEntries[0].mCurrentlyUsing = false; // the only supplier put away
    Equipment(*owner).Recompute();
    EXPECT_FLOAT_EQ(energy.mPowerCurrent, 6.8f);
    energy.Update(*owner, 0.1f);
    EXPECT_FLOAT_EQ(energy.mPowerCapacity, 0.0f);
    EXPECT_FLOAT_EQ(energy.mPowerCurrent, 0.0f);
}

// An entity without an energy record pays nothing and is never refused.
TEST_F(QVPlayerComponentsTest, ConsumingWithoutAnEnergyRecordAlwaysSucceeds)
{
    QVEntity* owner = MakeOwner();
    EXPECT_TRUE(QVConsumePlayerEnergy(*owner, 1000.0f));
    EXPECT_EQ(QVGetPlayerStats(*owner), nullptr);
}
