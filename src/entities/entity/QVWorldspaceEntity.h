#pragma once

#include "entities/QVWorldspaceFrame.h"
#include "entities/entity/QVEntity.h"

// An entity that is the origin of a frame of its own (planet, interior, anchor object, asteroid
// belt, or a plain worldspace). Nodes below it have world transforms in its frame; its own
// world-transform update hands the computed placement to the frame and leaves the identity.
// Worldspaces are always in high process and pass the physics stage on their own account.
class QVWorldspaceEntity : public QVEntity, public QVWorldspaceFrame
{
public:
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
};
