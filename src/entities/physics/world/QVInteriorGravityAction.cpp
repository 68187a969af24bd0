/*
 * Wakes its body, then pushes it along -z with mass x QV_GRAVITY: a mass of 10 gets 98.
 */
#include "entities/physics/world/QVInteriorGravityAction.h"

#include "entities/physics/world/QVPhysicsPlanet.h"
#include "platform/physics/QVKitBody.h"

void QVInteriorGravityAction::Apply(const QVKitStepInfo& inStepInfo)
{
    QVKitBody* body = GetBody();
    if (!body)
        return;
    body->Activate();
    body->ApplyForce(inStepInfo.mDeltaTime, {0.0f, 0.0f, -body->GetMass() * QV_GRAVITY});
}
