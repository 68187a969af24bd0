#pragma once

#include <cstdint>

#include "entities/physics/shapes/QVPhysicsConvexShape.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/shapes/QVPhysicsShape.h"
#include "platform/physics/QVKitContactListener.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

class QVKitCharacterBody;
class QVKitCharacterContext;
struct QVKitSurfaceInfo;

// The character controller: the physics object that moves a walking character (the player and
// every character actor). It owns a kit character body driven by a kit character context with
// its on-ground, in-air, jumping and climbing states. Each fixed step its character hands it the
// movement input, the turn input and an extra acceleration and runs PrePhysicsStep; the
// controller turns them into the body's velocities, runs its motion modes (crouch, walk, seated,
// beam-held, jetpack) and the moves (jump levels, slide attack, ground pound, beam, jetpack
// steering, grapple pull, chairs), and reads pose and velocities back.
//
// The character's frame has +Z up and its origin at the feet. The character actor sets the
// public request fields below and reads the state fields; the beam and grapple components set
// theirs each step. Gameplay thread only.
class QVPhysicsActor : public QVPhysicsObject, public QVKitContactListener
{
public:
    // Motion modes (mMode).
    static constexpr int32_t QV_MODE_CROUCH = 1;
    static constexpr int32_t QV_MODE_WALK = 2;
    static constexpr int32_t QV_MODE_SEATED = 3;
    static constexpr int32_t QV_MODE_BEAM_HELD = 4;
    static constexpr int32_t QV_MODE_JETPACK = 5;

    // One of the three built body shapes with the height and radius it was built for.
    struct Stance
    {
        QVSmartReference<QVPhysicsConvexShape> mShape;
        float mHeight = 0.0f;
        float mRadius = 0.0f;
    };

    // What one step works out before moving the body: gravity (a factor of the planet's
    // surface gravity, then an acceleration), the air gain, the kit's jump height and the
    // jetpack gain to use, and where the character is.
    struct StepStats
    {
        float mGravity = 1.0f;
        float mAirGain = 0.0f;
        float mJumpHeight = 0.0f;
        float mJetpackGain = 0.0f;
        bool mInInterior = false;
        bool mBeyondReach = false;
        bool mHasPlanet = false;
        bool mAirborne = false; // the kit context is jumping or in the air
    };

    QVPhysicsActor();
    // Leaves its chair (a controller in a world is held by the world's actor list, so one that
    // dies has left it), then lets the kit body, the context and the shapes go.
    ~QVPhysicsActor() override;

    // --- node overrides ---
    // Sphere of radius half the height, centred half the height above the feet; then the
    // children's.
    void UpdateBounds() override;
    // Outside a world the local transform becomes the identity; the shapes are built, the
    // object joins the world of its entity's planet (making the kit body and context the first
    // time; a controller whose entity moved to another world leaves the old one first, so its
    // body moves over), the kept velocities go back to the body and the world lists it again.
    void Refresh(QVPhysicsWorld* inWorld) override;
    // Out of the world's actor list, then the physics object's release.
    void ReleasePhysics(QVPhysicsWorld* inWorld) override;
    // The children's, then the "CharacterPhysics" keys read again into the states.
    void OnScriptsReloaded() override;
    // The body re-filtered (layer | group << 16), then the physics object's.
    void SetCollisionFilter(int32_t inLayer, int32_t inGroup) override;
    // The current shape's extent placed by the transform.
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;
    QVPhysicsActor* AsPhysicsActor() override { return this; }
    bool IsPhysicsActor() const override { return true; }

    // --- physics-object overrides ---
    // One fixed step of the world's step length.
    void PrePhysicsStep() override;
    // In a world, with an owning entity, once: the character body (layer 5 with a new system
    // group of the scene's world) and the context, then the keys read into both.
    void CreateHavok() override;
    // The character body's rigid body; null without one.
    QVKitBody* GetKitBody() const override;
    // Read from the body into the local frame and kept (mLinearVelocity, mAngularVelocity); the
    // angular one in the order about z, x, y.
    void GetLinearVelocity(QVVector& outVelocity) const override;
    void GetAngularVelocity(QVVector& outVelocity) const override;
    // The movement input (mInputVelocity); nothing goes to the body here.
    void SetLinearVelocity(const QVVector& inVelocity) override;
    // The turn request (mTurnRate) through the axis locks.
    void SetAngularVelocity(const QVVector& inRate) override;
    // The physics object's read-back, eased over mFollowTime, then the pending turn applied.
    void SyncFromHavok() override;
    void SetHavokTransform(const QVTransform& inWorldLocal) override;
    // True at once for a fixed body, false while nothing is stepped this frame; otherwise the
    // body is keyframed to the pose over the frame's step time.
    bool TryTeleport(const QVTransform& inWorldLocal) override;
    void GetHavokTransform(QVTransform& outTransform) const override;
    // A new contact of the body: a slide attack's hit on another character.
    void OnContactPoint(QVKitContactEvent& ioEvent) override;

