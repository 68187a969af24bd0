/*
 * Checks the three-component vector in its float and double forms, then the boxed versions that
 * carry the same values. Most cases compare against results worked out by hand, using inputs that
 * floats represent exactly, so the default tolerance is zero; a small one is passed where
 * normalising brings in rounding. The remaining cases pin down edges: zero vectors, halves in
 * rounding, a zero step, negative components along an axis, and the places where double values
 * pass through float.
 */
#include "runtime/containers/QVRefPreciseVector.h"
#include "runtime/containers/QVRefVector.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// With the default tolerance the values must be equal, though 0 and -0 still match. A NaN
// component fails whatever the tolerance.
void ExpectVector(const QVVector& inActual, float inX, float inY, float inZ, float inTolerance = 0.0f)
{
    EXPECT_NEAR(inActual.x, inX, inTolerance);
    EXPECT_NEAR(inActual.y, inY, inTolerance);
    EXPECT_NEAR(inActual.z, inZ, inTolerance);
}
} // namespace

TEST(QVVectorT, LayoutIsThreePlainComponents)
{
    // Code that reads a vector as a bare array of components depends on this: padding or a virtual
    // table pointer would shift them.
    static_assert(sizeof(QVVector) == 3 * sizeof(float));
    static_assert(sizeof(QVPreciseVector) == 3 * sizeof(double));
    static_assert(std::is_standard_layout_v<QVVector> && !std::is_polymorphic_v<QVVector>);
    const QVVector v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(&v)[2], 3.0f);
}

TEST(QVVectorT, ConvertsBetweenPrecisionsRoundingToFloat)
{
    const QVPreciseVector precise(0.1, 1e10 + 1.0, -2.5);
    const QVVector narrow(precise);
    EXPECT_EQ(narrow.x, 0.1f);
    // Floats near 1e10 lie 1024 apart, so the added 1 is lost in the conversion.
    EXPECT_EQ(narrow.y, static_cast<float>(1e10 + 1.0));
    EXPECT_EQ(QVPreciseVector(narrow).z, -2.5);
}

TEST(QVVectorT, InPlaceAndCopyArithmetic)
{
    QVVector v(1.0f, 2.0f, 3.0f);
    v.Add(QVVector(1.0f, 1.0f, 1.0f));
    ExpectVector(v, 2.0f, 3.0f, 4.0f);
    v.Subtract(QVVector(1.0f, 2.0f, 3.0f));
    ExpectVector(v, 1.0f, 1.0f, 1.0f);
    v.Multiply(QVVector(2.0f, 3.0f, 4.0f));
    ExpectVector(v, 2.0f, 3.0f, 4.0f);
    v.Multiply(0.5f);
    ExpectVector(v, 1.0f, 1.5f, 2.0f);
    v.Multiply(2.0f, 2.0f, -1.0f);
    ExpectVector(v, 2.0f, 3.0f, -2.0f);
    v.Divide(QVVector(2.0f, 3.0f, -2.0f));
    ExpectVector(v, 1.0f, 1.0f, 1.0f);

    const QVVector a(1.0f, 2.0f, 3.0f), b(4.0f, 5.0f, 6.0f);
    ExpectVector(a.Plus(b), 5.0f, 7.0f, 9.0f);
    ExpectVector(a.Minus(b), -3.0f, -3.0f, -3.0f);
    ExpectVector(a.Times(2.0f), 2.0f, 4.0f, 6.0f);
    ExpectVector(a.Times(b), 4.0f, 10.0f, 18.0f);
    ExpectVector(a.Times(1.0f, 0.0f, -1.0f), 1.0f, 0.0f, -3.0f);
    ExpectVector(b.Over(a), 4.0f, 2.5f, 2.0f);
    // VectorTo gives b - a and VectorFrom gives a - b, so the two differ only in sign.
    ExpectVector(a.VectorTo(b), 3.0f, 3.0f, 3.0f);
    ExpectVector(a.VectorFrom(b), -3.0f, -3.0f, -3.0f);
    EXPECT_EQ(a.Dot(b), 32.0f);
    EXPECT_EQ(a.LengthSqr(), 14.0f);
    EXPECT_FLOAT_EQ(QVVector(3.0f, 4.0f, 0.0f).Length(), 5.0f);

    QVVector c;
    // X cross Y must give +Z; swapped operands would give -Z.
    c.Cross(QVVector(1.0f, 0.0f, 0.0f), QVVector(0.0f, 1.0f, 0.0f));
    ExpectVector(c, 0.0f, 0.0f, 1.0f);
    // The result replaces what c held: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    c.Cross(a, b);
    ExpectVector(c, -3.0f, 6.0f, -3.0f);

    QVVector lo(1.0f, 5.0f, -2.0f);
    // Min and Max work on each component separately, so the result can mix components of both
    // vectors.
    lo.Min(QVVector(2.0f, 4.0f, -3.0f));
    ExpectVector(lo, 1.0f, 4.0f, -3.0f);
    lo.Max(QVVector(0.0f, 4.5f, 0.0f));
    ExpectVector(lo, 1.0f, 4.5f, 0.0f);
}

