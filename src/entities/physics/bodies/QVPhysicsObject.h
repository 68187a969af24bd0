#pragma once

#include "entities/QVObject.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

class QVEntityHost;
class QVKitBody;
class QVKitCollidable;
class QVKitAabbPhantom;
class QVKitShapePhantom;
class QVPhysicsShape;

// The entity a kit object belongs to: the first ancestor entity of its physics object when that
// object is a body, an actor or a projectile; null otherwise or for a null collidable.
QVEntity* QVGetEntityFromCollidable(const QVKitCollidable* inCollidable);

// Posted to the render context by objects that send their transform: scene QVID, entity QVID,
// the object's name, its transform relative to its parent.
QV_ENUM(QVMSG_SET_OBJECT_TRANSFORM);

// The scene-graph node that stands for an entity's presence in a physics world. An entity
// holds one as a child (or a tree of them, one per model part); the object finds its world
// through its planet, makes its kit object when it joins, pushes its pose into the kit when
// told to and takes its world transform back from the kit on every world-transform update.
// A plain object without kit object is a pose node of a model's physics tree.
//
// Every kit object of a world carries its physics object as the kit user object. Gameplay
// thread (a tree in no world is plain data and may be built on any thread).
class QVPhysicsObject : public QVObject
{
public:
    QVPhysicsObject() = default;
    ~QVPhysicsObject() override;

    // --- node operations ---
    // A plain physics object with the node data, send flag, layer and group; no world, both
    // pose flags set, motion type FIXED.
    QVSmartReference<QVObject> Clone() const override;
    // The node rule; then, in a world: a pending pose is written into the kit (or, for the
    // animated motions, the target reached for), the pose read back, and the transform posted
    // when the object sends it.
    void UpdateWorldTransform() override;
    // Joins the world of the object's planet (or none): the kit object is made and the pose
    // marked for writing. The same world again does nothing.
    void Refresh(QVPhysicsWorld* inWorld) override;
    // The children let go, then the world is forgotten.
    void ReleasePhysics(QVPhysicsWorld* inWorld) override;
    // The pose is written into the kit at once; the children follow.
    void OnTeleported() override;
    // The entity moved: the animated motions take it as their next target.
    void OnTransformChanged() override;
    void SetMotionType(int32_t inMotionType) override;
    void SetCollisionFilter(int32_t inLayer, int32_t inGroup) override;
    QVPhysicsWorld* GetPhysicsWorld() override { return mpWorld; }
    QVPhysicsObject* GetPhysicsObject() override { return this; }
    // Leaving a parent for none while in a world releases the physics first; a new parent
    // refreshes the object into its planet's world.
    void SetParent(QVObject* inParent) override;
    QVPhysicsObject* AsPhysicsObject() override { return this; }
    bool IsPhysicsObject() const override { return true; }

    // --- added operations ---
    // Before each kit step.
    virtual void PrePhysicsStep() {}
    // Makes the kit object; subclasses with one override it.
    virtual void CreateHavok() {}
    // The kit rigid body (a character's: its character body's); null when none.
    virtual QVKitBody* GetKitBody() const { return nullptr; }
    // The kit shape phantom of phantom objects; null when none.
    virtual QVKitShapePhantom* GetKitPhantom() const { return nullptr; }
    // The kit AABB phantom of phantom objects that ask for overlaps by box; null when none.
    virtual QVKitAabbPhantom* GetKitAabbPhantom() const { return nullptr; }
    // The world is there and has an owner.
    virtual bool CanAddToWorld(QVPhysicsWorld* inWorld) const;
    // Velocities in the object's own frame; zero without kit object.
    virtual void GetLinearVelocity(QVVector& outVelocity) const { outVelocity = QVVector(0.0f, 0.0f, 0.0f); }
    virtual void GetAngularVelocity(QVVector& outVelocity) const { outVelocity = QVVector(0.0f, 0.0f, 0.0f); }
    virtual void SetLinearVelocity(const QVVector& /*inVelocity*/) {}
    virtual void SetAngularVelocity(const QVVector& /*inRate*/) {}
    // World transform := the kit pose, moved by the world's centre and, when the planet is not
    // the world's owner, re-expressed in the planet's frame.
    virtual void SyncFromHavok();
    // Writes the world-local pose into the kit object; nothing here.
    virtual void SetHavokTransform(const QVTransform& /*inWorldLocal*/) {}
    // Moves the kit object toward the world-local target; false when it has to wait.
    virtual bool TryTeleport(const QVTransform& inWorldLocal);
    // The kit pose in world-local form; here the world transform made world-local.
    virtual void GetHavokTransform(QVTransform& outTransform) const;

