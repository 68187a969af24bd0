#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cfloat>

class QVEntity;

// "AutoAim", carried by the player: while the player plays with the gamepad it picks, among the
// entities with an "AimTarget" component, the one nearest the player's forward (local y) direction
// within the distance limit, turns the held weapon toward it and turns the player with the
// target's motion, each by a factor that grows as the target comes closer to the forward
// direction. The facing of a target is the y component of the unit vector from the player to the
// target's centre in the player's frame (1: straight ahead).
//
// A chosen target stays chosen while it is within the distance limit and above the smaller facing
// minimum and the gamepad is in use; it is then not compared with other candidates. A target the
// character cannot see is neither aimed at nor tracked. The gameplay options "AutoAimAiming" and
// "AutoAimTracking" scale the two effects (1 when not numbers). Gameplay thread only.
struct QVAutoAimComponent : QVComponentHeader
{
    QVID mTargetID = QVID::None();
    float mFacingMin = 0.95f;
    float mFacingMax = 0.98f;
    float mFactorMin = 0.0f;
    float mFactorMax = 1.0f;
    float mTrackFacingMin = 0.95f;
    float mTrackFacingMax = 0.98f;
    float mTrackFactorMin = 0.0f;
    float mTrackFactorMax = 1.0f;
    float mDistanceLimit = FLT_MAX;

    // The settings from the owner's script ("AutoAimFacingMin" ... "AutoAimDistanceLimit"), each
    // defaulting to its current value; false without an owner.
    bool Init(QVEntity& ioOwner);
    void Update(QVEntity& ioOwner, float inSeconds);

    // Where a target lies as the player sees it: distance, facing and unit direction (the player's
    // frame). Without a target: FLT_MAX, -FLT_MAX and zero.
    struct Sight
    {
        float mDistance = FLT_MAX;
        float mFacing = -FLT_MAX;
        QVVector mDirection = QVVector(0.0f, 0.0f, 0.0f);
    };
    static Sight Look(const QVEntity& inPlayer, const QVEntity& inTarget);

private:
    // Keeps the current target or searches the scene's aim targets for a new one.
    QVEntity* ChooseTarget(QVEntity& ioOwner, bool inEnabled, Sight& ioSight);
    // Turns the shown weapon toward the target by the aiming factor, or straightens it.
    void AimWeapon(QVEntity& ioOwner, QVEntity* inTarget, const Sight& inSight, bool inEnabled, float inAiming) const;
};
