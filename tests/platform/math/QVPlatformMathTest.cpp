/*
 * Checks the math library against results worked out by hand, under its row-vector convention,
 * where a point stands left of the matrix and the left factor of a product acts first. Matrices
 * come first, then projections, then quaternions, which are compared with matrices already tested.
 * The last tests place oriented boxes just inside and just outside contact with triangles, points
 * and other boxes, so a small error in a reach or an axis changes the answer.
 */
#include "platform/math/QVPlatformMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

// The default tolerance suits results of about unit size after a few operations; longer chains
// pass a wider one.
void ExpectNear(const QVFloat3& a, float x, float y, float z, float inTolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, x, inTolerance);
    EXPECT_NEAR(a.y, y, inTolerance);
    EXPECT_NEAR(a.z, z, inTolerance);
}

void ExpectMatrixNear(const QVMatrix& a, const QVMatrix& b, float inTolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], inTolerance) << "row " << r << " column " << c;
}

QVMatrix SomeAffineMatrix()
{
    // The determinant is the product of the scales, 2 x 0.5 x 3 = 3, since rotations and
    // translations contribute a factor of 1.
    return QVMatrixScaling(2.0f, 0.5f, 3.0f) * QVMatrixRotationX(0.3f) * QVMatrixRotationZ(-1.2f) *
           QVMatrixTranslation(100.0f, -20.0f, 5.0f);
}
} // namespace