    // --- the controller's own virtual operations ---
    // The standing, crouching and sliding hulls from "CharacterPhysics", then the standing
    // stance.
    virtual void BuildShapes();
    // The up direction (owner's planet frame) turned into the world's frame for the body.
    virtual void SetUpDirection(const QVVector& inUp);
    // An extra acceleration (own frame) for the next step.
    virtual void SetPushAcceleration(const QVVector& inAcceleration);

    // --- the step (what the character actor calls) ---
    // One step of inDeltaTime seconds: abilities and keys for the player, the resting state,
    // the up direction, the support check, the statistics, the chair to sit in (the character
    // actor's GetChairToSit), the mode machine, movement and rotation; the one-step requests
    // cleared.
    void PrePhysicsStep(float inDeltaTime);
    // The pending turn grows by the turn rate over the time.
    void IntegrateVelocity(float inDeltaTime);
    // The factors by which yaw, pitch and roll requests pass: none while seat-locked, yaw only
    // while kept upright, all otherwise.
    QVVector GetAxisLocks() const;
    // (1, 1, 1) minus the axis locks: what the character sends into its look rotation.
    QVVector GetLockedAxes() const;
    // The body's tuning and the scaled movement values from "CharacterPhysics" (into the kit's
    // states too with inApplyToStates); the follow time and the motion type always.
    void ReadCharacterPhysics(bool inApplyToStates);
    // The kit context is in its in-air state.
    bool IsInAir() const;

    // --- stances and modes ---
    void SetStance(const Stance& inStance);
    // Crouch: the slide or the duck stance; every other mode: the standing stance.
    void ApplyStanceShape();
    // A new mode changes the body's motion.
    void SetMode(int32_t inMode);
    // The body's motion, inertia, restitution and quality for the resting state and the mode.
    void UpdateMotionType();

    // --- the step's parts ---
    // Gravity, jump height, reach and the upright rule for this step.
    StepStats ComputeStats();
    // The mode machine: crouch and slide, ground pound, beam, jetpack, grapple and seats.
    void UpdateMode(float inDeltaTime, bool inBeyondReach, const QVKitSurfaceInfo& inSurface);
    // The jump level paid for, the velocity the context asks for, and the mode's own motion.
    void ApplyMovement(float inDeltaTime, const StepStats& inStats, QVEntity& ioOwner, QVKitSurfaceInfo& ioSurface);
    // The body's turn toward upright and by the pending turn.
    void ApplyRotation(float inDeltaTime);

    // --- moves ---
    // For the player: ground pound and slide attack from the player's stats, then the keys.
    void RefreshAbilities();
    // The highest jump level at or below the player's that can be paid; sets mJumpMultiplier.
    void ResolveJumpLevel(QVEntity& ioOwner);
    void TryStartSlide();
    void EndSlide();
    // A slide attack's hit on another character (point in the planet frame): sound and damage,
    // once per character and slide.
    void SlideAttackHit(QVEntity* inOther, const QVPreciseVector& inPoint);
    // "OnGroundPound" on the character's script with the landing point in its own frame.
    void GroundPoundLand();
    // The beam's damping of the velocity over the time.
    QVVector DampBeamVelocity(const QVVector& inVelocity, float inDeltaTime) const;

