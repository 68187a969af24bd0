// Model physics variants are built on context threads and copied by any of them; the copies
// share one immutable shape and join worlds on the gameplay thread.
#include "entities/physics/QVPhysicsTestPlanet.h"

#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "entities/physics/shapes/QVPhysicsMeshShape.h"
#include "platform/physics/QVKitTestData.h"

#include <thread>
#include <vector>

namespace
{
// A flat 20 x 20 floor of two triangles at z = 0.
QVSmartReference<QVPhysicsBody> MakeFloorVariant()
{
    QVPhysicsGeometry geometry;
    geometry.mName = "Floor";
    geometry.mpVertices = QV_KIT_TEST_FLOOR_VERTICES;
    geometry.mVertexCount = 4;
    geometry.mVertexStride = 3 * sizeof(float);
    geometry.mpIndices = QV_KIT_TEST_FLOOR_INDICES;
    geometry.mIndexCount = 6;
    geometry.mHasData = true;
    geometry.mBounds.FromVertices(QV_KIT_TEST_FLOOR_VERTICES, 4, 3 * sizeof(float));
    QVSmartReference<QVPhysicsMeshShape> shape(new QVPhysicsMeshShape());
    shape->BuildFromGeometry(&geometry, QVVector(1, 1, 1));
    QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
    body->SetShape(shape.Get());
    return body;
}

using QVPhysicsShapeThreads = QVPhysicsBodyFixture;
} // namespace

TEST_F(QVPhysicsShapeThreads, VariantsBuiltAndCopiedOnOtherThreadsShareOneShape)
{
    QVSmartReference<QVPhysicsBody> variant;
    std::thread builder([&variant] { variant = MakeFloorVariant(); });
    builder.join();
    ASSERT_TRUE(variant);

    // Two threads copy the variant at once, as two contexts asking the model cache would.
    std::vector<QVSmartReference<QVObject>> copies[2];
    std::thread copiers[2];
    for (int t = 0; t < 2; ++t)
        copiers[t] = std::thread([&variant, &copies, t] {
            for (int i = 0; i < 200; ++i)
                copies[t].push_back(variant->Clone());
        });
    for (std::thread& copier : copiers)
        copier.join();
    for (const auto& list : copies)
        for (const QVSmartReference<QVObject>& copy : list)
            ASSERT_EQ(copy->AsPhysicsBody()->GetShape(), variant->GetShape());
    EXPECT_EQ(variant->GetShape()->GetRefCount(), 401);
    copies[1].clear();

    // A copy becomes the floor of an interior; a box dropped on it rests there.
    TestPlanet& interior = MakePlanet(TestPlanet::Kind::Interior);
    QVSmartReference<QVEntity> floorEntity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 0.0));
    copies[0][7]->SetParent(floorEntity.Get());
    QVSmartReference<QVEntity> entity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 2.0));
    QVSmartReference<QVPhysicsBody> box = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    for (int i = 0; i < 240; ++i)
        StepOnce(*interior.mpWorld);
    EXPECT_NEAR(box->GetKitBody()->GetPosition().z, 0.5f, 0.06f);
}
