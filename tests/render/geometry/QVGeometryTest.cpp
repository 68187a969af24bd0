/*
 * Covers what geometry does with its mesh data: copies share it, AddGeometry appends to it, and
 * mirroring replaces it with new data. Clone hands out the same shared data pointer, so the
 * mirroring test compares the copy with its source to show that the source keeps its vertices.
 * Bounds are read after UpdateTransformsAndBounds, which places the data's sphere in the world.
 */
#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVMirrorObject.h"

#include <gtest/gtest.h>

TEST(QVGeometry, CopiesShareDataAndAddGeometryOffsetsIndices)
{
    // A baseline, so data that is already alive does not matter. The box and its copy together may
    // add just one.
    const int32_t liveData = QVGeometerySharedData::GetLiveCount();
    QVSmartReference<QVGeometry> master = QVCreateBoxGeometry(1, 1, 1);
    master->SetGeometryScale(1, 3, 2);
    QVSmartReference<QVObject> copy = master->Clone();
    EXPECT_EQ(copy->AsGeometry()->GetSharedData(), master->GetSharedData());
    EXPECT_EQ(copy->AsGeometry()->GetDataID(), master->GetDataID());
    EXPECT_EQ(copy->AsGeometry()->GetGeometryScale(), QVVector(1, 3, 2));
    EXPECT_EQ(QVGeometerySharedData::GetLiveCount(), liveData + 1);

    QVSmartReference<QVMaterial> material(new QVMaterial());
    QVGeometry room;
    QVArray<QVVertex> quad(4);
    for (int i = 0; i < 4; ++i)
        quad.Add(QVVertex(QVVector(static_cast<float>(i), 0, 0), QVVector(0, 1, 0), 0, 0));
    QVArray<int32_t> indices(6);
    for (int32_t index : {0, 1, 2, 1, 3, 2})
        indices.Add(index);
    room.AddGeometry(quad, indices, material.Get());
    // The null material leaves the first one in place. The second quad's indices are moved by the
    // 4 vertices already there, so its first index 0 becomes 4 and its last index 2 becomes 6.
    room.AddGeometry(quad, indices, nullptr);
    EXPECT_EQ(room.GetMaterial(), material.Get());
    ASSERT_EQ(room.GetVertices()->GetCount(), 8);
    ASSERT_EQ(room.GetIndices()->GetCount(), 12);
    EXPECT_EQ((*room.GetIndices())[6], 4);
    EXPECT_EQ((*room.GetIndices())[11], 6);
    // The quad's vertices stand at x = 0, 1, 2 and 3, so the box ends at 3.
    EXPECT_EQ(room.GetSharedData()->GetBox().mMax.x, 3.0f);

    // The world sphere is the data's, placed and widened by the largest geometry scale.
    master->SetTranslate(10, 0, 0);
    master->UpdateTransformsAndBounds();
    EXPECT_EQ(master->GetBounds().mCenter.x, 10.0);
    EXPECT_NEAR(master->GetBounds().mRadius, master->GetSharedData()->GetSphere().mRadius * 3.0, 1e-6);

    QVReportRecorder reports;
    EXPECT_FALSE(master->ClonePhysics(QVEnum("QV_CLONE_SOMETHING"), QVVector(1, 1, 1)));
    EXPECT_TRUE(reports.Contains("ClonePhysics unrecognized enum type: QV_CLONE_SOMETHING"));
    EXPECT_TRUE(master->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1, 1, 1)));
    QVGeometry empty;
    // Geometry without a mesh yields no physics variant, where the box above gives one for the
    // same type.
    EXPECT_FALSE(empty.ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1, 1, 1)));
}

TEST(QVGeometry, MirroringMakesNewDataAndKeepsTheOriginal)
{
    QVSmartReference<QVGeometry> root(new QVGeometry());
    QVMakeQuadGeometry(*root, 2, 3);
    QVSmartReference<QVMaterial> material(new QVMaterial());
    root->SetMaterial(material.Get());
    QVSmartReference<QVGeometry> child(new QVGeometry());
    QVMakeQuadGeometry(*child, 1, 1);
    child->SetTranslate(4, 5, 6);
    child->SetParent(root.Get());
    root->SetTranslate(1, 2, 3);

    QVSmartReference<QVObject> copy = root->Clone();
    // Axis 0 negates x through the whole tree: the vertex (2, 3, 0) becomes (-2, 3, 0), the root's
    // x goes from 1 to -1 and the child's from 4 to -4, while the child's y stays 5.
    QVMirrorObject(*copy, 0);
    QVGeometry* mirrored = copy->AsGeometry();
    EXPECT_NE(mirrored->GetSharedData(), root->GetSharedData());
    EXPECT_EQ(mirrored->GetMaterial(), material.Get());
    EXPECT_EQ((*mirrored->GetVertices())[3].mPosition, QVVector(-2, 3, 0));
    EXPECT_EQ((*root->GetVertices())[3].mPosition, QVVector(2, 3, 0)) << "the shared original is untouched";
    // Triangles are reversed: (0, 1, 2) becomes (2, 1, 0).
    EXPECT_EQ((*mirrored->GetIndices())[0], 2);
    EXPECT_EQ((*mirrored->GetIndices())[2], 0);
    EXPECT_EQ(copy->GetLocalTranslate().x, -1.0);
    EXPECT_EQ(copy->GetChild(0)->GetLocalTranslate().x, -4.0);
    EXPECT_EQ(copy->GetChild(0)->GetLocalTranslate().y, 5.0);

    QVSmartReference<QVObject> other = root->Clone();
    // Axis 1 negates y instead, so the same vertex becomes (2, -3, 0) and the root's y goes from 2
    // to -2.
    QVMirrorObject(*other, 1);
    EXPECT_EQ((*other->AsGeometry()->GetVertices())[3].mPosition, QVVector(2, -3, 0));
    EXPECT_EQ(other->GetLocalTranslate().y, -2.0);
}
