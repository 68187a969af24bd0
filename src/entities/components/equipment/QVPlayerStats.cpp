/*
 * Folds one equipment record into the running totals: levels take the highest value, so two pieces
 * of level 2 give 2, while multipliers and recharge rates add up.
 */
#include "entities/components/equipment/QVPlayerStats.h"

#include "content/records/QVDataEquipment.h"

#include <algorithm>

void QVDataEquipment::AddTo(QVPlayerStats& ioTotals) const
{
    ioTotals.mJumpLevel = std::max(ioTotals.mJumpLevel, mJumpLevel);
    ioTotals.mJetPackLevel = std::max(ioTotals.mJetPackLevel, mJetPackLevel);
    ioTotals.mGroundPound = std::max(ioTotals.mGroundPound, mGroundPound);
    ioTotals.mSlideAttack = std::max(ioTotals.mSlideAttack, mSlideAttack);
    ioTotals.mSpeedMult += mSpeedMultiplier;
    ioTotals.mHealthRegenMult += mHealthRegenMultiplier;
    ioTotals.mDamageMult += mDamageMultiplier;
    // Negative capacities are left out because Recompute subtracts them itself, in entry order.
    if (mEnergyCapacity > 0.0f)
        ioTotals.mEnergyCapacity += mEnergyCapacity;
    ioTotals.mEnergyRechargeRate += mEnergyRechargeRate;
}
