#include "game/QVGameObjectCodec.h"

#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVEntity.h"
#include "game/planet/QVPlanetEntity.h"

QVSmartReference<QVObject> QVGameObjectCodec::CreateObject(QVEnum inSaveTag)
{
    if (inSaveTag == QV_SAVE_TAG_ENTITY)
        return QVSmartReference<QVObject>(new QVEntity());
    if (inSaveTag == QVAnchorObject::GetAnchorSaveTag())
        return QVSmartReference<QVObject>(new QVAnchorObject());
    if (inSaveTag == QVPlanetEntity::GetPlanetSaveTag())
        return QVSmartReference<QVObject>(new QVPlanetEntity());
    return QVRenderObjectCodec::CreateObject(inSaveTag);
}

void QVGameObjectCodec::Install()
{
    QVObjectCodec::Install(&Get());
}

QVGameObjectCodec& QVGameObjectCodec::Get()
{
    static QVGameObjectCodec sCodec;
    return sCodec;
}
