#include "scriptapi/core/QVScriptAPIParts.h"

#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The script class QVSystemInterior: the "Engine" of an interior entity. Registered as a
// subclass of QVSystemWorldspace, so an interior handed to scripts as an entity arrives as an
// interior; its map is the processed one (GetInteriorMap is the entity's own call).

namespace
{
// The processed map as the script class QVInteriorMap (a counted reference), so that scripts can
// call its methods; nil without a map.
QVSmartReference<QVInteriorMap> GetInteriorMapProcessed(QVInteriorEntity& ioInterior)
{
    return QVSmartReference<QVInteriorMap>(ioInterior.GetProcessedMap());
}

QVScriptVar GetRoom(const QVInteriorEntity& inInterior, int32_t inX, int32_t inY, int32_t inZ)
{
    return inInterior.GetRoomScript(inX, inY, inZ);
}

// The grid coordinate of a position in the interior's frame; the origin without a map.
QVVector GetInteriorGridPosForPosition(const QVInteriorEntity& inInterior, const QVVector& inPosition)
{
    const QVInteriorMap* map = inInterior.GetProcessedMap();
    return map ? map->GetGridPosForPosition(inPosition) : QVVector();
}

QVVector GetGridPos(const QVInteriorEntity& inInterior, const QVEntity* inEntity)
{
    if (!inEntity)
        return QVVector();
    return GetInteriorGridPosForPosition(inInterior, inInterior.GetLocalVectorTo(inEntity, QVVector(0.0f, 0.0f, 0.0f)));
}
} // namespace

luabind::scope QVBindInteriorClass()
{
    using I = QVInteriorEntity;
    return luabind::class_<I, QVWorldspaceEntity>("QVSystemInterior")
        .def("GetInteriorMapProcessed", &GetInteriorMapProcessed)
        .def("SetLightOverride", &I::SetLightOverride)
        .def("GetRoom", &GetRoom)
        .def("SetAllowInteriorRenderMode", &I::SetAllowInteriorRenderMode)
        .def("GetAllowInteriorRenderMode", &I::GetAllowInteriorRenderMode)
        .def("SetExteriorDoorsClosed", &I::SetAllowInteriorRenderMode)
        .def("GetExteriorDoorsClosed", &I::GetAllowInteriorRenderMode)
        .def("GetGridPos", &GetGridPos)
        .def("GetGridPosForPosition", &GetInteriorGridPosForPosition);
}
