#pragma once

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "main/QVRealGameFixture.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>
#include <string>
#include <vector>

class QVInteriorMap;

// The entity's place in the interior's frame.
inline QVVector InInterior(const QVInteriorEntity& inInterior, const QVEntity& inEntity)
{
    return inInterior.GetLocalVectorTo(&inEntity, QVVector(0.0f, 0.0f, 0.0f));
}

// How far apart two points are, in double precision.
inline double Apart(const QVVector& inA, const QVVector& inB)
{
    const QVVector d = inA - inB;
    return std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z);
}

// The interior entity of the running game's current scene whose owner's class is the named one
// ("XenoBuilding", "Depot"); null before there is one.
inline QVInteriorEntity* FindSceneInteriorOf(const char* inOwnerName)
{
    QVScene* scene = Gameplay().GetCurrentScene();
    if (!scene)
        return nullptr;
    for (QVEntity* entity : scene->GetAllEntities())
    {
        QVInteriorEntity* interior = entity->AsInteriorEntity();
        const QVEntity* owner = interior ? interior->GetOwner() : nullptr;
        if (owner && owner->GetScript().GetString("Name", "") == QVString(inOwnerName))
            return interior;
    }
    return nullptr;
}

// The xeno building's interior in the running game's current scene; null before there is one.
inline QVInteriorEntity* FindSceneInterior()
{
    return FindSceneInteriorOf("XenoBuilding");
}

// The named owner's interior (the xeno building's by default) once the character can walk in it:
// its map processed, its rooms made and no loading wait on; null until then.
inline QVInteriorEntity* FindReadyInterior(const char* inOwnerName = "XenoBuilding")
{
    QVInteriorEntity* interior = FindSceneInteriorOf(inOwnerName);
    if (!interior || !interior->GetProcessedMap() || interior->GetRoomIDs().empty() || IsWaitingForLoading())
        return nullptr;
    return interior;
}

// The start building's interior map as the game's script keeps it (gGame.StartInteriorMap); null
// before the game has made it.
QVInteriorMap* FindStartInteriorMap();

// The scene's guards (the characters the building's rules place in its rooms), in the order the
// scene lists them.
inline std::vector<QVEntity*> FindGuards(const QVScene& inScene)
{
    std::vector<QVEntity*> guards;
    for (QVEntity* entity : inScene.GetAllEntities())
    {
        const std::string name = entity->GetScript().GetString("FullName", "").c_str();
        if (name == "XenoSentinel" || name == "XenoDrone")
            guards.push_back(entity);
    }
    return guards;
}
