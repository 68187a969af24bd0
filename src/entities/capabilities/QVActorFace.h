#pragma once

class QVEntity;

// What an actor answers to the entity code about its body and view. Reached through
// QVEntity::GetActorFace, which is null for an entity that is no actor.
class QVActorFace
{
public:
    virtual ~QVActorFace() = default;

    // Marked dead.
    virtual bool IsDeadActor() const = 0;
    // The camera entity the actor looks through, or null.
    virtual QVEntity* GetCameraEntity() const = 0;
};
