/*
 * Decides on each contact point of a chair's kit body whether the player's character should take
 * that chair. The two collidables of the event are traced to their entities, then the contact
 * position is turned into the chair's frame and judged by its direction. Contacts that are not
 * between a chair and the scene player's character drop out before any geometry is done.
 */
#include "entities/physics/actor/QVPhysicsChairListener.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/actor/QVChairSitter.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/physics/QVKitCollidable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>

namespace
{
QVPhysicsObject* GetObject(const QVKitCollidable* inCollidable)
{
    return inCollidable ? static_cast<QVPhysicsObject*>(inCollidable->GetUserObject()) : nullptr;
}

QVEntity* GetEntity(QVPhysicsObject* inObject)
{
    return inObject ? inObject->FindParentEntity() : nullptr;
}
} // namespace

QVPhysicsChairListener& QVPhysicsChairListener::Get()
{
    static QVPhysicsChairListener sListener;
    return sListener;
}

void QVPhysicsChairListener::OnContactPoint(QVKitContactEvent& ioEvent)
{
    // The source is used as an index into the pair and 1 - source as its partner, so 0 pairs with
    // 1. A value of 2 would give index -1.
    if (ioEvent.mSource != 0 && ioEvent.mSource != 1)
    {
        QV_REPORT_ERROR("Not sure how to handle chair listener attached to the world");
        return;
    }
    QVPhysicsObject* chairObject = GetObject(ioEvent.mpCollidables[ioEvent.mSource]);
    QVPhysicsObject* otherObject = GetObject(ioEvent.mpCollidables[1 - ioEvent.mSource]);
    QVEntity* chair = GetEntity(chairObject);
    QVEntity* other = GetEntity(otherObject);
    if (!chair || !other || !other->IsCharacterActor())
        return;
    // The character actor answers for the player's seat.
    auto* sitter = dynamic_cast<QVChairSitter*>(other);
    if (!sitter || !sitter->IsScenePlayer())
        return;

    // The contact point in the chair's own frame, as a direction from its origin.
    QVPreciseVector p(ioEvent.mPosition.x, ioEvent.mPosition.y, ioEvent.mPosition.z);
    // chairObject cannot be null here, since a null object gives a null chair and has returned
    // already.
    if (QVPhysicsWorld* world = chairObject->GetPhysicsWorld())
        world->FromWorldLocalPosition(chair->GetPlanet(), p, p);
    p = chair->GetOrientation().InvertPrecise().TransformPrecise(p);
    const double length = p.Length();
    // A contact exactly at the origin stays a zero vector, which is neither side nor front, so
    // only a held chair can pass.
    const QVPreciseVector d = length > 0.0 ? p * (1.0 / length) : p;

    const bool sidesOnly = chair->GetScript().GetBool("ChairTypeSidesOnly", false);
    const bool backwards = chair->GetScript().GetBool("ChairBackwards", false);
    const bool atFront = backwards ? d.y < 0.0 : d.y > 0.0;
    const bool held = otherObject->IsPhysicsActor() && sitter->GetControllerChairID() == chair->GetID();
    // A contact at (3, 4, 0) gives d = (0.6, 0.8, 0) and counts as a side. At (1, 2, 0) d.x is
    // about 0.45, so it needs the front rule, which a sides-only chair switches off.
    if (std::fabs(d.x) > 0.5 || (!sidesOnly && atFront) || held)
        sitter->SetCurrentChair(chair);
}
