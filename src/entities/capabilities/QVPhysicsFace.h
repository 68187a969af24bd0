#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

class QVPhysicsWorld;
class QVWorldspaceFrame;

// What the physics worlds read of an entity and the one thing they tell it. Every entity has
// one (QVEntity::GetPhysicsFace; QVEntityPhysicsFace answers from the entity's own state).
class QVPhysicsFace
{
public:
    virtual ~QVPhysicsFace() = default;

    // The identifier, the worldspace the entity lives in (null for the top level), the
    // translation of its world transform in that frame and its bounding radius.
    virtual QVID GetPhysicsEntityID() const = 0;
    virtual QVWorldspaceFrame* GetPhysicsPlanet() const = 0;
    virtual QVPreciseVector GetPhysicsPosition() const = 0;
    virtual float GetPhysicsBoundingRadius() const = 0;
    // A portal answers true, and the physics world of its linked portal (null when it has no
    // other side, or that side has no world).
    virtual bool IsPhysicsPortal() const = 0;
    virtual QVPhysicsWorld* GetLinkedPortalWorld() const = 0;
    // A body left the world's broadphase: the physics stage is refused until it is back.
    virtual void SetPhysicsOutOfBounds() = 0;
};
