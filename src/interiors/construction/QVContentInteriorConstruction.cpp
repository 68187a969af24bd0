/*
 * Connects the general interior interface, which knows a map only as a QVRefObject, to the
 * interior constructor by casting each map back to QVInteriorMap.
 */
#include "interiors/construction/QVContentInteriorConstruction.h"

#include "entities/QVObject.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"

QVSmartReference<QVRefObject> QVContentInteriorConstruction::CreateInteriorMap()
{
    return QVSmartReference<QVRefObject>(new QVInteriorMap(mrContent));
}

QVSmartReference<QVObject> QVContentInteriorConstruction::BuildInteriorPhysics(QVRefObject& ioMap)
{
    auto* map = dynamic_cast<QVInteriorMap*>(&ioMap);
    if (!map)
    {
        QV_REPORT_ERROR("Interior physics asked of something that is not an interior map");
        return nullptr;
    }
    return mConstructor.ConstructInteriorPhysics(*map);
}

QVSmartReference<QVObject> QVContentInteriorConstruction::BuildRoomGeometry(QVRefObject& ioMap, int32_t inRoomSeed)
{
    // A failed cast arrives as null, for which ConstructRoomID returns an empty reference without
    // a report.
    return mConstructor.ConstructRoomID(dynamic_cast<QVInteriorMap*>(&ioMap), inRoomSeed);
}
