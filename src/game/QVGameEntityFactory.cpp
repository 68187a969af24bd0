#include "game/QVGame.h"

#include "entities/QVObject.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "game/planet/QVPlanetEntity.h"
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
    EntityConstructor& plain = GetConstructors()[static_cast<size_t>(EntityKind::Entity)];
    if (!plain)
    {
        plain = [](const QVScriptVar& inScript) -> QVObject* {
            auto* entity = new QVEntity();
            entity->SetScript(inScript);
            return entity;
        };
    }
    EntityConstructor& planet = GetConstructors()[static_cast<size_t>(EntityKind::Planet)];
    if (!planet)
    {
        planet = [](const QVScriptVar& inScript) -> QVObject* {
            auto* entity = new QVPlanetEntity();
            entity->SetScript(inScript);
            return entity;
        };
    }
    EntityConstructor& actor = GetConstructors()[static_cast<size_t>(EntityKind::Actor)];
    if (!actor)
    {
        actor = [](const QVScriptVar& inScript) -> QVObject* {
            auto* entity = new QVActor();
            entity->SetScript(inScript);
            return entity;
        };
    }
    EntityConstructor& character = GetConstructors()[static_cast<size_t>(EntityKind::CharacterActor)];
    if (!character)
    {
        character = [](const QVScriptVar& inScript) -> QVObject* {
            auto* entity = new QVCharacterActor();
            entity->SetScript(inScript);
            return entity;
        };
    }
    EntityConstructor& camera = GetConstructors()[static_cast<size_t>(EntityKind::Camera)];
    if (!camera)
    {
        camera = [](const QVScriptVar& inScript) -> QVObject* {
            auto* entity = new QVCameraEntity();
            entity->SetScript(inScript);
            return entity;
        };
    }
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
