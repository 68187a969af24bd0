#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"

class QVEntity;

// The grav bike ("GravBike"): a hover vehicle on an actor. Every fixed step it turns the
// control values of the actor's script ("LinearVelocity", "UpControl", "RotationVelocity",
// "RollVelocity", "Running") into smoothed velocities of its own rigid body, holds the bike on a
// band a little above the highest ground ahead of it, rights it toward the planet's up, and, out
// in space or high above the ground, steers it after the camera of the character riding it. It
// plays its engine sound while it runs. Gameplay thread only.
struct QVGravBikeComponent : QVComponentHeader
{
    // Rates (per second) at which the four smoothed channels follow their targets.
    static constexpr float QV_LINEAR_RATE = 0.1f;
    static constexpr float QV_UP_RATE = 0.5f;
    static constexpr float QV_ROTATION_RATE = 1.5f;
    static constexpr float QV_ROLL_RATE = 1.5f;
    // Above this height over the ground the bike neither follows the terrain nor rights itself.
    static constexpr double QV_HIGH_ALTITUDE = 1000.0;
    // A linear channel let go on a planet falls by a third of its size a second, and at least by
    // this much (a fraction of "BikeSpeed", per second): at the default speed of 150 m/s the bike
    // coasts to rest over a few seconds (from 30 m/s in about 4.5 s). A floor of a third a second
    // would stop it at 50 m/s^2, faster than anything the bike does on its own.
    static constexpr float QV_COAST_FLOOR = 0.04f;
    // Forward speed (m/s) an obstacle must take from the bike within one step to count as a crash.
    static constexpr float QV_IMPACT_LOSS = 5.0f;
    // The band a slow or parked bike hovers on above the ground (metres).
    static constexpr float QV_REST_BAND = 0.2f;

    QVSmartReference<QVPhysicsBody> mBody;
    float mHoverAmplitude = 0.0f;
    float mHoverTime = 0.0f;
    float mLinear = 0.0f;
    float mUp = 0.0f;
    float mRotation = 0.0f;
    float mRoll = 0.0f;
    float mLift = 0.0f;
    // The forward speed (m/s, in the bike's frame) the last step gave the body.
    float mCommandedForward = 0.0f;

    // One fixed step of the bike (the scene runs it before the entities' own fixed steps).
    void Update(QVEntity& ioEntity, float inSeconds);

    // Where the bike is, as the step sees it.
    struct Situation
    {
        bool mInterior = false;
        bool mSpace = false;
        bool mHigh = false;
        double mDistance = 0.0; // from the current planet's centre
        double mGround = 0.0;   // the surface radius below, 0 without a planet
    };
    // The channel targets of the script.
    struct Targets
    {
        float mLinear = 0.0f;
        float mUp = 0.0f;
        float mRotation = 0.0f;
        float mRoll = 0.0f;
    };
    // Moves the four channels toward their targets at the rates the situation allows: in space a
    // channel never shrinks; on a planet a reversing linear channel follows at 1 per second and
    // a shrinking one at a third of its size (at least QV_COAST_FLOOR) per second.
    void SmoothChannels(const Targets& inTargets, bool inSpace, float inSeconds);
    // A crash: when the body moves forward (m/s, its own frame) slower than the last step drove it
    // by more than QV_IMPACT_LOSS, the linear channel loses what the obstacle took, down to
    // rest at most, so the bike does not go on pushing into a wall at the speed it had.
    void AbsorbImpact(float inActualForward, float inBikeSpeed);
    // The hover band's amplitude and clock after a step at the speed, and the height error's
    // lift target toward top + band (rising six times faster than sinking).
    float HoverLiftTarget(double inTop, double inDistance, float inSpeed, float inSeconds);

private:
    // The bike's body: the entity's own when it has one, else one made from the convex model
    // of "Physics"."Path" (or "Path"); every step it is set moving and woken.
    QVPhysicsBody* PrepareBody(QVEntity& ioEntity);
};
