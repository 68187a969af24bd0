#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

// The steering values the scripts set on a mover, shared by the character and the vehicle
// movers: the move and face targets, how strongly the move target attracts and obstacles and
// projectiles repel, the speed radii and braking near the target, target leading, avoidance and
// its script delegate. Each mover adds its own values beside these. Gameplay thread only.
struct QVMoverTuning
{
    // Every value back to its initial one below.
    void Reset() { *this = QVMoverTuning(); }

    QVID mMoveTargetID = QVID::None();
    QVVector mMoveTargetOffset;
    float mAttractionFactor = 1.0f;
    float mAvoidanceFactor = 0.5f;
    float mRadiusSpeed0 = 0.0f;
    float mRadiusSpeed1 = 0.0f;
    float mBrakeRadius = 0.0f;
    float mBrakeHardness = 0.0f;
    float mProjectileAvoidanceFactor = 0.5f;
    QVID mFaceTargetID = QVID::None();
    QVVector mFaceTargetOffset;
    // Stored for scripts; no part of the steering.
    bool mClutch = false;
    bool mLeadTarget = false;
    bool mEnableAvoidance = true;
    QVScriptVar mAvoidanceDelegate;
    // The speed of the owner's projectiles, for leading the target (-1: none given).
    float mProjectileSpeed = -1.0f;
};
