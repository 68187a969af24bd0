#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

class QVPhysicsWorld;
class QVWorldspaceFrame;

// What the physics worlds read of an entity: the entity base implements it. Gameplay thread.
class QVPhysicsEntityInfo
{
public:
    virtual ~QVPhysicsEntityInfo() = default;

    virtual QVID GetPhysicsEntityID() const = 0;
    // The worldspace the entity lives in (its planet); null for the top level.
    virtual QVWorldspaceFrame* GetPhysicsPlanet() const = 0;
    // The translation of its world transform, in its planet's frame.
    virtual QVPreciseVector GetPhysicsPosition() const = 0;
    virtual float GetPhysicsBoundingRadius() const = 0;
    // A portal answers true, and the physics world of its linked portal (null when it has no
    // other side, or that side has no world).
    virtual bool IsPhysicsPortal() const { return false; }
    virtual QVPhysicsWorld* GetLinkedPortalWorld() const { return nullptr; }
    // The world's border found the entity's body outside the broadphase.
    virtual void SetPhysicsOutOfBounds() {}
};
