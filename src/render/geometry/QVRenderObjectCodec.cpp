/*
 * Makes a geometry for the geometry save tag and passes every other tag to the base codec.
 */
#include "render/geometry/QVRenderObjectCodec.h"

#include "render/geometry/QVGeometry.h"

QVSmartReference<QVObject> QVRenderObjectCodec::CreateObject(QVEnum inSaveTag)
{
    if (inSaveTag == QV_SAVE_TAG_GEOMETRY)
        return QVSmartReference<QVObject>(new QVGeometry());
    return QVObjectCodec::CreateObject(inSaveTag);
}

QVRenderObjectCodec& QVRenderObjectCodec::Get()
{
    // Built on the first call.
    static QVRenderObjectCodec sCodec;
    return sCodec;
}
