#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

// Makes and resets the terrain geometries of the content manager's pool. The geometry class
// and its GPU data belong to the render side, which installs the real factory
// (QVContentManager::SetTerrainGeometryFactory); tests install a fake.
//
// Both operations are called on the generation thread (terrain nodes take geometries while
// they build meshes) without any content manager lock held, so they must be safe there.
class QVTerrainGeometryFactory
{
public:
    virtual ~QVTerrainGeometryFactory() = default;
    // A new, empty terrain geometry.
    virtual QVSmartReference<QVRefObject> CreateTerrainGeometry() = 0;
    // Empties a pooled geometry for its next use: its sub-geometries and shared vertex and
    // index data released, its material released and cleared. Its memory may stay reserved.
    virtual void ResetTerrainGeometry(QVRefObject* ioGeometry) = 0;
};
