/*
 * Checks that the content manager's terrain geometries can be made on another thread and are
 * reused without their old state. QVRenderContentOps::Install() comes first in both tests, since
 * it lets the manager make render geometries. Each test then takes one, fills it, returns it,
 * drops its own reference and takes again, expecting the same object back in its empty state.
 */
#include "content/manager/QVContentManager.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/materials/QVMaterial.h"

#include <gtest/gtest.h>

#include <thread>

// The render side makes the content manager's pooled terrain geometries: taken on another
// thread (as the generation thread does), filled, returned, and taken again empty.
TEST(QVRenderTerrainGeometry, PooledGeometriesAreMadeOnAnyThreadAndComeBackEmpty)
{
    QVRenderContentOps::Install();
    QVContentManager& manager = QVContentManager::Get();
    const int32_t pooled = manager.GetPooledTerrainGeometryCount();

    QVSmartReference<QVRefObject> taken;
    std::thread generation([&] {
        taken = manager.TakeTerrainGeometry();
        QVGeometry* geometry = dynamic_cast<QVGeometry*>(taken.Get());
        // A failed ASSERT leaves only this lambda, not the test, so the result is checked again
        // after the join.
        ASSERT_NE(geometry, nullptr);
        QVMakeBoxGeometry(*geometry, 1.0f, 1.0f, 1.0f);
        geometry->SetMaterial(new QVMaterial());
        const QVSmartReference<QVGeometry> part(new QVGeometry());
        part->SetParent(geometry);
    });
    // The thread writes to the captured reference, so it must have finished before the main thread
    // reads it.
    generation.join();
    ASSERT_NE(taken.Get(), nullptr);
    ASSERT_NE(static_cast<QVGeometry*>(taken.Get())->GetIndices(), nullptr);
    // A box has 6 faces of 2 triangles with 3 indices each: 36.
    ASSERT_EQ(static_cast<QVGeometry*>(taken.Get())->GetIndices()->GetCount(), 36);

    // Kept only to compare addresses; a raw pointer holds no reference.
    QVRefObject* const same = taken.Get();
    manager.ReturnTerrainGeometry(taken.Get());
    taken = nullptr;
    EXPECT_EQ(manager.GetPooledTerrainGeometryCount(), pooled + 1);

    const QVSmartReference<QVRefObject> again = manager.TakeTerrainGeometry();
    ASSERT_EQ(again.Get(), same) << "the pooled geometry is used again";
    QVGeometry* geometry = static_cast<QVGeometry*>(again.Get());
    // These three match what the thread put in: the box mesh, the material and the child part.
    EXPECT_EQ(geometry->GetSharedData(), nullptr);
    EXPECT_EQ(geometry->GetMaterial(), nullptr);
    EXPECT_EQ(geometry->GetChildCount(), 0);
}

// The pool makes terrain geometries; one taken again has forgotten its face and corners.
TEST(QVRenderTerrainGeometry, PooledTerrainGeometriesForgetFaceAndCorners)
{
    QVRenderContentOps::Install();
    QVContentManager& manager = QVContentManager::Get();
    QVSmartReference<QVRefObject> taken = manager.TakeTerrainGeometry();
    // The cast gives null if the pool made some other geometry type. The static casts further down
    // rely on this check, as they act on the same object.
    QVTerrainGeometry* terrain = dynamic_cast<QVTerrainGeometry*>(taken.Get());
    ASSERT_NE(terrain, nullptr);
    terrain->SetFace(3);
    terrain->SetCornerPoints(QVPreciseVector(1, 2, 3), QVPreciseVector(4, 5, 6), QVPreciseVector(7, 8, 9),
                             QVPreciseVector(1, 1, 1));
    QVRefObject* const same = taken.Get();
    manager.ReturnTerrainGeometry(taken.Get());
    taken = nullptr;
    const QVSmartReference<QVRefObject> again = manager.TakeTerrainGeometry();
    ASSERT_EQ(again.Get(), same);
    // The face reads 6 after the reset, not the 3 set above, and the first corner's x has gone
    // from 1 back to 0.
    EXPECT_EQ(static_cast<QVTerrainGeometry*>(again.Get())->GetFace(), 6);
    EXPECT_EQ(static_cast<QVTerrainGeometry*>(again.Get())->GetCornerPoint(0).x, 0.0);
}