TEST(QVVectorT, ZeroVectorSurvivesNormalisation)
{
    const QVVector zero;
    EXPECT_TRUE(zero.Unit().IsZero());
    QVVector v;
    // Unitize returns the length from before the division. A zero vector reports 0 and stays zero,
    // where dividing 0 by 0 would give NaN.
    EXPECT_EQ(v.Unitize(), 0.0f);
    EXPECT_TRUE(v.IsZero());
    EXPECT_FALSE(std::isnan(v.x));

    QVVector w(0.0f, 3.0f, 4.0f);
    EXPECT_FLOAT_EQ(w.Unitize(), 5.0f);
    ExpectVector(w, 0.0f, 0.6f, 0.8f, 1e-6f);
    ExpectVector(QVVector(0.0f, 0.0f, -2.0f).Unit(), 0.0f, 0.0f, -1.0f);

    QVPreciseVector p(0.0, 0.0, 0.0);
    EXPECT_EQ(p.Unitize(), 0.0);
    EXPECT_TRUE(QVPreciseVector().Unit().IsZero());
    // The test is exact, without a tolerance: -0 counts as zero but 1e-30 does not, even though
    // its square underflows to 0 in float.
    EXPECT_FALSE(QVVector(0.0f, -0.0f, 1e-30f).IsZero());
}

TEST(QVVectorT, RoundingAndSteps)
{
    // Halves round away from zero, so -0.5 becomes -1.
    QVVector r(0.5f, -0.5f, 1.49f);
    r.Round();
    ExpectVector(r, 1.0f, -1.0f, 1.0f);
    // 2.5 tells this rule from rounding halves to even, which would give 2.
    QVVector small(-0.4f, 0.4f, 2.5f);
    small.Round();
    ExpectVector(small, 0.0f, 0.0f, 3.0f);

    const QVVector v(3.0f, -3.0f, 5.0f);
    // Each component is divided by the step, rounded and multiplied back. For -3 and step 2, the
    // quotient -1.5 floors to -2 and gives -4, while the ceiling -1 gives -2.
    ExpectVector(v.FloorToStep(2.0f), 2.0f, -4.0f, 4.0f);
    ExpectVector(v.CeilToStep(2.0f), 4.0f, -2.0f, 6.0f);
    // The quotients 1.5, -1.5 and 2.5 are all halves, so they go to 2, -2 and 3 before scaling.
    ExpectVector(v.RoundToStep(2.0f), 4.0f, -4.0f, 6.0f);

    const QVPreciseVector p(3.0, -3.0, 5.0);
    const QVPreciseVector stepped = p.RoundToStep(2.0);
    EXPECT_EQ(stepped, QVPreciseVector(4.0, -4.0, 6.0));
    QVPreciseVector q(2.5, -2.5, 0.49);
    q.Round();
    EXPECT_EQ(q, QVPreciseVector(3.0, -3.0, 0.0));
}

TEST(QVVectorT, ZeroStepFollowsFloatingPointRules)
{
    const QVVector v = QVVector(1.0f, -1.0f, 0.0f).FloorToStep(0.0f);
    EXPECT_TRUE(std::isnan(v.x)); // 0 x floor(inf)
    // Here the quotient 0/0 is already NaN.
    EXPECT_TRUE(std::isnan(v.z));
    EXPECT_TRUE(std::isinf(QVVector(1.0f, 1.0f, 1.0f).Over(QVVector()).x));
}

TEST(QVVectorT, LimitAbs)
{
    QVVector v(2.0f, -3.0f, 0.5f);
    // Each component is clamped to the range -1 to 1 on its own, so the direction may change; 0.5
    // is within the limit and stays.
    v.LimitAbs(1.0f);
    ExpectVector(v, 1.0f, -1.0f, 0.5f);
    QVVector w(2.0f, -3.0f, 0.5f);
    w.LimitAbs(3.0f, 2.0f, 0.25f);
    ExpectVector(w, 2.0f, -2.0f, 0.25f);
}

