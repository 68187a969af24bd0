/*
 * These tests check an axis-aligned box and an oriented box built from it. The first is grown from
 * points or vertices, tested for overlap at an offset and used to shrink a vector until it fits.
 * The second starts as a copy of such a box, is turned about Z and moved, and is then tested
 * against triangles. Expected values are small enough to work out by hand, and a tolerance is
 * allowed where sine and cosine take part.
 */
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVOrientedBox.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{
struct TestVertex
{
    // The position comes with other data around it, so the test shows that only this field feeds
    // the box.
    QVVector position;
    QVVector normal;
    float u = 0.0f, v = 0.0f;
};

constexpr float kPi = 3.14159265f;
} // namespace

TEST(QVAABB, StartsEmptyAndGrowsByPoints)
{
    // The box must be its six floats and nothing more, with no padding or hidden members.
    static_assert(sizeof(QVAABB) == 6 * sizeof(float));
    QVAABB box;
    // An empty box is inside out, with the minimum above the maximum. The first point then
    // replaces both without a special case.
    EXPECT_EQ(box.GetMin(), QVVector(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.GetMax(), QVVector(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_TRUE(box.IsEmpty());
    box.AddPoint(QVVector(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.GetMin(), QVVector(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.GetMax(), QVVector(1.0f, -2.0f, 3.0f));
    EXPECT_FALSE(box.IsEmpty());
    box.AddPoint(QVVector(-1.0f, 0.0f, 5.0f));
    EXPECT_EQ(box.GetMin(), QVVector(-1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.GetMax(), QVVector(1.0f, 0.0f, 5.0f));
}

TEST(QVAABB, SetFromVerticesReadsThePositions)
{
    QVArray<TestVertex> vertices;
    TestVertex a, b;
    a.position = QVVector(1.0f, 2.0f, 3.0f);
    // Far outside the positions, so a read of the wrong field would show in the maximum.
    a.normal = QVVector(100.0f, 100.0f, 100.0f);
    b.position = QVVector(-1.0f, 5.0f, 0.0f);
    vertices.Add(a);
    vertices.Add(b);
    // Starts larger than the vertices, which proves that the old bounds are dropped and not merely
    // extended.
    QVAABB box(QVVector(-50.0f, -50.0f, -50.0f), QVVector(50.0f, 50.0f, 50.0f));
    box.SetFromVertices(vertices);
    EXPECT_EQ(box.GetMin(), QVVector(-1.0f, 2.0f, 0.0f));
    EXPECT_EQ(box.GetMax(), QVVector(1.0f, 5.0f, 3.0f));

    // No vertices give the empty state again, not the bounds of the previous call.
    box.SetFromVertices(QVArray<TestVertex>());
    EXPECT_EQ(box.GetMin().x, FLT_MAX);
    EXPECT_EQ(box.GetMax().x, -FLT_MAX);
    const QVAABB everything(QVVector(-1e30f, -1e30f, -1e30f), QVVector(1e30f, 1e30f, 1e30f));
    // An empty box meets nothing, not even a huge one, whichever of the two is asked.
    EXPECT_FALSE(box.Intersects(everything, QVVector()));
    EXPECT_FALSE(everything.Intersects(box, QVVector()));
}

TEST(QVAABB, IntersectsWithOffsetAndTouchingFaces)
{
    const QVAABB unit(QVVector(0.0f, 0.0f, 0.0f), QVVector(1.0f, 1.0f, 1.0f));
    struct Case
    {
        QVVector offset;
        bool expected;
    };
    // Bounds are inclusive, so contact without any overlap counts as a hit. A gap of 0.001 on one
    // axis is enough for a miss.
    const Case cases[] = {
        {QVVector(0.0f, 0.0f, 0.0f), true},  {QVVector(0.5f, 0.5f, 0.5f), true},
        {QVVector(1.0f, 0.0f, 0.0f), true},  // shares the face x = 1
        {QVVector(-1.0f, 1.0f, 1.0f), true}, // shares only a corner
        {QVVector(1.001f, 0.0f, 0.0f), false}, {QVVector(0.0f, 0.0f, -1.5f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit.Intersects(unit, c.offset), c.expected)
            << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
}

TEST(QVAABB, ScaleToFit)
{
    const QVAABB box(QVVector(-1.0f, -1.0f, -1.0f), QVVector(2.0f, 2.0f, 2.0f));
    // All components shrink by one factor, which keeps the direction. Here x = 4 exceeds 2, so
    // everything is halved, and the zero in z sets no limit.
    EXPECT_EQ(box.ScaleToFit(QVVector(4.0f, 1.0f, 0.0f)), QVVector(2.0f, 0.5f, 0.0f));
    // A vector already inside is returned as it is and never stretched to the faces.
    EXPECT_EQ(box.ScaleToFit(QVVector(0.5f, -0.5f, 1.0f)), QVVector(0.5f, -0.5f, 1.0f));
    EXPECT_EQ(box.ScaleToFit(QVVector(-4.0f, 8.0f, 0.0f)), QVVector(-1.0f, 2.0f, 0.0f));
    // A negative component is measured against the minimum. The factors are 1/3 for x, 1/6 for y
    // and 1/6 for z, and the smallest one applies to all.
    const QVVector fitted = box.ScaleToFit(QVVector(-3.0f, -6.0f, 12.0f));
    EXPECT_FLOAT_EQ(fitted.x, -0.5f);
    EXPECT_FLOAT_EQ(fitted.y, -1.0f);
    EXPECT_FLOAT_EQ(fitted.z, 2.0f);
}

TEST(QVOrientedBox, FromBoxAndTurnedAboutZ)
{
    const QVAABB box(QVVector(0.0f, 0.0f, 0.0f), QVVector(2.0f, 2.0f, 2.0f));
    QVOrientedBox oriented;
    EXPECT_EQ(oriented.SetFromBox(box), QVVector(1.0f, 1.0f, 1.0f));
    // Extents are half sizes: a side of 2 gives 1.
    EXPECT_EQ(oriented.GetExtents(), QVVector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(oriented.Orientation.w, 1.0f);

    // The centre (1, 1, 1) is turned about the origin and not about itself, so a quarter turn
    // takes it to (-1, 1, 1).
    oriented.SetFromAABB(box, QVVector(), kPi / 2);
    EXPECT_NEAR(oriented.Center.x, -1.0f, 1e-6f);
    EXPECT_NEAR(oriented.Center.y, 1.0f, 1e-6f);
    EXPECT_NEAR(oriented.Center.z, 1.0f, 1e-6f);
    // The turn is kept in the orientation, so the half sizes do not change.
    EXPECT_EQ(oriented.GetExtents(), QVVector(1.0f, 1.0f, 1.0f));

    // The offset is added after the turn: (1, 1, 1) becomes (-1, -1, 1) and then (9, -1, 0).
    oriented.SetFromAABB(box, QVVector(10.0f, 0.0f, -1.0f), kPi);
    EXPECT_NEAR(oriented.Center.x, 9.0f, 1e-5f);
    EXPECT_NEAR(oriented.Center.y, -1.0f, 1e-5f);
    EXPECT_NEAR(oriented.Center.z, 0.0f, 1e-5f);
    // Two quarter turns make a half turn.
    QVOrientedBox twice;
    twice.SetFromBox(box);
    twice.RotateAboutZ(QVVector(), kPi / 2);
    twice.RotateAboutZ(QVVector(10.0f, 0.0f, -1.0f), kPi / 2);
    EXPECT_NEAR(twice.Center.x, oriented.Center.x, 1e-5f);
    EXPECT_NEAR(twice.Center.y, oriented.Center.y, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the sign of z is left open.
    EXPECT_NEAR(std::fabs(twice.Orientation.z), 1.0f, 1e-6f);
}

TEST(QVOrientedBox, TriangleTestFollowsTheTurn)
{
    // A long thin box along X, turned a quarter turn so that it lies along Y.
    const QVAABB box(QVVector(-5.0f, -0.5f, -0.5f), QVVector(5.0f, 0.5f, 0.5f));
    QVOrientedBox oriented;
    oriented.SetFromAABB(box, QVVector(), kPi / 2);
    // At a distance of 4 the triangle is within the long half size of 5 but far beyond the thin
    // one of 0.5, so the result depends on the direction of the box alone.
    const QVVector farAlongY[3] = {QVVector(-1.0f, 4.0f, 0.0f), QVVector(1.0f, 4.0f, 0.0f), QVVector(0.0f, 4.0f, 1.0f)};
    const QVVector farAlongX[3] = {QVVector(4.0f, -1.0f, 0.0f), QVVector(4.0f, 1.0f, 0.0f), QVVector(4.0f, 0.0f, 1.0f)};
    EXPECT_TRUE(oriented.IntersectsTriangle(farAlongY[0], farAlongY[1], farAlongY[2]));
    EXPECT_FALSE(oriented.IntersectsTriangle(farAlongX[0], farAlongX[1], farAlongX[2]));
    // The same box without the turn must give the opposite answers, which rules out a test that
    // ignores the orientation.
    QVOrientedBox straight;
    straight.SetFromBox(box);
    EXPECT_FALSE(straight.IntersectsTriangle(farAlongY[0], farAlongY[1], farAlongY[2]));
    EXPECT_TRUE(straight.IntersectsTriangle(farAlongX[0], farAlongX[1], farAlongX[2]));
}
