#pragma once

#include "entities/QVObjectCodec.h"

// The object codec of the render side: adds geometry ("GEOMETRY") to the plain nodes of the
// default codec, so model files load their meshes. The game's codec hands the tags it does not
// know to this one. Install it (QVObjectCodec::Install) before any thread loads.
class QVRenderObjectCodec : public QVObjectCodec
{
public:
    QVSmartReference<QVObject> CreateObject(QVEnum inSaveTag) override;

    // The process's instance.
    static QVRenderObjectCodec& Get();
};
