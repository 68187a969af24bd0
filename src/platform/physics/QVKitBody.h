#pragma once

#include "platform/physics/QVKitCollidable.h"
#include "platform/physics/QVKitTypes.h"

class QVKitContactListener;
class QVKitShape;
class QVKitWorld;

enum class QVKitMotion : uint8_t
{
    Dynamic,
    Fixed,     // never moves; Bullet static
    Keyframed, // moved by its velocities each step; never sleeps; pushes, is never pushed
    Character, // the character body's motion: dynamic, never sleeps
};

// How carefully fast motion is tracked. Debris never uses continuous collision; the others use
// it once a step moves the body by half its smallest half-extent.
enum class QVKitQuality : uint8_t
{
    Default,
    Debris,
    Critical,
    Character,
};

struct QVKitBodyDesc
{
    QVKitShape* mpShape = nullptr; // required; the body takes a reference
    QVKitMotion mMotion = QVKitMotion::Dynamic;
    QVKitQuality mQuality = QVKitQuality::Default;
    float mMass = 1.0f;
    float mFriction = 0.5f;
    float mRestitution = 0.4f;
    float mLinearDamping = 0.0f;
    float mAngularDamping = 0.05f;
    float mGravityFactor = 1.0f;
    float mTimeFactor = 1.0f;
    float mMaxLinearVelocity = 200.0f;
    float mMaxAngularVelocity = 200.0f;
    float mRollingFrictionMultiplier = 0.0f;
    // The inertia diagonal about the body origin; when not given, the layer computes it from
    // the shape (solid convex shape, or the solid box of a mesh's bounds).
    bool mHasInertia = false;
    QVKitVec3 mInertia;
    uint32_t mFilterInfo = 0;
    QVKitVec3 mPosition;
    QVKitQuat mRotation;
    void* mpUserObject = nullptr;
};

// A rigid body. Made by Create and ended by Destroy (postponed while its world steps). Used
// by one thread at a time: the thread of its world, or any thread while in no world.
class QVKitBody : public QVKitCollidable
{
public:
    // Null, with a warning, without a shape or with a non-finite pose.
    static QVKitBody* Create(const QVKitBodyDesc& inDesc);
    // Takes the body out of its world and frees it; inside a step of its world the body stays
    // allocated and silent until the step ends.
    void Destroy();

    QVKitMotion GetMotion() const { return mMotion; }
    QVKitQuality GetQuality() const { return mQuality; }
    // A change re-adds the body to its world and keeps pose, velocities, filter and mass;
    // the same motion only activates (when asked). Postponed inside a step.
    void SetMotion(QVKitMotion inMotion, bool inActivate = true);

    // In a world: cleans the body's pairs and refreshes its proxy, so newly excluded contacts
    // are gone on return. Postponed inside a step.
    void SetFilterInfo(uint32_t inFilterInfo);

    // A new shape (the body takes a reference and lets go of the old one); a moving body
    // without a given inertia gets the new shape's. In a world the broadphase proxy is made
    // anew, so the body's contact points are dropped and found again next step. Null is
    // refused with a warning. Postponed inside a step.
    void SetShape(QVKitShape* inShape);
    // The mass of a moving body (its inertia follows unless one was given); <= 0 or
    // non-finite is refused with a warning.
    void SetMass(float inMass);
    // The inertia diagonal about the body origin, used from now on instead of the shape's.
    void SetInertiaDiagonal(const QVKitVec3& inInertia);
    QVKitVec3 GetInertiaDiagonal() const;
    // Takes effect when the body next joins a world (continuous collision is set up there).
    void SetQuality(QVKitQuality inQuality) { mQuality = inQuality; }

    // One call; the rotation is normalised and the broadphase box follows at once. Activates
    // non-fixed bodies. A non-finite pose is refused with a warning.
    void SetPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation);
    QVKitVec3 GetPosition() const;
    // The end-of-step pose carried on by the velocities over inTime minus the world's time (the
    // pose between steps); a fixed body, or one in no world, answers its pose.
    void GetPoseAt(float inTime, QVKitVec3& outPosition, QVKitQuat& outRotation) const;
    // Sets the velocities that take the body from its pose to the target in 1 / inInvDeltaTime
    // of stepped time (linear: the difference; angular: axis x angle of target x pose^-1).
    // Nothing for a fixed body or non-finite input.
    void HardKeyframe(const QVKitVec3& inPosition, const QVKitQuat& inRotation, float inInvDeltaTime);

    // World-local, per second. The setters activate; non-finite values are refused.
    QVKitVec3 GetLinearVelocity() const;
    void SetLinearVelocity(const QVKitVec3& inVelocity);
    QVKitVec3 GetAngularVelocity() const;
    void SetAngularVelocity(const QVKitVec3& inVelocity);

    float GetMass() const { return mMass; }
    void SetFriction(float inFriction);
    float GetRestitution() const;
    void SetRestitution(float inRestitution);
    void SetMaxLinearVelocity(float inSpeed) { mMaxLinearVelocity = inSpeed; }
    void SetMaxAngularVelocity(float inSpeed) { mMaxAngularVelocity = inSpeed; }
    void SetTimeFactor(float inFactor) { mTimeFactor = inFactor; }
    float GetTimeFactor() const { return mTimeFactor; }
    float GetGravityFactor() const { return mGravityFactor; }
    void SetGravityFactor(float inFactor) { mGravityFactor = inFactor; }

    // Wakes a sleeping body and its island; an awake body is left alone.
    void Activate();
    bool IsActive() const;

    // Impulses act at once and activate; a force is the impulse F x dt.
    void ApplyLinearImpulse(const QVKitVec3& inImpulse);
    void ApplyAngularImpulse(const QVKitVec3& inImpulse);
    void ApplyForce(float inDeltaTime, const QVKitVec3& inForce);

    // Listeners of the body's new contact points (not owned), called in the order added; a
    // second add or an absent remove does nothing.
    void AddContactListener(QVKitContactListener* inListener);
    void RemoveContactListener(QVKitContactListener* inListener);
    bool HasContactListener(const QVKitContactListener* inListener) const;

    // The shape's box under the current pose (tolerance 0).
    void GetAabb(QVKitVec3& outMin, QVKitVec3& outMax) const;

    // The layer's own state (Bullet's body and the border mark), for the layer's files only.
    struct Private;
    Private* GetPrivate() const { return mpPrivate; }

private:
    friend class QVKitWorld;
    QVKitBody();
    ~QVKitBody();
    void ApplyMotion();
    void ApplyMassProperties();

    Private* mpPrivate = nullptr;
    QVKitMotion mMotion = QVKitMotion::Dynamic;
    QVKitQuality mQuality = QVKitQuality::Default;
    float mMass = 1.0f;
    bool mHasInertia = false;
    QVKitVec3 mInertia;
    float mMaxLinearVelocity = 200.0f;
    float mMaxAngularVelocity = 200.0f;
    float mTimeFactor = 1.0f;
    float mGravityFactor = 1.0f;
    bool mInsideBorder = true;   // cleared when the border listener fired; set on return
    bool mFixedMoved = false;    // a fixed body moved since its last border test
};
