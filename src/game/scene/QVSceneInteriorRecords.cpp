// QVScene: the fire and air-pressure records of interiors, as entities ask for them.

#include "game/scene/QVScene.h"

#include "entities/components/QVSceneComponents.h"

namespace
{
// The interior entity of the identifier in the scene's gameplay context; null when gone.
QVEntity* FindInterior(const QVScene& inScene, QVID inInterior)
{
    // The entity comes from the host while the records come from the scene's store, so one can
    // exist without the other. An identifier of some other kind of entity also gives null, leaving
    // callers a single test.
    QVEntity* entity = inScene.GetEntityHost().FindEntity(inInterior);
    return entity && entity->IsInteriorEntity() ? entity : nullptr;
}
} // namespace

void QVScene::StartInteriorFire(QVID inInterior, const QVVector* inPoint)
{
    QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    QVEntity* interior = FindInterior(*this, inInterior);
    // A record whose Init has not succeeded ignores the request. The point is handed on as given,
    // null included.
    if (record && record->mInitialised && interior)
        record->StartFire(*interior, inPoint);
}

void QVScene::StopInteriorFire(QVID inInterior)
{
    // Stopping lays the grids again, which clears every fire.
    QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    QVEntity* interior = FindInterior(*this, inInterior);
    // Unlike starting, this does not ask for mInitialised, so a record whose earlier Init failed
    // gets another try. The result decides whether later start and extinguish calls have any
    // effect; without the interior entity the record stays as it was.
    if (record && interior)
        record->mInitialised = record->Init(*interior);
}

bool QVScene::IsInteriorOnFire(QVID inInterior) const
{
    const QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    // Answered from the record alone, so the interior entity need not be found; no record counts
    // as not burning.
    return record && record->GetCurrent().mOnFire;
}

float QVScene::GetInteriorFireAmount(QVID inInterior) const
{
    const QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    // A missing record reads the same as an amount of zero.
    return record ? record->GetCurrent().mFireAmount : 0.0f;
}

float QVScene::GetInteriorFireSurrounding(QVID inInterior, const QVEntity& inEntity) const
{
    const QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    QVEntity* interior = FindInterior(*this, inInterior);
    if (!record || !interior)
        return 0.0f;
    // The record's method takes a non-const entity, so the cast bridges this query's const
    // signature.
    return record->GetFireSurrounding(*interior, const_cast<QVEntity&>(inEntity));
}

void QVScene::ExtinguishInteriorFire(QVID inInterior, const QVVector& inPoint, bool inInstant, int32_t inRadius)
{
    QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior);
    QVEntity* interior = FindInterior(*this, inInterior);
    // Same conditions as StartInteriorFire: record, successful Init and interior entity must all
    // be there, otherwise the call is dropped silently.
    if (record && record->mInitialised && interior)
        record->ExtinguishFire(*interior, inPoint, inInstant, inRadius);
}

float QVScene::GetRoomAirPressure(QVID inInterior, int32_t inKey) const
{
    const QVRoomPressureComponent* record = GetComponents().mRoomPressure.Get(inInterior);
    // Zero also stands for a missing record, so callers cannot tell that case from a stored
    // pressure of zero.
    return record ? record->GetRoomAirPressure(inKey) : 0.0f;
}

QVVector QVScene::GetAirDecompressionForce(QVID inInterior, const QVEntity& inEntity) const
{
    const QVRoomPressureComponent* record = GetComponents().mRoomPressure.Get(inInterior);
    QVEntity* interior = FindInterior(*this, inInterior);
    // A zero vector lets callers add the force without testing whether the interior has a pressure
    // record.
    if (!record || !interior)
        return QVVector(0.0f, 0.0f, 0.0f);
    return record->GetAirDecompressionForce(*interior, const_cast<QVEntity&>(inEntity));
}

void QVScene::ResetInteriorRecords(QVID inInterior)
{
    // The interior's map was rebuilt: both records are laid over the new map's rooms and cells.
    QVEntity* interior = FindInterior(*this, inInterior);
    // Without the entity there is nothing to lay the records over, so both keep their old contents
    // and flags.
    if (!interior)
        return;
    // Each record is optional and handled on its own: a failed Init here does not keep the fire
    // record from being laid again.
    if (QVRoomPressureComponent* record = GetComponents().mRoomPressure.Get(inInterior))
        record->mInitialised = record->Init(*interior);
    // This goes through the same Init as StopInteriorFire, so fires burning before the rebuild are
    // cleared.
    if (QVInteriorFireComponent* record = GetComponents().mInteriorFire.Get(inInterior))
        record->mInitialised = record->Init(*interior);
}
