#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/planet/QVPlanetEntity.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The script class QVSystemPlanet: the "Engine" of a planet entity, with its terrain queries in
// the planet's frame. Held by plain pointer like every entity. Its script base is QVEntity:
// scripts reach a planet's entity members (GetID, GetLocalVectorTo, ...) but not the
// worldspace's actor list, although the engine's planet is a worldspace (a planet handed out as
// a worldspace still reaches these members through the entity class).

luabind::scope QVBindPlanetClass()
{
    using P = QVPlanetEntity;
    return luabind::class_<P, QVEntity>("QVSystemPlanet")
        .def("GetHeightAtLocalPos", &P::GetHeightAtLocalPos)
        .def("GetSurfacePosition", static_cast<QVPreciseVector (P::*)(const QVEntity&) const>(&P::GetSurfacePosition))
        .def("GetSurfacePosition",
             static_cast<QVPreciseVector (P::*)(const QVPreciseVector&) const>(&P::GetSurfacePosition))
        .def("GetSurfaceDistance", &P::GetSurfaceDistance)
        .def("GetDistanceFromCenter", &P::GetDistanceFromCenter)
        .def("GetSphereCoordinates", &P::GetSphereCoordinates)
        .def("GetGreatCircleDistance", &P::GetGreatCircleDistance);
}
