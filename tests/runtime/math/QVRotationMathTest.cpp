/*
 * Fixes the conventions of the rotation helpers: angles come as yaw, pitch, roll in radians, and a
 * matrix holds right, forward and up in rows 0, 1 and 2. Most tests go one way and back, building
 * a matrix from angles or directions and then recovering the input, or compare with a product of
 * single-axis rotations. Degenerate input gets its own cases: zero vectors, equal or parallel
 * forward and up, and a vector lying along the axis it should be perpendicular to. That last case
 * draws random numbers through a provider, which the test installs and removes again.
 */
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kRotationMathPi = 3.14159265f;

// The tolerance is absolute and applies to each element on its own, the fourth row and column
// included.
void ExpectMatrixNear(const QVMatrix& a, const QVMatrix& b, float inTolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], inTolerance) << "row " << r << " column " << c;
}

// Takes the first three columns of a row: 0 is right, 1 is forward, 2 is up.
QVVector RowOf(const QVMatrix& m, int r)
{
    return QVVector(m.m[r][0], m.m[r][1], m.m[r][2]);
}

void ExpectVectorNear(const QVVector& a, const QVVector& b, float inTolerance)
{
    EXPECT_NEAR(a.x, b.x, inTolerance);
    EXPECT_NEAR(a.y, b.y, inTolerance);
    EXPECT_NEAR(a.z, b.z, inTolerance);
}
} // namespace

TEST(QVRotationMath, RotationMatrixIsRollPitchYawProduct)
{
    EXPECT_EQ(QVMakeRotationMatrix(0.0f, 0.0f, 0.0f), QVMakeIdentityMatrix());
    const float angles[][3] = {{0.5f, 0.3f, -0.2f}, {-2.0f, 1.2f, 3.0f}, {kRotationMathPi / 2, 0.0f, 0.0f}, {0.1f, -1.4f, 0.7f}};
    for (const auto& a : angles)
    {
        // Roll turns about Y, pitch about X and yaw about Z. The leftmost factor acts first on a
        // row vector, so roll leaves the forward row (0, 1, 0) untouched and does not appear in
        // the formula below.
        const QVMatrix expected = QVMatrixRotationY(a[2]) * QVMatrixRotationX(a[1]) * QVMatrixRotationZ(a[0]);
        ExpectMatrixNear(QVMakeRotationMatrix(a[0], a[1], a[2]), expected, 1e-6f);
        ExpectMatrixNear(QVMakeRotationMatrix(QVVector(a[0], a[1], a[2])), expected, 1e-6f);
        // Starts as zero so that a call which wrote nothing would fail the comparison.
        QVMatrix out = QVMatrixZero();
        QVMakeRotationMatrix(out, a[0], a[1], a[2]);
        EXPECT_EQ(out, QVMakeRotationMatrix(a[0], a[1], a[2]));

        // The forward row of yaw y and pitch p: (-sin y cos p, cos y cos p, sin p).
        const QVVector forward = RowOf(QVMakeRotationMatrix(a[0], a[1], a[2]), 1);
        ExpectVectorNear(forward,
                         QVVector(-std::sin(a[0]) * std::cos(a[1]), std::cos(a[0]) * std::cos(a[1]), std::sin(a[1])),
                         1e-6f);
    }
}

TEST(QVRotationMath, YawPitchRollRoundTrips)
{
    // The pitches stay inside plus or minus pi/2, where the three angles are unique. At 1.5 the
    // cosine is only about 0.07, which magnifies rounding in yaw and is a reason for a looser
    // tolerance than 1e-6.
    const float angles[][3] = {{0.5f, 0.3f, -0.2f}, {-2.5f, -1.2f, 2.9f}, {3.0f, 1.5f, 0.0f}, {0.0f, 0.0f, -3.0f}};
    for (const auto& a : angles)
    {
        const QVVector back = QVMatrixToYawPitchRoll(QVMakeRotationMatrix(a[0], a[1], a[2]));
        ExpectVectorNear(back, QVVector(a[0], a[1], a[2]), 2e-5f);
        float yaw = 0, pitch = 0, roll = 0;
        QVMatrixToYawPitchRoll(QVMakeRotationMatrix(a[0], a[1], a[2]), yaw, pitch, roll);
        EXPECT_EQ(QVVector(yaw, pitch, roll), back);
    }
}

