#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

// What the content manager asks of the scene-graph objects it stores (tileset pieces, later
// models), whose classes live in the libraries above it. The manager holds such objects as
// counted QVRefObjects and reaches their operations through this interface; the entities and
// render side install the real one before the contexts start (QVContentManager::SetObjectOps)
// and tests install a fake.
//
// Every operation may be called on any context thread.
class QVContentObjectOps
{
public:
    virtual ~QVContentObjectOps() = default;
    // A deep copy of an object tree (the tree's own Clone), without a parent.
    virtual QVSmartReference<QVRefObject> CloneObject(QVRefObject* inObject) = 0;
    // Readies a tree for drawing without touching its materials: its geometry gets its vertex
    // and index buffers, created from any thread as the GPU layer allows.
    virtual void PrepareObject(QVRefObject* inObject) = 0;
};
