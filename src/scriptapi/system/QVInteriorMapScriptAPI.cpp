#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/host/QVInteriorConstruction.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

#include <string>

// The script class QVInteriorMap: an interior map a script builds (held by counted reference)
// or one it is handed. QVInteriorMap() has the interiors of the script's gameplay context make an
// empty map (on the content manager they hold) and QVInteriorMap(map) makes a copy; Initialize fills a map from a finished generator and Process
// derives its grid, doors and outlines from its rooms.

namespace
{
// Nil outside a gameplay context or when the interiors make none.
luabind::object NewMap(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    const QVSmartReference<QVRefObject> made =
        gameplay ? gameplay->GetSubsystems().GetInteriors().GetInteriorConstruction().CreateInteriorMap() : nullptr;
    const QVSmartReference<QVInteriorMap> map(dynamic_cast<QVInteriorMap*>(made.Get()));
    return map ? luabind::object(inState, map) : QVScriptNil(inState);
}

QVSmartReference<QVInteriorMap> CopyMap(const QVInteriorMap& inMap)
{
    return QVSmartReference<QVInteriorMap>(new QVInteriorMap(inMap));
}

// The room's tileset name of the cell ("" when it lists none); nil when no room has the seed.
luabind::object GetRoomTilesetAtPos(lua_State* inState, const QVInteriorMap& inMap, int32_t inSeed,
                                    const QVVector& inPosition)
{
    QVEnum tileset;
    if (!inMap.GetRoomTilesetAtPos(inSeed, inPosition, tileset))
        return QVScriptNil(inState);
    return luabind::object(inState, std::string(tileset.GetString().c_str()));
}

QVVector GetGridPosForPosition(const QVInteriorMap& inMap, const QVVector& inPosition)
{
    return inMap.GetGridPosForPosition(inPosition);
}

int32_t GetRoomCount(const QVInteriorMap& inMap)
{
    return inMap.GetRooms().GetCount();
}

// Draws from the calling context's generator; without one, no room qualifies.
QVVector GetRandomOpenGridPos(const QVInteriorMap& inMap, int32_t inType)
{
    QVContext* context = QVContextBlock::GetForThread().mpCurrent;
    QVRandom* random = context ? context->GetRandom() : nullptr;
    if (!random)
    {
        QVRandom fallback;
        return inMap.GetRandomOpenGridPos(inType, fallback);
    }
    return inMap.GetRandomOpenGridPos(inType, *random);
}
} // namespace

luabind::scope QVBindInteriorMapClass()
{
    using M = QVInteriorMap;
    // The class's global is then taken by the two constructor functions: a new map comes from
    // the interiors, which hold the content manager a script cannot hand it.
    return luabind::class_<M, QVSmartReference<M>>("QVInteriorMap")
               .def("Initialize", &M::Initialize)
               .def("Process", &M::Process)
               .def("SetCoordData", &M::SetCoordData)
               .def("ToggleFloor", &M::ToggleFloor)
               .def("GetRoomTilesetAtPos", &GetRoomTilesetAtPos)
               .def("GetRoomFloorAtPos", &M::GetRoomFloorAtPos)
               .def("GetGridSize", &M::GetGridSize)
               .def("GetGridExtents", &M::GetGridExtents)
               .def("GetDefaultPlayerOrientation", &M::GetDefaultPlayerOrientation)
               .def("AddEntity", &M::AddEntity)
               .def("MoveEntity", &M::MoveEntity)
               .def("GetEntityID", &M::GetEntityID)
               .def("RemoveEntity", &M::RemoveEntity)
               .def("GetObjectCount", &M::GetObjectCount)
               .def("CreateNewObject", &M::CreateNewObject)
               .def("CreateNewObjectForFloor", &M::CreateNewObjectForFloor)
               .def("GetRoomCount", &GetRoomCount)
               .def("IsRoomIDEntrance", &M::IsRoomIDEntrance)
               .def("GetRoomIDAtPos", &M::GetRoomIDAtGridPos)
               .def("SetDisableCeiling", &M::SetDisableCeiling)
               .def("ClearMap", &M::ClearMap)
               .def("IsValidFireCoord", &M::IsValidFireCoord)
               .def("GetDefaultFloor", &M::GetDefaultFloor)
               .def("GetFloorMax", &QVInteriorMap::GetFloorMax)
               .def("GetFloorMin", &QVInteriorMap::GetFloorMin)
               .def("GetGridPosForPosition", &GetGridPosForPosition)
               .def("GetRandomOpenGridPos", &GetRandomOpenGridPos)
               .def("GetOriginPos", &M::GetOriginOffset)
               .def("GetOriginGridPos", &M::GetOriginVector),
           luabind::def("QVInteriorMap", &NewMap), luabind::def("QVInteriorMap", &CopyMap);
}
