#pragma once

#include "entities/QVObject.h"

// A grouping node that lets only outside lights through to its children: lights of rooms stop
// here unless they cross worldspaces. The scene view roots its non-anchor views in one, and the
// planet view its features. Render thread only.
class QVSelectiveRenderNode : public QVObject
{
public:
    QVSelectiveRenderNode() = default;
    ~QVSelectiveRenderNode() override = default;

    // To the children when the light is in no room or crosses worldspaces.
    void AddLight(QVLight* inLight, bool inInRoom) override;
};
