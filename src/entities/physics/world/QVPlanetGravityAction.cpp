#include "entities/physics/world/QVPlanetGravityAction.h"

#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/world/QVPhysicsPlanet.h"
#include "platform/physics/QVKitBody.h"

#include <cmath>

void QVPlanetGravityAction::Apply(const QVKitStepInfo& inStepInfo)
{
    QVKitBody* body = GetBody();
    if (!body || !mpBody || !mpPlanet)
        return;
    // The body's translation in its planet's frame, whose origin is the planet's centre.
    const QVPreciseVector v = -mpBody->GetWorldTranslate();
    const double d = v.Length();
    // At the very centre there is no direction to pull in.
    if (!(d > 0.0))
        return;
    const QVPreciseVector n = v * (1.0 / d);
    // A planet without a radius pulls nothing (the quotient would be infinite).
    const double radius = mpPlanet->GetGravityRadius();
    if (!(radius > 0.0))
        return;
    float r = static_cast<float>(static_cast<float>(d) / radius);
    if (r < 1.0f)
        r = 1.0f;
    const float a = static_cast<float>(mpPlanet->GetSurfaceGravity()) / (r * r) * QV_GRAVITY;
    const float pull = body->GetMass() * a;
    body->Activate();
    body->ApplyForce(inStepInfo.mDeltaTime,
                     {static_cast<float>(n.x) * pull, static_cast<float>(n.y) * pull, static_cast<float>(n.z) * pull});
}
