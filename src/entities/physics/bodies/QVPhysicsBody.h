#pragma once

#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/shapes/QVPhysicsShape.h"
#include "platform/physics/QVKitContactListener.h"
#include "runtime/containers/QVSmartReference.h"

class QVKitBody;
struct QVKitBodyDesc;

// The physics object of a solid thing: a kit rigid body built from a shared shape, its mass,
// friction and damping read from the entity's "Physics" table, placed in the world of its
// planet, given planet or interior gravity by an action, and kept in step with its entity every
// frame. Gameplay thread once in a world.
class QVPhysicsBody : public QVPhysicsObject, public QVKitContactListener
{
public:
    QVPhysicsBody() = default;
    // Out of its world, then the kit body goes.
    ~QVPhysicsBody() override;

    // Replaces the shape (counted); the same shape changes nothing.
    void SetShape(QVPhysicsShape* inShape);
    QVPhysicsShape* GetShape() const { return mpShape.Get(); }

    // --- node and physics-object operations ---
    // Node data, send flag, layer, group and holoscreen flag; the shape shared; no world, both
    // pose flags set, motion FIXED; not a chair.
    QVSmartReference<QVObject> Clone() const override;
    void CopyFrom(const QVPhysicsBody& inOther);
    // The shape's sphere placed by the world transform, then the children's.
    void UpdateBounds() override;
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;
    // Joins the world of its planet: the kit body made, its pose written, the body listed and,
    // for a moving body that is no vehicle, a gravity action of the world's owner attached.
    void Refresh(QVPhysicsWorld* inWorld) override;
    void ReleasePhysics(QVPhysicsWorld* inWorld) override;
    void SetIsChair() override;
    void SetIsHoloscreen() override { mIsHoloscreen = true; }
    bool IsHoloscreen() const override { return mIsHoloscreen; }
    bool IsChair() const { return mIsChair; }
    // The kit body re-filtered when it exists, then the children.
    void SetCollisionFilter(int32_t inLayer, int32_t inGroup) override;
    // Builds the kit body from the shape, the motion type and the entity's "Physics" table.
    void CreateHavok() override;
    QVKitBody* GetKitBody() const override { return mpHavokBody; }
    // Builds the kit body from the description (the body's shape when it names none); once.
    void CreateRigidBody(QVKitBodyDesc& ioDesc);

    // Velocities in the body's own frame; the angular ones (yaw, pitch, roll) per second.
    void GetLinearVelocity(QVVector& outVelocity) const override;
    void GetAngularVelocity(QVVector& outVelocity) const override;
    void SetLinearVelocity(const QVVector& inVelocity) override;
    void SetAngularVelocity(const QVVector& inRate) override;
    // Velocities in the planet's frame; the angular one in the order (z, x, y).
    virtual void GetWorldLinearVelocity(QVVector& outVelocity) const;
    virtual void GetWorldAngularVelocity(QVVector& outVelocity) const;

    void SetHavokTransform(const QVTransform& inWorldLocal) override;
    // Fixed bodies answer at once; others, when physics time was stepped this frame, get the
    // velocities that bring them to the target over that time. False while nothing is stepped.
    bool TryTeleport(const QVTransform& inWorldLocal) override;
    // The kit pose at the world's pose time.
    void GetHavokTransform(QVTransform& outTransform) const override;

    // Bodies that listen to their own contacts (vehicles) override this; nothing here.
    void OnContactPoint(QVKitContactEvent& /*ioEvent*/) override {}

    QVPhysicsBody* AsPhysicsBody() override { return this; }
    bool IsPhysicsBody() const override { return true; }

private:
    void AttachGravity();
    // The kit body's velocity (linear or angular) in the planet's frame; zero and false without
    // kit body or world.
    bool GetPlanetVelocity(bool inAngular, QVVector& outVelocity) const;

    QVKitBody* mpHavokBody = nullptr; // its user object is this object
    QVSmartReference<QVPhysicsShape> mpShape;
    bool mIsChair = false;
    bool mIsHoloscreen = false;
};

// Script functions: the impulse (owner-frame axes, no conversion) on the object's rigid body
// and on those of all its descendants (depth first, children in order), each woken first.
void QVApplyWorldImpulse(QVObject* ioObject, const QVVector& inImpulse);
void QVApplyWorldAngularImpulse(QVObject* ioObject, const QVVector& inImpulse);
