/*
 * Checks the mesh builders for quads, boxes, spheres and cylinders. A table of cases runs each
 * builder on an empty geometry and compares vertex and index counts, index range and triangle
 * winding; further tests look at exact positions and at building over an existing mesh. The small
 * vector functions serve the winding check and the sphere's radius check.
 */
#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The order of the arguments sets the direction: swapping a and b negates the result, which is
// what lets the winding check tell front from back.
QVVector Cross(const QVVector& a, const QVVector& b)
{
    return QVVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

QVVector Minus(const QVVector& a, const QVVector& b)
{
    return QVVector(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Dot(const QVVector& a, const QVVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Every triangle's winding normal against its first vertex's normal: +1 when all agree, -1 when
// all disagree, 0 otherwise. Degenerate triangles (the cube-sphere has none) would count as 0.
int WindingAgreement(QVGeometry& inGeometry)
{
    const QVArray<QVVertex>& vertices = *inGeometry.GetVertices();
    const QVArray<int32_t>& indices = *inGeometry.GetIndices();
    int agree = 0, disagree = 0;
    // The bound i + 2 keeps a leftover of one or two indices from being read as a triangle.
    for (int32_t i = 0; i + 2 < indices.GetCount(); i += 3)
    {
        const QVVertex& a = vertices[indices[i]];
        const QVVector winding =
            Cross(Minus(vertices[indices[i + 1]].mPosition, a.mPosition), Minus(vertices[indices[i + 2]].mPosition, a.mPosition));
        (Dot(winding, a.mNormal) > 0 ? agree : disagree)++;
    }
    // With no triangles nothing disagrees and the result is 1, so the index count is compared
    // before this is trusted.
    return disagree == 0 ? 1 : (agree == 0 ? -1 : 0);
}

struct BuilderCase
{
    const char* mName;
    std::function<void(QVGeometry&)> mBuild;
    int32_t mVertexCount;
    int32_t mIndexCount;
    // The expected WindingAgreement: 1 when triangles face along the normals, -1 for the inverted
    // box, which is seen from inside.
    int mWinding;
};
} // namespace

TEST(QVMeshBuilders, CountsFollowTheFormulasAndWindingsFaceAlongTheNormals)
{
    // A sphere has 6 * (n + 1)^2 vertices and 36 * n^2 indices, so n = 6 gives 294 and 1296. A
    // cylinder of s segments and r rows has (s + 1) * (r + 1) vertices and 6 * s * r indices, so 4
    // by 8 gives 45 and 192.
    const BuilderCase cases[] = {
        {"quad", [](QVGeometry& g) { QVMakeQuadGeometry(g, 2, 3); }, 4, 6, 1},
        {"floor", [](QVGeometry& g) { QVMakeFloorGeometry(g, 2, 3); }, 4, 6, 1},
        {"rectangle", [](QVGeometry& g) { QVMakeRectangleGeometry(g, 2, 3); }, 4, 6, 1},
        {"box", [](QVGeometry& g) { QVMakeBoxGeometry(g, 2, 4, 6); }, 24, 36, 1},
        {"inverted box", [](QVGeometry& g) { QVMakeInvertedBoxGeometry(g, 2, 4, 6); }, 24, 36, -1},
        {"sphere n=1", [](QVGeometry& g) { QVMakeSphereGeometry(g, 1, 2); }, 24, 36, 1},
        {"sphere n=6", [](QVGeometry& g) { QVMakeSphereGeometry(g, 6, 1); }, 6 * 49, 36 * 36, 1},
        {"cylinder 4x8", [](QVGeometry& g) { QVMakeCylinderGeometry(g, 4, 1, 1, 8); }, 45, 192, 1},
        {"cylinder 16x3", [](QVGeometry& g) { QVMakeCylinderGeometry(g, 16, 2, 5, 3); }, 17 * 4, 6 * 16 * 3, 1},
    };
    for (const BuilderCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVGeometry geometry;
        c.mBuild(geometry);
        ASSERT_NE(geometry.GetVertices(), nullptr);
        EXPECT_EQ(geometry.GetVertices()->GetCount(), c.mVertexCount);
        EXPECT_EQ(geometry.GetIndices()->GetCount(), c.mIndexCount);
        // Asserted rather than expected: WindingAgreement uses these indices to read the vertices,
        // so a bad one has to end the test first.
        for (int32_t index : *geometry.GetIndices())
            ASSERT_TRUE(index >= 0 && index < c.mVertexCount);
        EXPECT_EQ(WindingAgreement(geometry), c.mWinding);
        EXPECT_FALSE(geometry.GetSharedData()->GetSphere().IsEmpty());
    }
}

TEST(QVMeshBuilders, ShapesHaveTheirExactPositions)
{
    QVGeometry box;
    QVMakeBoxGeometry(box, 2, 4, 6);
    const QVAABB& bounds = box.GetSharedData()->GetBox();
    EXPECT_EQ(bounds.mMin, QVVector(-1, -2, -3));
    EXPECT_EQ(bounds.mMax, QVVector(1, 2, 3));
    EXPECT_EQ((*box.GetIndices())[0], 3);
    EXPECT_EQ((*box.GetIndices())[1], 1);

    QVGeometry inverted;
    QVMakeInvertedBoxGeometry(inverted, 2, 4, 6);
    // Both boxes start their first triangle at vertex 3, but the plain one goes on to 1 and this
    // one to 0 and then 1, which turns the triangle round.
    EXPECT_EQ((*inverted.GetIndices())[0], 3);
    EXPECT_EQ((*inverted.GetIndices())[1], 0);
    EXPECT_EQ((*inverted.GetIndices())[2], 1);

    QVGeometry quad;
    QVMakeQuadGeometry(quad, 2, 3);
    // The corner farthest from the origin: the quad runs from 0 to its size, not around its centre
    // as the box does.
    const QVVertex& corner = (*quad.GetVertices())[3];
    EXPECT_EQ(corner.mPosition, QVVector(2, 3, 0));
    EXPECT_EQ(corner.mTexCoord0[0], 1.0f);
    EXPECT_EQ(corner.mTexCoord0[1], 1.0f);

    QVGeometry sphere;
    QVMakeSphereGeometry(sphere, 3, 2.5f);
    for (const QVVertex& vertex : *sphere.GetVertices())
    {
        EXPECT_NEAR(std::sqrt(Dot(vertex.mPosition, vertex.mPosition)), 2.5f, 1e-5f);
        EXPECT_NEAR(std::sqrt(Dot(vertex.mNormal, vertex.mNormal)), 1.0f, 1e-5f);
    }

    QVGeometry cylinder;
    QVMakeCylinderGeometry(cylinder, 4, 1.5f, 2, 8);
    const QVArray<QVVertex>& ring = *cylinder.GetVertices();
    EXPECT_NEAR(ring[0].mPosition.x, -1.5f, 1e-6f);
    EXPECT_NEAR(ring[0].mPosition.z, 0.0f, 1e-6f);
    // Each row of 4 segments has 5 vertices. The last repeats the position of the first, so that
    // the texture coordinate can reach 1 at the seam instead of jumping back to 0. The positions
    // are compared with a tolerance, as they come from different angles.
    EXPECT_NEAR(ring[4].mPosition.x, ring[0].mPosition.x, 1e-5f);
    EXPECT_NEAR(ring[4].mPosition.z, ring[0].mPosition.z, 1e-5f);
    EXPECT_EQ(ring[4].mTexCoord0[0], 1.0f);
    // The last row is at the full height and carries its row number undivided.
    EXPECT_FLOAT_EQ(ring[8 * 5].mPosition.y, 2.0f);
    // Rows 0 to 8 make nine rows of 5 vertices, so index 40 is the first vertex of the last row.
    EXPECT_EQ(ring[8 * 5].mTexCoord1[0], 8.0f);
}

TEST(QVMeshBuilders, BuildersReplaceTheMeshOnlyAndRefuseZeroCounts)
{
    QVReportRecorder reports;
    QVSmartReference<QVGeometry> geometry = QVCreateBoxGeometry(1, 1, 1);
    QVSmartReference<QVMaterial> material(new QVMaterial());
    geometry->SetMaterial(material.Get());
    geometry->SetGeometryScale(2, 2, 2);
    QVMakeSphereGeometry(*geometry, 2, 1);
    EXPECT_EQ(geometry->GetVertices()->GetCount(), 54);
    EXPECT_EQ(geometry->GetMaterial(), material.Get());
    EXPECT_EQ(geometry->GetGeometryScale(), QVVector(2, 2, 2));

    // Both calls ask for a zero count. Each adds one report and leaves the mesh as it was, so the
    // 54 vertices of the n = 2 sphere are still there.
    QVMakeSphereGeometry(*geometry, 0, 1);
    QVMakeCylinderGeometry(*geometry, 4, 1, 1, 0);
    EXPECT_EQ(geometry->GetVertices()->GetCount(), 54);
    EXPECT_EQ(reports.GetCount(), 2u);

    QVSmartReference<QVGeometry> sphere = QVCreateSphereGeometry(6, 1);
    EXPECT_EQ(sphere->GetIndexCount(), 0) << "the index count is taken when the buffers are made";
    EXPECT_EQ(sphere->GetIndices()->GetCount(), 36 * 36);
}