// The parameters are still yaw, pitch, roll, but the product is yaw, then roll, then pitch from
// left to right, so it differs from QVMakeRotationMatrix as soon as several angles are nonzero.
TEST(QVRotationMath, ZYXSkipsZeroAngles)
{
    EXPECT_EQ(QVMakeRotationMatrixZYX(0.0f, 0.0f, 0.0f), QVMakeIdentityMatrix());
    ExpectMatrixNear(QVMakeRotationMatrixZYX(0.4f, -0.3f, 1.1f),
                     QVMatrixRotationZ(0.4f) * QVMatrixRotationY(1.1f) * QVMatrixRotationX(-0.3f), 1e-6f);
    // Exact equality holds because a lone nonzero angle gives the plain axis rotation, with no
    // product to round.
    EXPECT_EQ(QVMakeRotationMatrixZYX(0.0f, 0.7f, 0.0f), QVMatrixRotationX(0.7f));
    QVMatrix product;
    QVMatrix4Multiply(product, QVMatrixRotationZ(0.4f), QVMatrixRotationX(0.2f));
    EXPECT_EQ(product, QVMatrixRotationZ(0.4f) * QVMatrixRotationX(0.2f));
}

// Yaw is measured from +Y towards -X, and pitch is the elevation above the XY plane. Length does
// not matter, as (0, 5, 5) gives a pitch of pi/4. Where yaw is undefined, for a vertical or zero
// vector, it comes out as 0.
TEST(QVRotationMath, DirectionToAngles)
{
    struct Case
    {
        QVVector direction;
        QVVector angles;
    };
    const Case cases[] = {
        {QVVector(0.0f, 1.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f)},
        {QVVector(-1.0f, 0.0f, 0.0f), QVVector(kRotationMathPi / 2, 0.0f, 0.0f)},
        {QVVector(1.0f, 0.0f, 0.0f), QVVector(-kRotationMathPi / 2, 0.0f, 0.0f)},
        {QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, kRotationMathPi / 2, 0.0f)},
        {QVVector(0.0f, 5.0f, 5.0f), QVVector(0.0f, kRotationMathPi / 4, 0.0f)},
        {QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ExpectVectorNear(QVDirectionToAngles(c.direction), c.angles, 1e-6f);
        EXPECT_NEAR(QVDirectionToYaw(c.direction), c.angles.x, 1e-6f);
    }
    // The angles rebuild the direction as the forward row.
    const QVVector direction = QVVector(-2.0f, 3.0f, 1.5f).Unit();
    const QVVector angles = QVDirectionToAngles(direction);
    ExpectVectorNear(RowOf(QVMakeRotationMatrix(angles.x, angles.y, 0.0f), 1), direction, 1e-6f);
    // Yaw ignores z: raising it from 1.5 to 100 changes only the pitch.
    EXPECT_NEAR(QVDirectionToYaw(QVVector(-2.0f, 3.0f, 100.0f)), angles.x, 1e-6f);
}

// The order differs from QVDirectionToAngles: the elevation is in x and the heading in y, both in
// degrees.
TEST(QVRotationMath, PreciseDirectionToAnglesInDegrees)
{
    const QVPreciseVector up = QVPreciseDirectionToAngles(QVPreciseVector(0.0, 0.0, 5.0));
    EXPECT_NEAR(up.x, 90.0, 1e-5);
    EXPECT_EQ(up.y, 0.0);
    const QVPreciseVector diagonal = QVPreciseDirectionToAngles(QVPreciseVector(1.0, 1.0, 0.0));
    EXPECT_DOUBLE_EQ(diagonal.x, 0.0);
    EXPECT_NEAR(diagonal.y, 45.0, 1e-5);
    // The conversion divides by pi rounded to float, which is slightly too large, so 45 degrees
    // comes out about 1.2e-6 short. Dividing by a double pi would break this equality.
    EXPECT_DOUBLE_EQ(diagonal.y, std::atan2(1.0, 1.0) * 180.0 / static_cast<double>(3.1415927f));
    EXPECT_EQ(QVPreciseDirectionToAngles(QVPreciseVector()), QVPreciseVector());
}

