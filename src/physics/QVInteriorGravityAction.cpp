/*
 * Pulls its body down the z axis; scaling the force by mass gives every body the same
 * acceleration.
 */
#include "physics/QVInteriorGravityAction.h"

#include "platform/physics/QVKitBody.h"

namespace
{
constexpr float QV_GRAVITY = 9.8f;
} // namespace

void QVInteriorGravityAction::Apply(const QVKitStepInfo& inStepInfo)
{
    QVKitBody* body = GetBody();
    if (!body)
        return;
    body->Activate();
    body->ApplyForce(inStepInfo.mDeltaTime, {0.0f, 0.0f, -body->GetMass() * QV_GRAVITY});
}
