#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/QVContactPoint.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The script class QVSystemContactPoint: one contact of a collision or a sensing, read-only. A
// script holds its own copy when the engine hands one out by value, so later contacts never
// change what the script read. Writing a property raises the binding's error.

namespace
{
// The position narrowed to floats, as every vector scripts read.
QVVector GetPosition(const QVContactPoint& inPoint)
{
    return QVVector(inPoint.mPosition);
}

QVVector GetNormal(const QVContactPoint& inPoint)
{
    return inPoint.mNormal;
}

float GetDistance(const QVContactPoint& inPoint)
{
    return inPoint.mDistance;
}
} // namespace

luabind::scope QVBindContactPointClass()
{
    return luabind::class_<QVContactPoint>("QVSystemContactPoint")
        .property("Position", &GetPosition)
        .property("Normal", &GetNormal)
        .property("Distance", &GetDistance);
}