    // --- chairs ---
    // Seated in the chair (a body or another controller): no collisions with it.
    void SitInChair(QVEntity* inChair);
    // Collisions with the chair again; mChairID forgotten, the seat lock ended and Walk in
    // every case (also when the chair is gone).
    void LeaveChair();
    // Toward the chair being walked into; the approach ends within 0.2 of it.
    QVVector GetChairApproachVelocity();
    // The seat's pull on the context's velocity; leaves or locks the seat. A chair that no
    // longer exists is left: the character walks again.
    QVVector GetSeatVelocity(const QVVector& inVelocity);
    // The chair's front and back rules on a character deep in it and not yet at its seat, at the
    // offset (horizontal, from the chair's centre): from behind it is turned aside, a sides-only
    // chair turns it back from either end.
    QVVector GuideIntoChair(QVEntity& inChair, const QVKitBody& inChairBody, const QVVector& inOffset,
                            const QVVector& inVelocity) const;
    // The lock lasts while the chair runs or moves faster than 2.
    void UpdateSeatLock();

    // --- state ---
    QVKitCharacterBody* GetKitCharacterBody() const { return mCharacterBody; }
    QVKitCharacterContext* GetKitCharacterContext() const { return mCharacterContext; }
    const Stance& GetStandStance() const { return mStandStance; }
    const Stance& GetDuckStance() const { return mDuckStance; }
    const Stance& GetSlideStance() const { return mSlideStance; }

    // --- fields the character, the moves and the components read and set ---
    QVSmartReference<QVPhysicsShape> mShape; // the body's shape now (mStance's)
    Stance mStance;
    Stance mStandStance;
    Stance mDuckStance;
    Stance mSlideStance;
    QVVector mInputVelocity;    // movement input, own frame
    QVVector mTurnRate;         // yaw, pitch, roll rates after the axis locks
    QVVector mPushAcceleration; // own frame; used up by each step
    QVVector mPendingTurn;      // yaw, pitch, roll since the last step
    QVVector mUp;               // world frame
    mutable QVVector mLinearVelocity;  // last read back, own frame
    mutable QVVector mAngularVelocity; // last read back, own frame
    float mHeight = 0.0f;
    float mRadius = 0.0f;
    bool mRunning = true;
    bool mCanGroundPound = false;
    bool mGroundPounding = false;
    bool mWantsJump = false; // one-step request
    bool mWantsCrouch = false;
    float mCrouchTime = 0.0f;
    bool mInBeam = false; // one-step request of the beam
    float mBeamHorizontalDamping = 0.0f;
    float mBeamVerticalDamping = 0.0f;
    // Let out of a beam's column (from BeamHeld into Jetpack), the character comes down no
    // faster than this (m/s, "BeamExitFallSpeed"; 0: no limit) until it stands again or grapples.
    float mBeamExitFallSpeed = 0.0f;
    bool mDescendingFromBeam = false;
    float mGroundPoundRetryDelay = 0.0f;
    bool mStepped = false;
    bool mResting = false;
    bool mKeepUpright = true;
    float mFollowTime = 0.0f;
    float mJumpMultiplier = 1.0f;
    float mJumpHeight = 0.0f;
    float mGroundSpeed = 0.0f;
    float mGroundAcceleration = 0.0f;
    float mGroundGain = 0.0f;
    float mGroundGravity = 0.0f;
    float mAirSpeed = 0.0f;
    float mAirAcceleration = 0.0f;
    float mAirGain = 0.0f;
    float mAirGravity = 0.0f;
    float mJetpackSpeed = 20.0f;
    float mJetpackGainLow = 0.25f;
    float mJetpackGainHigh = 0.25f;
    float mJetpackGravity = 0.0f;
    float mGroundPoundSpeed = -50.0f;
    bool mSeatLocked = false;
    // The seated character has reached the seat's centre, or the chair has carried it: from then
    // on it gets up by walking off in any direction (the chair's front and back rules only guide
    // it in).
    bool mSeatReached = false;
    bool mCanSlideAttack = false;
    bool mSliding = false;
    float mSlideTime = 0.0f;
    float mSlideAttackDuration = 0.33f;
    float mSlideAttackSpeed = 25.0f;
    QVArray<QVID> mSlideHits; // characters already hit in this slide
    bool mGrappling = false;  // one-step request of the grapple
    QVPreciseVector mGrapplePoint; // planet frame of the character
    float mGrappleForce = 400.0f;
    float mGrappleSpeedLimit = 20.0f;
    int32_t mMode = QV_MODE_WALK;
    QVID mChairID = QVID::None();         // the chair sat in
    QVID mChairApproachID = QVID::None(); // the chair being walked into

private:
    QVKitCharacterBody* mCharacterBody = nullptr;       // its body's user object is this object
    QVKitCharacterContext* mCharacterContext = nullptr; // owned
};