TEST(QVPlatformMath, ElementaryRotationsTurnCounterClockwise)
{
    // Row vectors: a point times the matrix.
    ExpectNear(QVFloat3TransformNormal({1.0f, 0.0f, 0.0f}, QVMatrixRotationZ(kPi / 2)), 0.0f, 1.0f, 0.0f);
    // Together with the case above, these fix the sign of each rotation: X goes to Y, Y to Z and Z
    // to X.
    ExpectNear(QVFloat3TransformNormal({0.0f, 1.0f, 0.0f}, QVMatrixRotationX(kPi / 2)), 0.0f, 0.0f, 1.0f);
    ExpectNear(QVFloat3TransformNormal({0.0f, 0.0f, 1.0f}, QVMatrixRotationY(kPi / 2)), 1.0f, 0.0f, 0.0f);
    // The product applies the left matrix first.
    const QVMatrix zThenX = QVMatrixRotationZ(kPi / 2) * QVMatrixRotationX(kPi / 2);
    // X turns into Y about Z, then Y into Z about X. In the other order X would stay put first and
    // end as Y.
    ExpectNear(QVFloat3TransformNormal({1.0f, 0.0f, 0.0f}, zThenX), 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(QVMatrixMultiply(QVMatrixIdentity(), zThenX), zThenX);
    EXPECT_EQ(QVMatrixTranspose(QVMatrixTranspose(zThenX)), zThenX);
    // A default-constructed matrix is the identity, not zero.
    EXPECT_TRUE(QVMatrixIsIdentity(QVMatrix()));
    EXPECT_FALSE(QVMatrixIsIdentity(QVMatrixZero()));
}

TEST(QVPlatformMath, InverseAndDeterminant)
{
    const QVMatrix m = SomeAffineMatrix();
    float determinant = 0.0f;
    const QVMatrix inverse = QVMatrixInverse(m, &determinant);
    EXPECT_NEAR(determinant, 3.0f, 1e-5f);
    EXPECT_NEAR(QVMatrixDeterminant(m), 3.0f, 1e-5f);
    // Checked from both sides. The tolerance is wider because the translation of 100 magnifies
    // rounding errors.
    ExpectMatrixNear(m * inverse, QVMatrixIdentity(), 1e-4f);
    ExpectMatrixNear(inverse * m, QVMatrixIdentity(), 1e-4f);
    const QVFloat3 p{1.0f, 2.0f, 3.0f};
    const QVFloat3 back = QVFloat3TransformCoord(QVFloat3TransformCoord(p, m), inverse);
    ExpectNear(back, 1.0f, 2.0f, 3.0f, 1e-4f);

    // A projection matrix (w from z) inverts too.
    const QVMatrix projection = QVMatrixPerspectiveFovLH(1.0f, 1.5f, 0.1f, 1000.0f);
    ExpectMatrixNear(projection * QVMatrixInverse(projection), QVMatrixIdentity(), 1e-4f);

    // Starts at 5 so that the zero below must have been written by the call. A singular matrix
    // gives the identity as its inverse, so only the determinant tells a caller that the inversion
    // failed.
    float singular = 5.0f;
    EXPECT_EQ(QVMatrixInverse(QVMatrixScaling(1.0f, 0.0f, 1.0f), &singular), QVMatrixIdentity());
    EXPECT_EQ(singular, 0.0f);
}

TEST(QVPlatformMath, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    const float fov = kPi / 3, aspect = 16.0f / 9.0f, nearZ = 0.5f, farZ = 500.0f;
    const QVMatrix p = QVMatrixPerspectiveFovLH(fov, aspect, nearZ, farZ);
    // TransformCoord divides by w, so these are the final depths.
    EXPECT_NEAR(QVFloat3TransformCoord({0.0f, 0.0f, nearZ}, p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(QVFloat3TransformCoord({0.0f, 0.0f, farZ}, p).z, 1.0f, 1e-6f);
    // The top edge of the field of view lands on y = 1, the right edge on x = 1.
    const float halfHeight = std::tan(fov / 2) * 10.0f;
    // The field of view is the full vertical angle: at depth 10 half of it, 30 degrees, spans
    // tan(30) x 10 = 5.77 upwards, and the aspect widens that to 10.26 sideways.
    EXPECT_NEAR(QVFloat3TransformCoord({0.0f, halfHeight, 10.0f}, p).y, 1.0f, 1e-5f);
    EXPECT_NEAR(QVFloat3TransformCoord({halfHeight * aspect, 0.0f, 10.0f}, p).x, 1.0f, 1e-5f);
    // Outside the defined limits: identity instead of infinities.
    EXPECT_EQ(QVMatrixPerspectiveFovLH(0.0f, aspect, nearZ, farZ), QVMatrixIdentity());
    EXPECT_EQ(QVMatrixPerspectiveFovLH(fov, 0.0f, nearZ, farZ), QVMatrixIdentity());
    // Equal near and far planes leave a depth range of zero to divide by.
    EXPECT_EQ(QVMatrixPerspectiveFovLH(fov, aspect, 1.0f, 1.0f), QVMatrixIdentity());

    // Width 20 and height 10 reach 10 and 5 from the centre, so the point below is the right,
    // bottom, far corner of the volume.
    const QVMatrix o = QVMatrixOrthographicLH(20.0f, 10.0f, 1.0f, 11.0f);
    ExpectNear(QVFloat3TransformCoord({10.0f, -5.0f, 11.0f}, o), 1.0f, -1.0f, 1.0f);
}

TEST(QVPlatformMath, QuaternionsAgreeWithMatrices)
{
    // The axis has length 2 and must still give a plain quarter turn, so callers need not
    // normalize it.
    const QVFloat4 qz = QVQuaternionRotationAxis({0.0f, 0.0f, 2.0f}, kPi / 2);
    ExpectNear(QVFloat3Rotate({1.0f, 0.0f, 0.0f}, qz), 0.0f, 1.0f, 0.0f);
    ExpectNear(QVFloat3InverseRotate({0.0f, 1.0f, 0.0f}, qz), 1.0f, 0.0f, 0.0f);
    ExpectMatrixNear(QVMatrixRotationQuaternion(qz), QVMatrixRotationZ(kPi / 2), 1e-6f);
    ExpectMatrixNear(QVMatrixRotationAxis({1.0f, 0.0f, 0.0f}, 0.4f), QVMatrixRotationX(0.4f), 1e-6f);
    // A zero axis has no direction to turn about; the result is the identity rather than NaNs.
    EXPECT_EQ(QVMatrixRotationAxis({0.0f, 0.0f, 0.0f}, 0.4f), QVMatrixIdentity());

    // Multiply(q1, q2): q1 first, then q2, as the matrix product does.
    const QVFloat4 qx = QVQuaternionRotationAxis({1.0f, 0.0f, 0.0f}, 0.7f);
    const QVFloat4 both = QVQuaternionMultiply(qz, qx);
    ExpectMatrixNear(QVMatrixRotationQuaternion(both), QVMatrixRotationZ(kPi / 2) * QVMatrixRotationX(0.7f), 1e-6f);

    // Matrix to quaternion and back, through every branch of the conversion.
    const QVMatrix rotations[] = {QVMatrixRotationX(0.3f) * QVMatrixRotationY(-0.8f), QVMatrixRotationX(3.0f),
                                  QVMatrixRotationY(3.0f), QVMatrixRotationZ(3.0f), QVMatrixIdentity()};
    // The matrices are compared, not the quaternions, because q and -q stand for the same
    // rotation. A turn of 3 radians has a trace of 1 + 2 cos 3 = -0.98, so each single-axis turn
    // makes a different diagonal element the largest.
    for (const QVMatrix& r : rotations)
        ExpectMatrixNear(QVMatrixRotationQuaternion(QVQuaternionFromMatrix(r)), r, 1e-5f);

    // With w = 1 the translation applies in full, 1 + 1 = 2, and w itself is left at 1.
    const QVFloat4 v4 = QVFloat4Transform({1.0f, 2.0f, 3.0f, 1.0f}, QVMatrixTranslation(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(v4.x, 2.0f);
    EXPECT_EQ(v4.w, 1.0f);
}

TEST(QVPlatformMath, OrientedBoxAgainstTriangles)
{
    QVMathOrientedBox box; // unit half sizes at the origin
    struct Case
    {
        const char* name;
        QVFloat3 p0, p1, p2;
        bool expected;
    };
    // Contact counts as a hit, as the top face case shows. The vertical edge cases turn on x + y:
    // the box reaches 2 at its corner, so a triangle at 2.2 misses and one at 1.8 cuts it.
    // Triangles shrunk to a point must still be answered like points.
    const Case cases[] = {
        {"through the middle", {-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, true},
        {"inside", {-0.1f, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, true},
        {"above", {-5, -5, 2}, {5, -5, 2}, {0, 5, 2}, false},
        {"touching the top face", {-5, -5, 1}, {5, -5, 1}, {0, 5, 1}, true},
        {"beside a vertical edge", {2.2f, 0, -5}, {0, 2.2f, -5}, {1.1f, 1.1f, 5}, false},
        {"cutting a vertical edge", {1.8f, 0, -5}, {0, 1.8f, -5}, {0.9f, 0.9f, 5}, true},
        // In the plane x = 0 the triangle stays beyond y + z = 2.2 while the box reaches 2: only
        // the cross product of the box's X axis with the edge p0-p1 separates them.
        {"separated only by an edge axis", {0, 1.3f, 0.9f}, {0, 0.9f, 1.3f}, {0, 3, 3}, false},
        {"edge axis case moved closer", {0, 1.1f, 0.7f}, {0, 0.7f, 1.1f}, {0, 3, 3}, true},
        {"degenerate point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"degenerate point outside", {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVMathOrientedBoxIntersectsTriangle(box, c.p0, c.p1, c.p2), c.expected) << c.name;

    // Turned 45 degrees about Z, the corner reaches out to sqrt(2) along X.
    QVMathOrientedBox turned;
    turned.Orientation = QVQuaternionRotationAxis({0.0f, 0.0f, 1.0f}, kPi / 4);
    // The wall stands at x = 1.3, between the reach of the straight box, 1, and that of the turned
    // one, 1.414.
    const QVFloat3 wall0{1.3f, -5, -5}, wall1{1.3f, 5, -5}, wall2{1.3f, 0, 5};
    EXPECT_TRUE(QVMathOrientedBoxIntersectsTriangle(turned, wall0, wall1, wall2));
    EXPECT_FALSE(QVMathOrientedBoxIntersectsTriangle(box, wall0, wall1, wall2));
    // Shifted by -0.2 the corner reaches only 1.214, short of the wall.
    turned.Center = {-0.2f, 0.0f, 0.0f};
    EXPECT_FALSE(QVMathOrientedBoxIntersectsTriangle(turned, wall0, wall1, wall2));
}

TEST(QVPlatformMath, OrientedBoxPointsAndBoxes)
{
    QVMathOrientedBox a;
    // Extents are half sizes: after the quarter turn the bar reaches 2 along Y and 0.5 along X.
    a.Extents = {2.0f, 0.5f, 0.5f};
    a.Orientation = QVQuaternionRotationAxis({0.0f, 0.0f, 1.0f}, kPi / 2); // long along Y
    EXPECT_TRUE(QVMathOrientedBoxContainsPoint(a, {0.0f, 1.9f, 0.0f}));
    EXPECT_FALSE(QVMathOrientedBoxContainsPoint(a, {1.9f, 0.0f, 0.0f}));

    QVMathOrientedBox b;
    b.Extents = {0.5f, 0.5f, 0.5f};
    // The cube starts at 2.4 - 0.5 = 1.9, inside the bar's end at 2.
    b.Center = {0.0f, 2.4f, 0.0f};
    EXPECT_TRUE(QVMathOrientedBoxIntersectsBox(a, b));
    // Beside the bar the cube starts at 1.2 - 0.5 = 0.7, beyond the bar's side at 0.5.
    b.Center = {1.2f, 0.0f, 0.0f};
    EXPECT_FALSE(QVMathOrientedBoxIntersectsBox(a, b));
    // A cube turned 45 degrees about X above the bar reaches down to its centre - 0.707.
    QVMathOrientedBox c;
    c.Extents = {0.5f, 0.5f, 0.5f};
    // The lowest edge is at 1.25 - 0.707 = 0.543, just above the bar's top at 0.5; at a height of
    // 1.1 it comes down to 0.393 and cuts in.
    c.Center = {0.0f, 0.0f, 1.25f};
    c.Orientation = QVQuaternionRotationAxis({1.0f, 0.0f, 0.0f}, kPi / 4);
    EXPECT_FALSE(QVMathOrientedBoxIntersectsBox(a, c));
    c.Center = {0.0f, 0.0f, 1.1f};
    EXPECT_TRUE(QVMathOrientedBoxIntersectsBox(a, c));
}
