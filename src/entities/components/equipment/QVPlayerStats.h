#pragma once

// What the player's active, used equipment adds up to. Levels are maxima, multipliers and the
// recharge rate sums; the energy capacity is what the pieces supply minus what consumers take.
struct QVPlayerStats
{
    static constexpr float QV_BASE_RECHARGE_RATE = 3.0f;

    float mJumpLevel = 0.0f;
    float mJetPackLevel = 0.0f;
    float mSpeedMult = 0.0f;
    float mHealthRegenMult = 0.0f;
    float mDamageMult = 0.0f;
    float mGroundPound = 0.0f;
    float mSlideAttack = 0.0f;
    float mCPULevel = 0.0f;
    float mMemoryUsage = 0.0f;
    float mMemoryCapacity = 0.0f;
    float mEnergyCapacity = 0.0f;
    float mEnergyRechargeRate = QV_BASE_RECHARGE_RATE;
};