// Right is forward cross up, and the up row is then rebuilt from right and forward. With forward
// (1, 0, 0) and the replaced up (0, 1, 0), right becomes (0, 0, 1).
TEST(QVRotationMath, OrientationFromForwardUp)
{
    // Equal vectors: up becomes (f.y, f.x, f.z).
    const QVMatrix same = QVOrientationFromForwardUp(QVVector(1.0f, 0.0f, 0.0f), QVVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(RowOf(same, 0), QVVector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(RowOf(same, 1), QVVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(RowOf(same, 2), QVVector(0.0f, 1.0f, 0.0f));

    // The forward is kept (made unit), the up made perpendicular.
    const QVMatrix m = QVOrientationFromForwardUp(QVVector(0.0f, 2.0f, 0.0f), QVVector(0.0f, 1.0f, 1.0f));
    ExpectMatrixNear(m, QVMakeIdentityMatrix(), 1e-6f);
    const QVVector forward = QVVector(1.0f, 2.0f, -0.5f);
    const QVMatrix general = QVOrientationFromForwardUp(forward, QVVector(0.0f, 0.0f, 1.0f));
    ExpectVectorNear(RowOf(general, 1), forward.Unit(), 1e-6f);
    // A determinant of +1 rules out a mirrored set of axes, which the row checks alone would let
    // through.
    EXPECT_NEAR(QVMatrixDeterminant(general), 1.0f, 1e-5f);
    EXPECT_NEAR(RowOf(general, 0).Dot(RowOf(general, 2)), 0.0f, 1e-6f);

    // The up-first form keeps the up row instead.
    const QVVector up = QVVector(0.2f, -0.1f, 1.0f);
    // The arguments are still forward first and up second, whatever the function's name suggests;
    // only the vector that is preserved changes. These two are not perpendicular, so the forward
    // row is the one that moves.
    const QVMatrix upFirst = QVOrientationFromUpForward(QVVector(0.0f, 1.0f, 0.0f), up);
    ExpectVectorNear(RowOf(upFirst, 2), up.Unit(), 1e-6f);
    EXPECT_NEAR(QVMatrixDeterminant(upFirst), 1.0f, 1e-5f);

    // Equal vectors straight up: swapping x and y would leave them parallel, so a stand-in axis
    // keeps the rotation whole.
    const QVVector straightUp(0.0f, 0.0f, 1.0f);
    const QVMatrix upSame = QVOrientationFromUpForward(straightUp, straightUp);
    EXPECT_EQ(RowOf(upSame, 2), straightUp);
    EXPECT_NEAR(QVMatrixDeterminant(upSame), 1.0f, 1e-6f);
    const QVMatrix forwardSame = QVOrientationFromForwardUp(straightUp, straightUp);
    EXPECT_EQ(RowOf(forwardSame, 1), straightUp);
    EXPECT_NEAR(QVMatrixDeterminant(forwardSame), 1.0f, 1e-6f);

    // Parallel but unequal: the cross products vanish and those rows stay zero.
    const QVMatrix parallel = QVOrientationFromForwardUp(QVVector(1.0f, 0.0f, 0.0f), QVVector(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(RowOf(parallel, 0).IsZero());
    EXPECT_TRUE(RowOf(parallel, 2).IsZero());
}

TEST(QVRotationMath, AnglesFromForwardUpRebuildTheRotation)
{
    const QVMatrix r = QVMakeRotationMatrix(0.3f, 0.2f, -0.4f);
    // Both rows come from one rotation and are already perpendicular, so neither form has anything
    // to correct and both return the same angles.
    ExpectVectorNear(QVAnglesFromForwardUp(RowOf(r, 1), RowOf(r, 2)), QVVector(0.3f, 0.2f, -0.4f), 1e-5f);
    ExpectVectorNear(QVAnglesFromUpForward(RowOf(r, 1), RowOf(r, 2)), QVVector(0.3f, 0.2f, -0.4f), 1e-5f);
}

namespace
{
QVRandom* gTestRandom = nullptr;
QVRandom* TestProvider()
{
    return gTestRandom;
}
} // namespace

TEST(QVRotationMath, MakePerpendicular)
{
    // Removing the part along the axis leaves (2, 0, 0), which is then scaled to unit length.
    ExpectVectorNear(QVMakePerpendicular(QVVector(0.0f, 0.0f, 1.0f), QVVector(2.0f, 0.0f, 3.0f)),
                     QVVector(1.0f, 0.0f, 0.0f), 1e-6f);

    // A vector along the axis is replaced by random ones from the current context's
    // generator, at any length.
    QVRandom random(7);
    // The provider is a plain function and cannot capture the local generator, so it reads this
    // pointer.
    gTestRandom = &random;
    QVSetRandomProvider(&TestProvider);
    const QVVector axis(0.0f, 0.0f, 1.0f);
    for (const QVVector& along : {QVVector(0.0f, 0.0f, 1.0f), QVVector(0.0f, 0.0f, -1.0f), QVVector(0.0f, 0.0f, 3.0f)})
    {
        const QVVector result = QVMakePerpendicular(axis, along);
        // Only length and perpendicularity are checked, as the direction itself depends on the
        // draws.
        EXPECT_NEAR(result.Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(result.Dot(axis), 0.0f, 1e-6f);
    }
    QVRandom reference(7);
    for (int i = 0; i < 9; ++i)
        reference.NextInt();
    EXPECT_EQ(random.NextInt(), reference.NextInt()) << "three draws for each of the three replacements";
    // Unregister before the local generator goes out of scope, or a later caller could be handed a
    // dangling pointer.
    QVSetRandomProvider(nullptr);
    gTestRandom = nullptr;

    EXPECT_TRUE(QVMakePerpendicular(QVVector(), QVVector(1.0f, 0.0f, 0.0f)).IsZero()) << "a zero axis ends at once";
}
