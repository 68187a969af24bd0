#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>

class QVTerrainGeometryFactory;

// The content manager's pool of terrain geometries, used as a stack behind the terrain-geometry
// lock: the generation thread takes geometries, the render thread gives them back. The factory
// resets and makes geometries outside the lock.
class QVTerrainGeometryPool
{
public:
    QVTerrainGeometryPool() = default;
    QVTerrainGeometryPool(const QVTerrainGeometryPool&) = delete;
    QVTerrainGeometryPool& operator=(const QVTerrainGeometryPool&) = delete;

    // Makes and resets the geometries (installed before the contexts start; not owned).
    void SetFactory(QVTerrainGeometryFactory* inFactory) { mpFactory = inFactory; }

    // The last pooled geometry, reset, or a new one when the pool is empty; null (reported)
    // without a factory.
    QVSmartReference<QVRefObject> TakeTerrainGeometry();
    void ReturnTerrainGeometry(QVRefObject* inGeometry);
    int32_t GetPooledTerrainGeometryCount() const;

    // Releases every pooled geometry; the array keeps its storage.
    void Clear();

private:
    QVTerrainGeometryFactory* mpFactory = nullptr;
    mutable QVMutex mTerrainGeometryLock;
    QVArray<QVSmartReference<QVRefObject>> mTerrainGeometryPool{1};
};
