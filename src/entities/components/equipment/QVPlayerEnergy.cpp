#include "entities/components/equipment/QVPlayerEnergy.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "runtime/context/QVContext.h"

#include <algorithm>

void QVPlayerEnergy::Update(QVEntity& ioOwner, float inSeconds)
{
    // Without an equipment record the owner has no capacity and the base recharge rate.
    const QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(ioOwner);
    const QVPlayerStats stats = equipment ? equipment->mStats : QVPlayerStats();
    mPowerCapacity = stats.mEnergyCapacity;
    mPowerCurrent = std::max(mPowerCurrent, 0.0f);
    // A payment this frame holds both the recharge and the countdown of its delay.
    if (!mUsedThisFrame && mRechargeDelay <= 0.0f)
        mPowerCurrent = std::min(mPowerCurrent + stats.mEnergyRechargeRate * inSeconds, mPowerCapacity);
    if (!mUsedThisFrame)
        mRechargeDelay -= inSeconds;
    mUsedThisFrame = false;
    mRecentEnergyFailure = false;
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->IsDebugInfoOn())
    {
        context->SetDebugInfo("Power Capacity", static_cast<double>(mPowerCapacity));
        context->SetDebugInfo("Power Current", static_cast<double>(mPowerCurrent));
    }
}

bool QVPlayerEnergy::Pay(float inAmount, float inFactor)
{
    const float left = mPowerCurrent - inAmount * inFactor;
    // Written so that a left-over that is not a number fails as well.
    if (!(left >= 0.0f))
    {
        mRecentEnergyFailure = true;
        return false;
    }
    mPowerCurrent = left;
    mRechargeDelay = QV_RECHARGE_DELAY;
    mUsedThisFrame = true;
    return true;
}

bool QVConsumePlayerEnergy(const QVEntity& inEntity, float inAmount)
{
    QVPlayerEnergy* energy = QVFindComponent<QVPlayerEnergy>(inEntity);
    return energy ? energy->Pay(inAmount, 1.0f) : true;
}
