#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The script class QVSystemWorldspace: the "Engine" of a worldspace entity (planets, anchors,
// interiors and plain worldspaces). Held by plain pointer like every entity.

luabind::scope QVBindWorldspaceClass()
{
    using W = QVWorldspaceEntity;
    return luabind::class_<W, QVEntity>("QVSystemWorldspace")
        .def("GetActorCount", &W::GetActorCount)
        .def("GetActorAtIndex", &W::GetActorAtIndex);
}
