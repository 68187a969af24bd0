#pragma once

#include "entities/components/QVComponentSet.h"

class QVEntity;

// The player's energy pool, sized by the equipment's stats. Equipment, weapons and the
// character's moves pay from it; it recharges after a short pause without payments. Not saved.
// Gameplay thread only.
struct QVPlayerEnergy : QVComponentHeader
{
    // Seconds without a payment before recharging resumes.
    static constexpr float QV_RECHARGE_DELAY = 0.25f;

    float mPowerCapacity = 0.0f;
    float mPowerCurrent = 0.0f;
    float mRechargeDelay = 0.0f;
    bool mUsedThisFrame = false;
    bool mRecentEnergyFailure = false;

    // The component pass: capacity from the stats, recharge, the debug rows.
    void Update(QVEntity& ioOwner, float inSeconds);
    // Pays amount x factor when that much is left; otherwise only marks the failure.
    bool Pay(float inAmount, float inFactor);
};

// Pays the amount from the entity's energy; true without doing anything when it has no energy
// record. For engine callers such as the character's moves.
bool QVConsumePlayerEnergy(const QVEntity& inEntity, float inAmount);
