// QVEntity: what an entity answers about its surroundings — its child entities by name, the
// interior and room it is in, the worldspace's gravity at it, and fire and air pressure of
// interiors through the scene's component records.

#include "entities/entity/QVEntity.h"

#include "entities/QVWorldspaceFrame.h"
#include "entities/capabilities/QVActorFace.h"
#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"

namespace
{
// How far above and below an actor's camera the room is looked for when the camera point itself
// lies between rooms (a camera exactly on a floor).
constexpr float QV_ROOM_PROBE_OFFSET = 0.25f;

QVScriptVar ScriptOf(const QVEntity* inEntity)
{
    return inEntity ? inEntity->GetScript() : QVScriptVar();
}

// The point (given in the entity's own frame) as the interior sees it: the interior's local
// vector to it.
QVPreciseVector PointInInterior(const QVEntity& inInterior, const QVEntity& inEntity, const QVPreciseVector& inOffset)
{
    return inInterior.GetPreciseLocalVectorTo(&inEntity, inOffset.x, inOffset.y, inOffset.z);
}

// The current interior when it has a map, else null.
QVEntity* InteriorWithMap(QVEntity& ioEntity)
{
    QVEntity* interior = ioEntity.GetCurrentInterior();
    QVInteriorMapOwner* map = interior ? interior->GetInteriorMapOwner() : nullptr;
    return map && map->HasInteriorMap() ? interior : nullptr;
}
} // namespace

QVEntity* QVEntity::FindChildEntity(const QVString& inName)
{
    QVObject* found = FindNamed(QVEnum(inName));
    return found ? found->AsEntity() : nullptr;
}

QVScriptVar QVEntity::GetChildEntity(const QVString& inName)
{
    return ScriptOf(FindChildEntity(inName));
}

void QVEntity::CollectChildEntities(QVArray<QVEntity*>& ioChildren) const
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVEntity* child = GetChild(i)->AsEntity())
            ioChildren.Add(child);
    }
}

QVScriptVar QVEntity::GetCurrentInteriorScript()
{
    return ScriptOf(GetCurrentInterior());
}

QVScriptVar QVEntity::GetCurrentInteriorVehicle()
{
    QVEntity* interior = GetCurrentInterior();
    for (QVObject* node = interior; node; node = node->GetParent())
    {
        if (node->IsVehicleActor())
            return ScriptOf(node->AsEntity());
    }
    return QVScriptVar();
}

QVScriptVar QVEntity::GetCurrentInteriorOwner()
{
    QVEntity* interior = GetCurrentInterior();
    QVObject* owner = interior ? interior->GetParent() : nullptr;
    return ScriptOf(owner ? owner->AsEntity() : nullptr);
}

QVEntity* QVEntity::GetCurrentRoom()
{
    QVEntity* interior = InteriorWithMap(*this);
    if (!interior)
        return nullptr;
    const QVActorFace* actor = IsActor() ? GetActorFace() : nullptr;
    if (QVEntity* camera = actor ? actor->GetCameraEntity() : nullptr)
    {
        static constexpr float kProbes[] = {0.0f, QV_ROOM_PROBE_OFFSET, -QV_ROOM_PROBE_OFFSET};
        for (const float probe : kProbes)
        {
            const QVPreciseVector offset(0.0, static_cast<double>(probe), 0.0);
            if (QVEntity* room = interior->GetInteriorMapOwner()->GetRoomAtPosition(PointInInterior(*interior, *camera, offset)))
                return room;
        }
    }
    return interior->GetInteriorMapOwner()->GetRoomAtPosition(
        PointInInterior(*interior, *this, QVPreciseVector(0.0, 0.0, 0.0)));
}

QVEntity* QVEntity::GetRoomAtLocalOffset(const QVVector& inOffset)
{
    if (IsRoomEntity() || IsWorldspaceEntity())
        return nullptr;
    QVEntity* interior = InteriorWithMap(*this);
    if (!interior)
        return nullptr;
    // The interior's room lookup goes from the map's room at the point through its room table
    // to the live room entity; anything else than a room entity is no answer.
    QVEntity* room =
        interior->GetInteriorMapOwner()->GetRoomAtPosition(PointInInterior(*interior, *this, QVPreciseVector(inOffset)));
    return room && room->IsRoomEntity() ? room : nullptr;
}

QVScriptVar QVEntity::GetCurrentRoomScript()
{
    return ScriptOf(GetCurrentRoom());
}

QVScriptVar QVEntity::GetRoomAtLocalOffsetScript(const QVVector& inOffset)
{
    return ScriptOf(GetRoomAtLocalOffset(inOffset));
}

QVVector QVEntity::GetWorldGravity()
{
    QVWorldspaceEntity* worldspace = GetPlanet();
    return worldspace ? worldspace->GetGravity(*this) : QVVector(0.0f, 0.0f, 0.0f);
}

// --- fire and air pressure ---

void QVEntity::StartFire(const QVVector* inPoint)
{
    if (mpScene)
        mpScene->StartInteriorFire(mID, inPoint);
}

void QVEntity::StopFire()
{
    if (mpScene)
        mpScene->StopInteriorFire(mID);
}

bool QVEntity::GetOnFire() const
{
    return mpScene && mpScene->IsInteriorOnFire(mID);
}

float QVEntity::GetOnFireAmount() const
{
    return mpScene ? mpScene->GetInteriorFireAmount(mID) : 0.0f;
}

float QVEntity::GetFireSurrounding(const QVEntity* inEntity) const
{
    return mpScene && inEntity ? mpScene->GetInteriorFireSurrounding(mID, *inEntity) : 0.0f;
}

void QVEntity::ExtinguishFire(const QVVector& inPoint, bool inFlag, int32_t inValue)
{
    if (mpScene)
        mpScene->ExtinguishInteriorFire(mID, inPoint, inFlag, inValue);
}

float QVEntity::GetRoomAirPressure()
{
    QVEntity* interior = GetCurrentInterior();
    if (!mpScene || !interior)
        return 0.0f;
    return mpScene->GetRoomAirPressure(interior->GetID(), static_cast<int32_t>(mSeed));
}

QVVector QVEntity::GetAirDecompressionForce(const QVEntity* inEntity)
{
    QVEntity* interior = GetCurrentInterior();
    if (!mpScene || !interior || !inEntity)
        return QVVector(0.0f, 0.0f, 0.0f);
    return mpScene->GetAirDecompressionForce(interior->GetID(), *inEntity);
}
