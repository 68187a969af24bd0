#include "game/QVGame.h"

#include "entities/QVObject.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVProjectile.h"
#include "entities/entity/QVRoomEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/planet/QVPlanetEntity.h"
#include "planets/QVAsteroidBelt.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

#include <array>

namespace
{
// The "EntityType" names in the order they are compared; the last kind takes every other name.
constexpr std::array<const char*, static_cast<size_t>(QVGame::EntityKind::Entity)> QV_ENTITY_TYPE_NAMES = {
    "Projectile", "Vehicle", "CharacterActor", "Actor", "Planet", "Room", "Door", "AsteroidBelt", "Camera"};

// Installed once at start by the entity code, before any context thread runs; read afterwards.
std::array<QVGame::EntityConstructor, static_cast<size_t>(QVGame::EntityKind::Count)>& GetConstructors()
{
    static std::array<QVGame::EntityConstructor, static_cast<size_t>(QVGame::EntityKind::Count)> constructors;
    return constructors;
}

// Fills an empty slot with a constructor of T that gives the entity its class table.
template <class T>
void InstallConstructor(QVGame::EntityKind inKind)
{
    QVGame::EntityConstructor& slot = GetConstructors()[static_cast<size_t>(inKind)];
    if (slot)
        return;
    slot = [](const QVScriptVar& inScript) -> QVObject* {
        auto* entity = new T();
        entity->SetScript(inScript);
        return entity;
    };
}
} // namespace

QVGame::EntityKind QVGame::GetEntityKind(const QVScriptVar& inClassTable)
{
    const QVEnum type = inClassTable.GetEnum("EntityType", QVEnum());
    for (size_t i = 0; i < QV_ENTITY_TYPE_NAMES.size(); ++i)
    {
        if (type == QVEnum(QV_ENTITY_TYPE_NAMES[i]))
            return static_cast<EntityKind>(i);
    }
    return EntityKind::Entity;
}

void QVGame::SetEntityConstructor(EntityKind inKind, EntityConstructor inConstructor)
{
    if (inKind < EntityKind::Projectile || inKind >= EntityKind::Count)
        return;
    GetConstructors()[static_cast<size_t>(inKind)] = std::move(inConstructor);
}

void QVGame::InstallEntityConstructors()
{
    // A kind whose slot already holds a constructor (a test's, say) keeps it.
    InstallConstructor<QVEntity>(EntityKind::Entity);
    InstallConstructor<QVPlanetEntity>(EntityKind::Planet);
    InstallConstructor<QVProjectile>(EntityKind::Projectile);
    InstallConstructor<QVActor>(EntityKind::Actor);
    InstallConstructor<QVCharacterActor>(EntityKind::CharacterActor);
    InstallConstructor<QVVehicleActor>(EntityKind::Vehicle);
    InstallConstructor<QVCameraEntity>(EntityKind::Camera);
    InstallConstructor<QVRoomEntity>(EntityKind::Room);
    InstallConstructor<QVDoorEntity>(EntityKind::Door);
    InstallConstructor<QVAsteroidBelt>(EntityKind::AsteroidBelt);
}

QVObject* QVGame::CreateEntityFromScript(const QVScriptVar& inClassTable)
{
    // Only a class table says what to make; the entity would have nothing to take it.
    if (!inClassTable.IsTable())
    {
        QV_REPORT_ERROR(QVString("Entity class is not a table but a ") + inClassTable.GetTypeName());
        return nullptr;
    }
    const EntityKind kind = GetEntityKind(inClassTable);
    const EntityConstructor& construct = GetConstructors()[static_cast<size_t>(kind)];
    if (!construct)
    {
        QV_REPORT_ERROR(QVString("No entity class for EntityType: ") +
                        inClassTable.GetEnum("EntityType", QVEnum()).GetString());
        return nullptr;
    }
    return construct(inClassTable);
}