    // Moves the entity so that this object's world transform equals its kit pose; nothing
    // without entity or world, and nothing for the animated motions (the entity drives them).
    void UpdateEntityTransform();

    // The first ancestor entity for bodies, actors and projectiles (what a hit or a contact
    // on them belongs to); null for other objects and without entity.
    virtual QVEntity* GetPhysicsEntity() const;

    // --- what the world's phantom lists run ---
    // A sensor's sensing step.
    virtual void Sense() {}
    // A vision sensor's frame: clears and marks both sight lists, sets its phantom's box to
    // its transform's box, updates its candidates and tests the lines of sight.
    virtual void RefreshSight() {}
    // An effect's step: its age, and its work (first step: box, targets, sight lines,
    // particles and sound; every step: forces, camera shake, damage).
    virtual float GetEffectAge() const { return 0.0f; }
    virtual void SetEffectAge(float) {}
    virtual void StepEffect(bool /*inFirstStep*/) {}
    // A projectile moves its own double position with the world's shift.
    virtual void OnWorldShift(const QVPreciseVector& /*inShift*/) {}

    // --- state ---
    int32_t GetMotionType() const { return mMotionType; }
    int32_t GetCollisionLayer() const { return mCollisionLayer; }
    int32_t GetCollisionGroup() const { return mCollisionGroup; }
    bool IsPoseDirty() const { return mPoseDirty; }
    bool IsTargetPending() const { return mPendingTarget; }
    bool GetSendTransform() const { return mSendTransform; }
    void SetSendTransform(bool inSend) { mSendTransform = inSend; }

protected:
    // The physics world of the object's planet when it takes the object, else null.
    QVPhysicsWorld* FindWorld() const;
    // The refresh of the objects a world lists (bodies, phantoms): the same world again does
    // nothing; a move to another world leaves the old one first, which keeps both worlds' lists
    // and the kit's membership true; then the base refresh. True when the object joined a
    // world, which the caller then lists it in.
    bool RefreshListed(QVPhysicsWorld* inWorld);
    // Bounds := the shape's sphere placed by the world transform; kept without a shape or
    // when the shape's sphere is empty.
    void PlaceShapeBounds(const QVPhysicsShape* inShape);
    // Lets go of the kit object this object owns: it no longer names this object, and it is
    // destroyed (it leaves its kit world, after the step when the world is stepping).
    template <class TKitObject>
    static void DestroyKitObject(TKitObject*& ioObject)
    {
        if (!ioObject)
            return;
        ioObject->SetUserObject(nullptr);
        ioObject->Destroy();
        ioObject = nullptr;
    }
    // The node data, send flag, layer and group of the other; no world, both pose flags set,
    // motion type FIXED.
    void CopyPhysicsObject(const QVPhysicsObject& inOther);
    // The world transform made world-local (the world's owner frame minus its centre).
    QVTransform GetWorldLocalTransform() const;
    // The entity the object belongs to, whatever its kind.
    QVEntity* GetOwnerEntity() const;
    // The host of the entity the object belongs to (the detached host without one): its
    // registry, clock, effects and posting.
    QVEntityHost& GetEntityHost() const;

    QVPhysicsWorld* mpWorld = nullptr; // not counted
    int32_t mMotionType = QV_MOTION_INDEX_FIXED;
    int32_t mCollisionLayer = 14;
    int32_t mCollisionGroup = 0;
    bool mPoseDirty = true;     // the next world-transform update writes the pose into the kit
    bool mPendingTarget = true; // animated motions: the next update reaches for the pose
    bool mSendTransform = false;

private:
    void PostTransform();
};
