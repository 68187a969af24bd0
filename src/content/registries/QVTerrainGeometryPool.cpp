/*
 * Keeps returned terrain geometries in a last-in, first-out array and hands them out again,
 * turning to the installed factory for a new one when the array is empty. The lock guards only the
 * array. A geometry is reset after it has left the array, so no other thread can take it
 * meanwhile.
 */
#include "content/registries/QVTerrainGeometryPool.h"

#include "content/registries/QVTerrainGeometryFactory.h"
#include "runtime/core/QVErrorReporter.h"

QVSmartReference<QVRefObject> QVTerrainGeometryPool::TakeTerrainGeometry()
{
    if (!mpFactory)
    {
        QV_REPORT_ERROR("QVContentManager::TakeTerrainGeometry() has no terrain geometry factory");
        return nullptr;
    }
    QVSmartReference<QVRefObject> geometry;
    {
        QVScopedLock lock(mTerrainGeometryLock);
        if (!mTerrainGeometryPool.IsEmpty())
            geometry = mTerrainGeometryPool.Pop();
    }
    // Reset and creation run without the lock: they release and make GPU data, and the render
    // thread returning geometries must not wait for that.
    if (geometry)
        mpFactory->ResetTerrainGeometry(geometry.Get());
    else
        geometry = mpFactory->CreateTerrainGeometry();
    return geometry;
}

void QVTerrainGeometryPool::ReturnTerrainGeometry(QVRefObject* inGeometry)
{
    if (!inGeometry)
        return;
    QVScopedLock lock(mTerrainGeometryLock);
    // The smart reference keeps the geometry alive while it waits; its old contents stay until the
    // next take resets it.
    mTerrainGeometryPool.Add(QVSmartReference<QVRefObject>(inGeometry));
}

int32_t QVTerrainGeometryPool::GetPooledTerrainGeometryCount() const
{
    QVScopedLock lock(mTerrainGeometryLock);
    return mTerrainGeometryPool.GetCount();
}

void QVTerrainGeometryPool::Clear()
{
    QVScopedLock lock(mTerrainGeometryLock);
    mTerrainGeometryPool.RemoveAll();
}
