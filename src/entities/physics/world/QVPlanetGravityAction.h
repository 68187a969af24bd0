#pragma once

#include "platform/physics/QVKitAction.h"

class QVPhysicsBody;
class QVPhysicsPlanet;

// Pulls one body toward the centre of the planet that owns its world, every kit step before
// integration: the surface strength below the planet's radius, falling with the square of the
// distance above it. Owned by the kit world, which drops it with the body.
class QVPlanetGravityAction : public QVKitAction
{
public:
    // Neither the body nor the planet is counted: the body's removal from the world ends the
    // action, and the planet outlives the world's bodies.
    QVPlanetGravityAction(QVKitBody* inKitBody, const QVPhysicsBody* inBody, const QVPhysicsPlanet* inPlanet)
        : QVKitAction(inKitBody), mpBody(inBody), mpPlanet(inPlanet)
    {
    }
    void Apply(const QVKitStepInfo& inStepInfo) override;

private:
    const QVPhysicsBody* mpBody;
    const QVPhysicsPlanet* mpPlanet;
};
