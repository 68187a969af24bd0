#pragma once

#include "entities/QVWorldspaceFrame.h"
#include "entities/entity/QVEntity.h"
#include "physics/QVPhysicsWorldOwner.h"

// An entity that is the origin of a frame of its own (planet, interior, anchor object, asteroid
// belt, or a plain worldspace). Nodes below it have world transforms in its frame; its own
// world-transform update hands the computed placement to the frame and leaves the identity.
// Worldspaces are always in high process and pass the physics stage on their own account.
// The worldspace that holds the scene's viewer owns the scene's physics world: the world's
// positions are in its frame, and it re-centres on the viewer.
class QVWorldspaceEntity : public QVEntity, public QVWorldspaceFrame, public QVPhysicsWorldOwner
{
public:
    using QVEntity::ReleasePhysics;
    void InitFromScript() override;
    void UpdateWorldTransform() override;
    // Subtrees keep the physics world of their own worldspace.
    void OnParentRefresh(QVPhysicsWorld*) override {}
    void OnParentReleasePhysics(QVPhysicsWorld*) override {}
    QVWorldspaceEntity* AsWorldspaceEntity() override { return this; }
    bool IsWorldspaceEntity() const override { return true; }
    QVWorldspaceEntity* GetPlanet() override { return this; }
    QVWorldspaceFrame* GetParentWorldspace() const override;
    QVTransform GetSceneOrientation() const override { return mSceneTransform; }
    // The scene's physics world; null outside a scene (interiors answer their own).
    QVPhysicsWorld* GetPhysicsWorld() override;
    // The gravity at an entity of this worldspace (QVWorldspaceGravity.cpp): an interior pulls
    // down its -z with 9.8; a planet, when the entity has a current planet, pulls toward its
    // centre with 9.8 x its surface gravity / max(1, distance / radius)^2; otherwise none.
    QVVector GetGravityAt(const QVEntity& inEntity);

    // --- as the owner of a physics world ---
    QVWorldspaceFrame* GetOwnerFrame() override { return this; }
    bool IsInScene() const override { return GetScene() != nullptr; }
    // A plain worldspace is always ready.
    bool IsPhysicsReady() const override { return true; }
    // The scene's camera actor, else its player-controlled actor.
    QVEntity* GetRecentreEntity() const override;
    // The subtree leaves / joins the world.
    void ReleasePhysics(QVPhysicsWorld& ioWorld) override { ReleasePhysics(&ioWorld); }
    void RefreshPhysics(QVPhysicsWorld& ioWorld) override { Refresh(&ioWorld); }

    // --- the entities in the worldspace's frame ---
    // An entity whose planet becomes this worldspace is listed (once), and taken off the list
    // when its planet changes again. The list holds no references: an entity leaves it before
    // it leaves its parent.
    void AddEntity(QVEntity& ioEntity);
    void RemoveEntity(QVEntity& ioEntity);
    const QVArray<QVEntity*>& GetEntities() const { return mEntities; }

private:
    QVArray<QVEntity*> mEntities{1};
};
