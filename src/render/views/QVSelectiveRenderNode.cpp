/*
 * Filters by asking the light itself; the inInRoom argument is only handed on and has no say.
 */
#include "render/views/QVSelectiveRenderNode.h"

#include "render/lights/QVLight.h"

void QVSelectiveRenderNode::AddLight(QVLight* inLight, bool inInRoom)
{
    if (inLight && (!inLight->IsInRoom() || inLight->IsCrossWorldspace()))
        QVObject::AddLight(inLight, inInRoom);
}
