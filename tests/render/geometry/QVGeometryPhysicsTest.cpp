#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsConvexShape.h"
#include "entities/physics/shapes/QVPhysicsMeshShape.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"

#include <gtest/gtest.h>

// The physics variants of a model: each geometry node becomes a body with a shape of its
// vertices, a ragdoll pose node, and the children follow at their own scale.
TEST(QVGeometryPhysics, VariantsAreBodiesWithShapesOfTheVertices)
{
    QVSmartReference<QVGeometry> root = QVCreateBoxGeometry(2, 2, 2);
    root->SetName("Hull");
    root->SetGeometryScale(1, 3, 1);
    root->SetTranslate(0, 0, 5);
    QVSmartReference<QVGeometry> child = QVCreateBoxGeometry(2, 2, 2);
    child->SetName("Turret");
    child->SetParent(root.Get());
    const QVAABB& data = root->GetSharedData()->GetBox();

    const QVSmartReference<QVObject> mesh = root->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(2, 2, 2));
    ASSERT_TRUE(mesh);
    QVPhysicsBody* body = mesh->AsPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetName(), "Hull");
    EXPECT_EQ(body->GetLocalTranslate(), QVPreciseVector(0.0, 0.0, 5.0));
    ASSERT_NE(body->GetShape(), nullptr);
    QVPhysicsMeshShape* shape = body->GetShape()->AsMeshShape();
    ASSERT_NE(shape, nullptr);
    // The geometry's own scale times the variant's.
    EXPECT_FLOAT_EQ(shape->GetBox().mMax.y, data.mMax.y * 3.0f * 2.0f);
    EXPECT_FLOAT_EQ(shape->GetBox().mMax.x, data.mMax.x * 2.0f);
    EXPECT_EQ(shape->GetTriangleCount(), root->GetIndices()->GetCount() / 3);
    ASSERT_EQ(body->GetChildCount(), 1);
    QVPhysicsBody* turret = body->GetChild(0)->AsPhysicsBody();
    ASSERT_NE(turret, nullptr);
    EXPECT_FLOAT_EQ(turret->GetShape()->AsMeshShape()->GetBox().mMax.x, data.mMax.x) << "children at their own scale";

    // A copy of the variant (what the model cache hands out) shares the shapes.
    const QVSmartReference<QVObject> copy = mesh->Clone();
    EXPECT_EQ(copy->AsPhysicsBody()->GetShape(), body->GetShape());
    EXPECT_EQ(copy->GetChild(0)->AsPhysicsBody()->GetShape(), turret->GetShape());

    const QVSmartReference<QVObject> convex = root->ClonePhysics(QV_CLONE_PHYSICS_CONVEX, QVVector(1, 1, 1));
    ASSERT_TRUE(convex && convex->AsPhysicsBody());
    QVPhysicsConvexShape* hull = convex->AsPhysicsBody()->GetShape()->AsConvexShape();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetPointCount(), root->GetVertices()->GetCount());

    const QVSmartReference<QVObject> ragdoll = root->ClonePhysics(QV_CLONE_PHYSICS_RAGDOLL, QVVector(1, 1, 1));
    ASSERT_TRUE(ragdoll);
    ASSERT_NE(ragdoll->AsPhysicsObject(), nullptr);
    EXPECT_EQ(ragdoll->AsPhysicsBody(), nullptr);
    EXPECT_TRUE(ragdoll->AsPhysicsObject()->GetSendTransform()) << "a ragdoll part sends its pose";
}
