#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"

#include <cfloat>
#include <cstdint>

class QVEntity;

// The grapple hook ("GrappleHook"), carried by a tool entity a character holds. While the
// character's script says the held tool is in use, it fires a ray along the character's camera;
// on a hit it spawns a beam beside the tool and grows it toward the hit (speed x max(t^a, t)),
// then anchors there and has the character controller pull the character toward the anchor each
// fixed step, until the tool is released, its energy fails, or the line to the anchor stays
// obstructed ("turbulence") longer than the release time. The beam's look belongs to the render
// side, which draws it from the animation and length messages posted here. Gameplay thread only.
struct QVGrappleHookComponent : QVComponentHeader
{
    enum State : int32_t
    {
        QV_IDLE = 0,
        QV_SHOOTING = 1,
        QV_HIT = 2,
        QV_PULLING = 3,
    };

    // --- settings (the tool's script, read by Init) ---
    float mRange = 400.0f;                      // "GrappleRange": length of the firing ray
    float mSpeed = 30.0f;                       // "GrappleSpeed": beam growth scale
    float mAcceleration = 2.0f;                 // "GrappleAcceleration": exponent of the growth
    float mTurbulenceReleaseTime = 0.5f;        // "TurbulenceReleaseTime", seconds
    float mTurbulenceCollisionTolerance = 1.0f; // "TurbulenceCollisionTolerance", world units
    float mEnergyPull = 0.0f;                   // "GrappleEnergyPull", energy per second pulling
    float mEnergyFire = 0.0f;                   // "GrappleEnergyFire", per second firing

    // --- state ---
    QVID mBeamID = QVID::None();
    int32_t mState = QV_IDLE;
    QVID mTargetID = QVID::None();
    // The hit, in the target's local frame unless the target is a worldspace entity.
    QVPreciseVector mAnchor = QVPreciseVector(0.0, 0.0, 0.0);
    QVVector mAnchorNormal = QVVector(0.0f, 0.0f, 0.0f);
    float mShotTime = 0.0f;
    float mBeamLength = 0.0f;
    float mTargetDistance = FLT_MAX;
    bool mTurbulence = false;
    float mTurbulenceTime = 0.0f;
    bool mOutOfEnergy = false;
    // A character without an energy record was reported (once per record).
    bool mNoEnergyRecordReported = false;

    // The beam goes with the record.
    QVID GetLinkedEntity() const { return mBeamID; }
    void ClearLinkedEntity() { mBeamID = QVID::None(); }

    // The settings from the tool's script, each defaulting to its current value.
    bool Init(QVEntity& ioTool);
    // The component pass: use, energy, firing, turbulence, the state machine and the anchor.
    void Update(QVEntity& ioTool, float inSeconds);
    // Each fixed step while pulling without turbulence: the holder's controller is asked to
    // grapple for that step.
    void UpdatePhysics(QVEntity& ioTool, float inSeconds);
    // After the scene's transforms: the tool turned toward the anchor, the beam placed at the
    // tool's muzzle and its lengths posted.
    void PostUpdate(QVEntity& ioTool, float inSeconds);

    // The beam's length after inShotTime seconds of growth: speed x max(t^a, t), never more than
    // 2.1 past the target distance.
    float GrowBeam(float inShotTime) const;
    // One frame of the obstruction test's outcome: starts or cancels turbulence (answering the
    // animation to play, or none) and counts its time; whether it has outlasted the release time.
    bool UpdateTurbulence(bool inObstructed, float inSeconds, const char*& outAnimation);

    // The anchor and its normal in the planet frame of inFrame (the anchor moves with a moving
    // target); false when the target is gone.
    bool GetHitPosition(QVEntity& inFrame, QVPreciseVector& outPosition, QVVector& outNormal) const;
    // The tool's world transform moved to its muzzle ("ParticlePos" of the tool's script).
    static QVTransform GetBeamSource(QVEntity& ioTool);

private:
    // Whether the holder pays for this frame's use; false (and the no-energy sound once) when it
    // cannot, or has no energy record (reported once).
    bool PayEnergy(QVEntity& ioTool, QVEntity* ioCharacter, float inSeconds);
    // Casts along the camera; on an accepted hit anchors there, spawns the beam and starts
    // shooting.
    void Fire(QVEntity& ioTool, QVEntity& ioCamera);
    // Whether the line from the muzzle to the anchor meets something else than the target.
    bool IsObstructed(QVEntity& ioTool, QVEntity* ioActor);
    void Release(QVEntity& ioTool);
    void PlayBeamAnimation(QVEntity& ioTool, const char* inAnimation) const;
};
