#pragma once

#include "entities/capabilities/QVPhysicsFace.h"

class QVEntity;

// The physics face every entity has: it answers from the entity's identifier, worldspace,
// world transform and bounds, and an out-of-bounds notice refuses the entity's physics stage.
class QVEntityPhysicsFace final : public QVPhysicsFace
{
public:
    explicit QVEntityPhysicsFace(QVEntity& inEntity) : mrEntity(inEntity) {}
    QVEntityPhysicsFace(const QVEntityPhysicsFace&) = delete;
    QVEntityPhysicsFace& operator=(const QVEntityPhysicsFace&) = delete;

    QVID GetPhysicsEntityID() const override;
    QVWorldspaceFrame* GetPhysicsPlanet() const override;
    QVPreciseVector GetPhysicsPosition() const override;
    // An empty sphere widens nothing: 0.
    float GetPhysicsBoundingRadius() const override;
    // The entity's own portal mark; no linked world.
    bool IsPhysicsPortal() const override;
    QVPhysicsWorld* GetLinkedPortalWorld() const override { return nullptr; }
    void SetPhysicsOutOfBounds() override;

private:
    QVEntity& mrEntity;
};
