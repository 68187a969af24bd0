#pragma once

#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVEntity;
class QVPhysicsPlanet;
class QVPhysicsWorld;
class QVWorldspaceFrame;

// What a physics world needs of the worldspace entity that owns it (planet, plain worldspace
// entity, interior): the worldspace entity implements it. Gameplay thread.
class QVPhysicsWorldOwner
{
public:
    virtual ~QVPhysicsWorldOwner() = default;

    // The frame the world's kit positions are expressed in.
    virtual QVWorldspaceFrame* GetOwnerFrame() = 0;
    virtual bool IsInScene() const = 0;
    // IsReady: planets and plain worldspace entities always; interiors by their own rule.
    virtual bool IsPhysicsReady() const = 0;
    // The scene's camera actor, else its player, when that entity is itself in a scene.
    virtual QVEntity* GetRecentreEntity() const = 0;
    // The owner gives up / takes up the world (Part of moving a world to another owner).
    virtual void ReleasePhysics(QVPhysicsWorld& ioWorld) = 0;
    virtual void RefreshPhysics(QVPhysicsWorld& ioWorld) = 0;
    // Planets attach the terrain bodies they hold pending; others do nothing.
    virtual void AttachPendingTerrains(QVPhysicsWorld&) {}
    // Gravity of the bodies that join: a planet owner pulls them toward its centre, an
    // interior owner down its -z; other owners (plain worldspaces) have none.
    virtual const QVPhysicsPlanet* GetGravityPlanet() const { return nullptr; }
    virtual bool IsInteriorOwner() const { return false; }
    // The cube face (0-5) and face coordinates (u, v) of a unit direction from the owner's
    // centre, by the planets' cube-sphere mapping; owners without terrain faces (all but
    // planets) answer false.
    virtual bool FindTerrainFace(const QVPreciseVector& /*inDirection*/, int32_t& /*outFace*/, double& /*outU*/,
                                 double& /*outV*/) const
    {
        return false;
    }
};
