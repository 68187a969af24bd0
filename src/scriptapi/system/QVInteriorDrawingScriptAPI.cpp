#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/QVObject.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "interiors/drawing/QVInteriorDrawing.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The script class QVInteriorDrawing: the build-mode editor of an interior map. A script makes
// one with QVInteriorDrawing(), binds it to a map with Init and forwards the player's clicks to
// it. The script holds the drawing by counted reference and the drawing holds its map the same
// way, so no later edit of the map or of the script's variables leaves either dangling. The
// interiors service of the script's gameplay context makes it, and its displays go to that
// context's render context.

namespace
{
// The room seed of ConstructRoomMapDisplay has no script class: a script call finds no
// matching overload (the member serves ConstructMapDisplay).
struct QVSeed
{
    int32_t mValue = 0;
};

// A new drawing from the interiors of the script's gameplay context; its displays go to the
// render context that context was given, as the System functions' messages do. Nil outside a
// gameplay context or when the interiors make none.
luabind::object NewDrawing(lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    const QVSmartReference<QVRefObject> made =
        gameplay ? gameplay->GetSubsystems().GetInteriors().CreateInteriorDrawing(gameplay->GetRenderContext())
                 : nullptr;
    const QVSmartReference<QVInteriorDrawing> drawing(dynamic_cast<QVInteriorDrawing*>(made.Get()));
    return drawing ? luabind::object(inState, drawing) : QVScriptNil(inState);
}

// Anything but an interior map unbinds the drawing (as nil does).
void Init(QVInteriorDrawing& ioDrawing, const luabind::object& inMap)
{
    ioDrawing.Init(luabind::object_cast_nothrow<QVInteriorMap*>(inMap).get_value_or(nullptr));
}

void SetColors(QVInteriorDrawing& ioDrawing, const luabind::object& inTable)
{
    ioDrawing.SetColors(QVScriptVar(inTable));
}

void CheckAddDoor(QVInteriorDrawing& ioDrawing, const QVVector& inPosition, const luabind::object& inType)
{
    ioDrawing.CheckAddDoor(inPosition, QVScriptVar(inType));
}

QVObject* ConstructRoomMapDisplay(QVInteriorDrawing&, const QVSeed&, int32_t)
{
    return nullptr;
}
} // namespace

luabind::scope QVBindInteriorDrawingClass()
{
    using D = QVInteriorDrawing;
    return luabind::class_<D, QVSmartReference<D>>("QVInteriorDrawing")
               .def("Init", &Init)
               .def("SetColors", &SetColors)
               .def("AddNewRoomTile", &D::AddNewRoomTile)
               .def("SmearTile", &D::SmearTile)
               .def("DeleteTile", &D::DeleteTile)
               .def("ConstructMapDisplay", &D::ConstructMapDisplay)
               .def("ConstructDoorDisplay", &D::ConstructDoorDisplay)
               .def("ConstructRoomMapDisplay", &ConstructRoomMapDisplay)
               .def("ConstructMapGridDisplay", &D::ConstructMapGridDisplay)
               .def("ConstructMapCurrentWallDisplay", &D::ConstructMapCurrentWallDisplay)
               .def("ConstructGeneratorDisplayID", &D::ConstructGeneratorDisplayID)
               .def("IsOnGridPos", &D::IsOnGridPos)
               .def("GetWorldPosSnappedToGrid", &D::GetWorldPosSnappedToGrid)
               .def("CheckStartDrawnWallOrBeginRoom", &D::CheckStartDrawnWallOrBeginRoom)
               .def("CheckAddDrawnWall", &D::CheckAddDrawnWall)
               .def("CheckAddDoor", &CheckAddDoor)
               .def("CheckEraseDrawnWall", &D::CheckEraseDrawnWall)
               .def("CheckAddDrawnRoomVertex", &D::CheckAddDrawnRoomVertex)
               .def("CheckCompleteDrawnRoom", &D::CheckCompleteDrawnRoom)
               .def("IsDrawingRoom", &D::IsDrawingRoom)
               .def("SetDefaultTileset", &D::SetDefaultTileset)
               .def("SetDefaultFloorOption", &D::SetDefaultFloorOption)
               .def("SetCurrentRoom", &D::SetCurrentRoom)
               .def("SetHoverRoom", &D::SetHoverRoom)
               .def("GetLastCompletedRoomID", &D::GetLastCompletedRoomID)
               .def("DeleteCurrentRoom", &D::DeleteCurrentRoom)
               .def("SetDrawingWallsMode", &D::SetDrawingWallsMode),
           luabind::def("QVInteriorDrawing", &NewDrawing);
}
