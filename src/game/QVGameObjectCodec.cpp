/*
 * Turns a save tag into a new, default-constructed object of the matching class, still to be
 * decoded by the caller. CreateObject compares the tag with the entity tags one by one, passes two
 * render tags on to the base codec and ends in null for whatever is left. Install registers the
 * single instance that Get holds.
 */
#include "game/QVGameObjectCodec.h"

#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVProjectile.h"
#include "entities/entity/QVRoomEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/planet/QVPlanetEntity.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "planets/QVAsteroidBelt.h"
#include "planets/QVAsteroidBucket.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"

QVSmartReference<QVObject> QVGameObjectCodec::CreateObject(QVEnum inSaveTag)
{
    // The first match wins, so no two classes may share a tag: the later one would come back as an
    // object of the earlier class.
    if (inSaveTag == QV_SAVE_TAG_ENTITY)
        return QVSmartReference<QVObject>(new QVEntity());
    if (inSaveTag == QV_SAVE_TAG_ACTOR)
        return QVSmartReference<QVObject>(new QVActor());
    if (inSaveTag == QV_SAVE_TAG_CHARACTER)
        return QVSmartReference<QVObject>(new QVCharacterActor());
    if (inSaveTag == QVAnchorObject::GetAnchorSaveTag())
        return QVSmartReference<QVObject>(new QVAnchorObject());
    if (inSaveTag == QVProjectile::GetProjectileSaveTag())
        return QVSmartReference<QVObject>(new QVProjectile());
    if (inSaveTag == QVPlanetEntity::GetPlanetSaveTag())
        return QVSmartReference<QVObject>(new QVPlanetEntity());
    if (inSaveTag == QVAsteroidBelt::GetBeltSaveTag())
        return QVSmartReference<QVObject>(new QVAsteroidBelt());
    if (inSaveTag == QVAsteroidBucket::GetBucketSaveTag())
        return QVSmartReference<QVObject>(new QVAsteroidBucket());
    if (inSaveTag == QVDoorEntity::GetDoorSaveTag())
        return QVSmartReference<QVObject>(new QVDoorEntity());
    if (inSaveTag == QVRoomEntity::GetRoomSaveTag())
        return QVSmartReference<QVObject>(new QVRoomEntity());
    if (inSaveTag == QVInteriorEntity::GetInteriorSaveTag())
        return QVSmartReference<QVObject>(new QVInteriorEntity());
    if (inSaveTag == QV_SAVE_TAG_VEHICLE)
        return QVSmartReference<QVObject>(new QVVehicleActor());
    // An object that is not saved left its tag and nothing else: nothing to make, no report.
    if (inSaveTag == QV_DO_NOT_SAVE)
        return nullptr;
    // Only these two tags reach the base codec; a further tag it learns to handle must be added
    // here too, or it ends in the report below.
    if (inSaveTag == QV_SAVE_TAG_3DOBJECT || inSaveTag == QV_SAVE_TAG_GEOMETRY)
        return QVRenderObjectCodec::CreateObject(inSaveTag);
    // Null comes back here as for an unsaved object, but only this case leaves a report.
    QV_REPORT_ERROR(QVString("QVCreateEntity: Not recognizing object type: ") + inSaveTag.GetString());
    return nullptr;
}

void QVGameObjectCodec::Install()
{
    QVObjectCodec::Install(&Get());
}

QVGameObjectCodec& QVGameObjectCodec::Get()
{
    // Built on the first call and kept until the process exits, so the pointer given to Install
    // stays valid while contexts load.
    static QVGameObjectCodec sCodec;
    return sCodec;
}
