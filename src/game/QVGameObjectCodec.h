#pragma once

#include "render/geometry/QVRenderObjectCodec.h"

// The game's object codec: the entity kinds ("ENTITY") on top of the render side's nodes and
// geometry. Install it after the render side's content operations (which install the render
// codec), before any context loads. Stateless.
class QVGameObjectCodec : public QVRenderObjectCodec
{
public:
    // A new, not yet decoded object of the tag; tags it does not know go to the render codec.
    QVSmartReference<QVObject> CreateObject(QVEnum inSaveTag) override;

    // Installs the process's instance as the object codec.
    static void Install();
    static QVGameObjectCodec& Get();
};
