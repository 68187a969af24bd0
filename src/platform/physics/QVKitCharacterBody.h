#pragma once

#include "platform/physics/QVKitAction.h"
#include "platform/physics/QVKitTypes.h"

#include <cstdint>

class QVKitBody;
class QVKitShape;

// How the ground under a character holds it, as the support check finds it.
enum class QVKitSurfaceState : uint8_t
{
    Supported,   // some contact is flat enough to stand on (n . up >= the maximum slope's cosine)
    Sliding,     // only steeper contacts that still face up a little (n . up > 0.01)
    Unsupported, // nothing below; also the answer outside a world
};

// The support check's answer. Normal: unit sum of the supporting contact normals (toward the
// character); up when unsupported. Velocity: the mean velocity of the other bodies at those
// contact points (zero when unsupported).
struct QVKitSurfaceInfo
{
    QVKitSurfaceState mState = QVKitSurfaceState::Supported;
    QVKitVec3 mNormal{0.0f, 0.0f, 1.0f};
    QVKitVec3 mVelocity;
};

// What a character body is made from. The shape is a convex hull (the controller's stance
// hull); the body takes a reference to it.
struct QVKitCharacterBodyDesc
{
    QVKitShape* mpShape = nullptr;
    QVKitVec3 mUp{0.0f, 0.0f, 1.0f};
    QVKitVec3 mPosition;
    QVKitQuat mRotation;
    uint32_t mFilterInfo = 0; // characters: layer 5 plus their own system group
    float mMass = 90.0f;
    float mFriction = 0.25f;
    float mRestitution = 0.0f;
    float mMaxLinearVelocity = 1000.0f;
    // Largest normal force the character pushes dynamic bodies with.
    float mMaxForce = 1000.0f;
    // Contacts whose normal makes n . up below this act as walls; cos 70 degrees by default.
    float mMaxSlopeCos = 0.34202015f;
    // The character's speed never goes above this after the solver.
    float mMaxSpeedForSolver = 1000.0f;
    void* mpUserObject = nullptr;
};

// A rigid body in character motion: dynamic, never sleeping, with continuous collision, and
// two passes of its world's step for it. Contact shaping (after the contact events, before the
// solver): a contact normal n toward the character with 0 < n . up < maxSlopeCos is turned
// horizontal, unit(n - (n . up) up), for the solver only, so steep slopes act as walls. Force
// limit (after the solver): where the solver pushed a dynamic body with a normal impulse J
// above maxForce x dt, that body gets J - maxForce x dt back.
//
// GetBody() is the rigid body the engine sees: user object, contact listeners, filter and
// motion are set on it, and it is what QVKitWorld::AddBody receives. Switched to another
// motion (dynamic, keyframed) it is a plain body until it returns to Character. Used on the
// thread of its world, like any body.
class QVKitCharacterBody
{
public:
    // Null, with a warning, without a shape or with a non-finite pose.
    static QVKitCharacterBody* Create(const QVKitCharacterBodyDesc& inDesc);
    // Destroys the rigid body as QVKitBody::Destroy does (postponed inside a step), then this.
    void Destroy();

    QVKitBody* GetBody() const { return mpBody; }

    // The unit up direction, world-local (a zero or non-finite one is refused).
    void SetUp(const QVKitVec3& inUp);
    QVKitVec3 GetUp() const { return mUp; }

    // The body's velocity for the next step of length inDeltaTime (the step whose force limit
    // it meets), clamped to the solver speed; non-finite values are refused with a warning.
    void SetLinearVelocity(const QVKitVec3& inVelocity, float inDeltaTime);
    QVKitVec3 GetLinearVelocity() const;

    void SetMaxForce(float inForce) { mMaxForce = inForce; }
    float GetMaxForce() const { return mMaxForce; }
    void SetMaxSlopeCos(float inCos) { mMaxSlopeCos = inCos; }
    float GetMaxSlopeCos() const { return mMaxSlopeCos; }
    void SetMaxSpeedForSolver(float inSpeed) { mMaxSpeedForSolver = inSpeed; }
    float GetMaxSpeedForSolver() const { return mMaxSpeedForSolver; }

    // Reads the contact points of the last step that lie within 0.1 of the body and face it:
    // Supported when one has n . up >= maxSlopeCos, else Sliding when one has n . up > 0.01,
    // else Unsupported (normal up, velocity zero), as always outside a world or in keyframed
    // or fixed motion. A character in flight (dynamic motion) is read like a walking one, so
    // that it lands. Disabled points do not count.
    void CheckSupport(const QVKitStepInfo& inStepInfo, QVKitSurfaceInfo& outSurface) const;

    // --- for the layer's own files ---
    // The step length the last SetLinearVelocity was meant for; 0 when none.
    float GetVelocityDeltaTime() const { return mVelocityDeltaTime; }

private:
    QVKitCharacterBody() = default;
    ~QVKitCharacterBody() = default;

    QVKitBody* mpBody = nullptr;
    QVKitVec3 mUp{0.0f, 0.0f, 1.0f};
    float mMaxForce = 1000.0f;
    float mMaxSlopeCos = 0.34202015f;
    float mMaxSpeedForSolver = 1000.0f;
    float mVelocityDeltaTime = 0.0f;
};
