#pragma once

#include "entities/QVWorldspaceFrame.h"
#include "entities/entity/QVEntity.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "entities/physics/world/QVPickResult.h"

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
    // The gravity at an entity of this worldspace (QVWorldspaceGravity.cpp), along the frame's
    // axes: an interior pulls down its -z with 9.8; otherwise the entity's current planet, when
    // it has one, pulls toward its centre with 9.8 x its surface gravity / max(1, distance /
    // radius)^2, the distance measured in the planet's frame; otherwise, at the planet's very
    // centre and for a planet without a radius there is no pull.
    QVVector GetGravity(const QVEntity& inEntity);

    // --- as the owner of a physics world ---
    QVWorldspaceFrame* GetOwnerFrame() override { return this; }
    bool IsInScene() const override { return GetScene() != nullptr; }
    // The world runs while the worldspace is ready (IsReady).
    bool IsPhysicsReady() const override { return IsReady(); }
    // The scene's camera actor, else its player-controlled actor.
    QVEntity* GetRecentreEntity() const override;
    // The subtree leaves / joins the world.
    void ReleasePhysics(QVPhysicsWorld& ioWorld) override { ReleasePhysics(&ioWorld); }
    void RefreshPhysics(QVPhysicsWorld& ioWorld) override { Refresh(&ioWorld); }

    // --- the entities in the worldspace's frame ---
    // An entity whose planet becomes this worldspace is listed, and taken off the list when its
    // planet changes again (SetPlanet); actors are listed a second time among the actors. The
    // lists hold no references: an entity leaves them before it leaves its parent.
    // AddEntity appends without looking for the entity; RemoveEntity takes out every
    // occurrence.
    virtual void AddEntity(QVEntity& ioEntity);
    virtual void RemoveEntity(QVEntity& ioEntity);
    // Whether the worldspace is set up for its contents: a plain one always is (interiors
    // answer by their own rule).
    virtual bool IsReady() const { return true; }
    const QVArray<QVEntity*>& GetEntities() const { return mEntities; }
    // The actors among the entities; an actor is an entity that answers IsActor.
    const QVArray<QVEntity*>& GetActors() const { return mActors; }
    int32_t GetActorCount() const { return mActors.GetCount(); }
    // The script instance of the actor at the index; an empty value for an index outside the
    // list.
    QVScriptVar GetActorAtIndex(int32_t inIndex) const;
    // Appends, in list order, every entity whose bounds meet the sphere (the sum of the radii
    // squared exceeds the squared distance of the centres).
    void GetEntitiesInSphere(const QVBoundingSphere& inSphere, QVArray<QVEntity*>& ioEntities) const;

    // --- picking (QVWorldspacePicking.cpp) ---
    // Empties the results, then casts the ray (origin in this worldspace's frame) in the physics
    // world the worldspace's entities use; without a world it reports the missing world and the
    // results stay empty.
    void PickWorld(const QVEntity* inCaster, const QVPreciseVector& inOrigin, const QVVector& inDirection,
                   float inLength, QVArray<QVPickResult>& ioResults);

    // --- visits ---
    // Whether the player has been in this worldspace; saved as "PlayerVisited", set by the scene.
    bool GetPlayerVisited() const { return mPlayerVisited; }
    void SetPlayerVisited(bool inVisited) { mPlayerVisited = inVisited; }
    // "PlayerVisited", then the entity's keys / the same read back (false when absent).
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;

private:
    QVArray<QVEntity*> mEntities{1};
    QVArray<QVEntity*> mActors{1};
    bool mPlayerVisited = false;
};
