#pragma once

#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/shapes/QVPhysicsShape.h"
#include "runtime/containers/QVSmartReference.h"

// The base of the physics objects that detect overlaps without taking part in the simulation
// (effect volumes, sensors): a shape and a kit phantom kept registered with the world, either a
// shape phantom (met by rays and casts) or a box phantom that asks the world for overlaps.
// Subclasses make the kit phantom in their CreateHavok and decide what to do with what it
// overlaps. Gameplay thread once in a world.
class QVPhysicsPhantom : public QVPhysicsObject
{
public:
    QVPhysicsPhantom() = default;
    // Out of its world, then the kit phantom goes.
    ~QVPhysicsPhantom() override;

    void SetShape(QVPhysicsShape* inShape);
    QVPhysicsShape* GetShape() const { return mpShape.Get(); }
    // Node data, send flag, layer and group; the shape shared; no world, both pose flags set,
    // motion FIXED. Nothing when copying from itself.
    virtual void CopyFrom(const QVPhysicsPhantom& inOther);

    // The shape's sphere placed by the world transform; without shape the sphere is kept.
    void UpdateBounds() override;
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;
    // The base refresh (which makes the kit phantom), then the world files the phantom.
    void Refresh(QVPhysicsWorld* inWorld) override;
    void ReleasePhysics(QVPhysicsWorld* inWorld) override;
    QVKitShapePhantom* GetKitPhantom() const override { return mpHavokPhantom; }
    QVKitAabbPhantom* GetKitAabbPhantom() const override { return mpAabbPhantom; }

    QVPhysicsPhantom* AsPhysicsPhantom() override { return this; }
    bool IsPhysicsPhantom() const override { return true; }

protected:
    // Takes over a kit phantom made by a subclass (its one reference) and points it back here.
    void SetKitPhantom(QVKitShapePhantom* inPhantom);
    // The same for a kit box phantom.
    void SetKitAabbPhantom(QVKitAabbPhantom* inPhantom);

    QVSmartReference<QVPhysicsShape> mpShape;
    QVKitShapePhantom* mpHavokPhantom = nullptr;
    QVKitAabbPhantom* mpAabbPhantom = nullptr;
};