TEST(QVVectorT, AxisOperations)
{
    const QVVector v(3.0f, 4.0f, 5.0f);
    // The axis need not be unit: it is made unit on a copy.
    ExpectVector(v.ProjectOnto(QVVector(0.0f, 0.0f, 10.0f)), 0.0f, 0.0f, 5.0f);
    // Only the part along the axis is scaled: y goes from 4 to 2, and the axis length of 2 has no
    // effect.
    ExpectVector(v.MultiplyComponent(QVVector(0.0f, 2.0f, 0.0f), 0.5f), 3.0f, 2.0f, 5.0f, 1e-6f);
    ExpectVector(v.MultiplyComponent(QVVector(1.0f, 0.0f, 0.0f), 0.0f), 0.0f, 4.0f, 5.0f, 1e-6f);

    // RemoveAxis only takes away a positive component along the axis.
    ExpectVector(v.RemoveAxis(QVVector(0.0f, 0.0f, 3.0f), 1.0f), 3.0f, 4.0f, 0.0f, 1e-6f);
    // The second argument is the share to remove: 5 - 0.5 * 5 = 2.5.
    ExpectVector(v.RemoveAxis(QVVector(0.0f, 0.0f, 1.0f), 0.5f), 3.0f, 4.0f, 2.5f, 1e-6f);
    // The component along this axis is -5, so the vector comes back unchanged.
    ExpectVector(v.RemoveAxis(QVVector(0.0f, 0.0f, -1.0f), 1.0f), 3.0f, 4.0f, 5.0f);
}

TEST(QVVectorT, InterpolateAndAsString)
{
    const QVVector a(0.0f, 10.0f, -4.0f), b(10.0f, 0.0f, 4.0f);
    // Each component is a + (b - a) * 0.25, for example 10 - 10 * 0.25 = 7.5.
    ExpectVector(a.Interpolate(b, 0.25f), 2.5f, 7.5f, -2.0f);
    ExpectVector(a.Interpolate(b, 0.0f), 0.0f, 10.0f, -4.0f);
    const QVPreciseVector p(0.0, 10.0, 0.0);
    EXPECT_EQ(p.Interpolate(QVPreciseVector(4.0, 0.0, 0.0), 0.5), QVPreciseVector(2.0, 5.0, 0.0));

    EXPECT_STREQ(QVVector(1.5f, -2.0f, 0.1f).AsString().c_str(), "x: 1.500000, y: -2.000000, z: 0.100000");
}

TEST(QVVectorT, TransformCoordDividesByWAndNormalIgnoresTranslation)
{
    QVMatrix m = QVMatrixTranslation(1.0f, 2.0f, 3.0f);
    ExpectVector(QVVector(1.0f, 1.0f, 1.0f).TransformCoord(m), 2.0f, 3.0f, 4.0f);
    // A normal is a direction, so the same matrix must leave it where the point above moved.
    ExpectVector(QVVector(1.0f, 1.0f, 1.0f).TransformNormal(m), 1.0f, 1.0f, 1.0f);
    m.m[3][3] = 2.0f; // w = 2
    // The translated point (2, 3, 4) is divided by w = 2.
    ExpectVector(QVVector::TransformCoord(QVVector(1.0f, 1.0f, 1.0f), m), 1.0f, 1.5f, 2.0f);

    // The double forms go through the float matrix in float.
    const QVPreciseVector far(1e8 + 1.0, 0.0, 0.0);
    // A zero angle makes the matrix an identity, so any change in x comes from the pass through
    // float, which rounds 1e8 + 1 to 1e8.
    const QVPreciseVector rotated = far.TransformNormal(QVMatrixRotationZ(0.0f));
    EXPECT_EQ(rotated.x, static_cast<double>(static_cast<float>(1e8 + 1.0)));
    EXPECT_EQ(QVPreciseVector(1.0, 2.0, 3.0).TransformCoord(QVMatrixTranslation(1.0f, 0.0f, 0.0f)),
              QVPreciseVector(2.0, 2.0, 3.0));
}

TEST(QVVectorT, RefVectorsConvertWithoutTouchingThePool)
{
    // The boxes live on the stack and no smart reference is made to them, so no count reaches zero
    // and neither enters a pool.
    QVRefVector box;
    box.SetVector(QVVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(box.GetVector(), QVVector(1.0f, 2.0f, 3.0f));
    QVRefPreciseVector preciseBox;
    // 1e12 has no exact float form, so the equality below holds only if the box stores doubles.
    preciseBox.SetVector(QVPreciseVector(1e12, -2.0, 0.5));
    EXPECT_EQ(preciseBox.GetVector(), QVPreciseVector(1e12, -2.0, 0.5));
    EXPECT_EQ(preciseBox.x, 1e12);
}
