/*
 * Exercises a transform made of a float rotation matrix, a double translation, a uniform scale and
 * a separate vector scale. Points are scaled, then rotated, then translated, and combining,
 * inverting and relating transforms are all checked against that rule. The precise variants must
 * agree with the plain ones near the origin, and the composition has to keep small distances
 * intact far away from it. The last part saves a transform through an in-memory table and reads it
 * back.
 */
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"
#include "runtime/math/QVTransformTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{
constexpr float kTransformPi = 3.14159265f;

void ExpectVectorNearTransform(const QVVector& a, const QVVector& b, float inTolerance)
{
    EXPECT_NEAR(a.x, b.x, inTolerance);
    EXPECT_NEAR(a.y, b.y, inTolerance);
    EXPECT_NEAR(a.z, b.z, inTolerance);
}

void ExpectPreciseNear(const QVPreciseVector& a, const QVPreciseVector& b, double inTolerance)
{
    EXPECT_NEAR(a.x, b.x, inTolerance);
    EXPECT_NEAR(a.y, b.y, inTolerance);
    EXPECT_NEAR(a.z, b.z, inTolerance);
}

// The vector scale is not compared, so a test that cares about it needs a check of its own. The
// one tolerance serves the double translation as well as the float parts.
void ExpectTransformNear(const QVTransform& a, const QVTransform& b, float inTolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.mRotation.m[r][c], b.mRotation.m[r][c], inTolerance) << "row " << r << " column " << c;
    ExpectPreciseNear(a.mTranslation, b.mTranslation, inTolerance);
    EXPECT_NEAR(a.mScale, b.mScale, inTolerance);
}

// Leaves the vector scale at its default of (1, 1, 1).
QVTransform MakeTestTransform(float inYaw, float inPitch, float inRoll, const QVPreciseVector& inTranslation, float inScale)
{
    QVTransform t;
    t.SetYawPitchRoll(inYaw, inPitch, inRoll);
    t.SetTranslate(inTranslation);
    t.SetScale(inScale);
    return t;
}
} // namespace

TEST(QVTransform, DefaultIsIdentity)
{
    const QVTransform t;
    EXPECT_EQ(t.mRotation, QVMakeIdentityMatrix());
    EXPECT_TRUE(t.GetTranslate().IsZero());
    EXPECT_EQ(t.GetScale(), 1.0f);
    EXPECT_EQ(t.GetVectorScale(), QVVector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(t.GetMatrix(), QVMakeIdentityMatrix());
    EXPECT_EQ(t.GetInverseMatrix(), QVMakeIdentityMatrix());
}

TEST(QVTransform, YawPitchRollAndAxes)
{
    QVTransform t;
    t.SetYawPitchRoll(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(t.mRotation, QVMakeIdentityMatrix());
    t.SetYawPitchRoll(QVVector(0.5f, 0.3f, -0.2f));
    ExpectVectorNearTransform(t.GetYawPitchRoll(), QVVector(0.5f, 0.3f, -0.2f), 1e-5f);

    // A quarter turn of yaw carries forward from +Y to -X and right from +X to +Y, while up, the
    // axis of the turn, stays put.
    t.SetYawPitchRoll(kTransformPi / 2, 0.0f, 0.0f);
    ExpectVectorNearTransform(t.GetForward(), QVVector(-1.0f, 0.0f, 0.0f), 1e-6f);
    ExpectVectorNearTransform(t.GetRight(), QVVector(0.0f, 1.0f, 0.0f), 1e-6f);
    ExpectVectorNearTransform(t.GetUp(), QVVector(0.0f, 0.0f, 1.0f), 1e-6f);

    // Prepending a yaw turns about the local up axis first.
    QVTransform p;
    p.SetYawPitchRoll(0.2f, 0.0f, 0.0f);
    p.PrependYawPitchRoll(0.3f, 0.0f, 0.0f);
    ExpectVectorNearTransform(p.GetYawPitchRoll(), QVVector(0.5f, 0.0f, 0.0f), 1e-6f);
    QVTransform q;
    q.SetYawPitchRoll(0.0f, 0.4f, 0.0f);
    q.PrependYawPitchRoll(0.0f, 0.0f, 0.3f);
    // The prepended rotation is the left factor, so it acts first on a row vector. Swapping the
    // factors would give a different matrix, as roll and pitch do not commute.
    EXPECT_EQ(q.mRotation, QVMakeRotationMatrix(0.0f, 0.0f, 0.3f) * QVMakeRotationMatrix(0.0f, 0.4f, 0.0f));
}

TEST(QVTransform, SetRotationResetsTheTranslationRow)
{
    QVMatrix m = QVMakeRotationMatrix(0.1f, 0.2f, 0.3f);
    // Puts junk into the fourth row to show that only the rotation part is taken over; these two
    // cells must come back as 0 and 1.
    m.m[3][0] = 5.0f;
    m.m[3][3] = 7.0f;
    QVTransform t;
    t.SetRotation(m);
    EXPECT_EQ(t.mRotation.m[3][0], 0.0f);
    EXPECT_EQ(t.mRotation.m[3][3], 1.0f);
    EXPECT_EQ(t.mRotation.m[1][2], m.m[1][2]);
}

TEST(QVTransform, MatrixInverseMatrixAndPoints)
{
    const QVTransform t = MakeTestTransform(0.7f, -0.3f, 0.2f, QVPreciseVector(10.0, -4.0, 2.5), 2.0f);
    // The matrix has the scale multiplied into its rotation rows and the translation in row 3,
    // with the last column left at 0, 0, 0, 1.
    const QVMatrix m = t.GetMatrix();
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], t.mRotation.m[1][1] * 2.0f);
    EXPECT_EQ(m.m[3][0], 10.0f);
    const QVMatrix product = m * t.GetInverseMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);

    const QVVector p(1.0f, 2.0f, 3.0f);
    // Point: scale, rotate, translate.
    const QVVector expected = QVVector(QVPreciseVector(p.TransformNormal(t.mRotation) * 2.0f) + t.mTranslation);
    ExpectVectorNearTransform(t.Transform(p), expected, 1e-5f);
    ExpectVectorNearTransform(t.TransformInverse(t.Transform(p)), p, 1e-5f);
    // Directions: rotation only.
    ExpectVectorNearTransform(t.TransformNormal(QVVector(0.0f, 1.0f, 0.0f)), t.GetForward(), 1e-6f);
    // Neither scale nor translation takes part, so the inverse of a direction needs only the
    // rotation undone.
    ExpectVectorNearTransform(t.TransformInverseNormal(t.TransformNormal(p)), p, 1e-5f);
    // Precise forms.
    ExpectPreciseNear(t.TransformPrecise(QVPreciseVector(p)), QVPreciseVector(expected), 1e-5);
    // Between a point and a direction: this form applies rotation and scale but no translation, so
    // the unit forward comes back with length 2.
    ExpectPreciseNear(t.TransformVectorPrecise(QVPreciseVector(0.0, 1.0, 0.0)), QVPreciseVector(t.GetForward() * 2.0f), 1e-6);
}

TEST(QVTransform, ConcatWithIdentityParentScalesAndOffsets)
{
    QVTransform parent;
    parent.SetTranslate(QVPreciseVector(1.0, 2.0, 3.0));
    parent.SetScale(2.0f);
    const QVTransform child = MakeTestTransform(0.4f, 0.1f, 0.0f, QVPreciseVector(1.0, 0.0, -1.0), 3.0f);
    const QVTransform placed = parent.Concat(child);
    EXPECT_EQ(placed.mRotation, child.mRotation) << "identity parent: the child's rotation exactly";
    EXPECT_EQ(placed.GetScale(), 6.0f);
    // The child's offset is scaled by the parent before being added: (1, 2, 3) + 2 x (1, 0, -1) =
    // (3, 2, 1). The scales multiply, 2 x 3 = 6.
    EXPECT_EQ(placed.GetTranslate(), QVPreciseVector(3.0, 2.0, 1.0));
}

TEST(QVTransform, ConcatPlacesTheChildInTheParent)
{
    const QVTransform parent = MakeTestTransform(0.7f, -0.3f, 0.2f, QVPreciseVector(10.0, -4.0, 2.5), 2.0f);
    const QVTransform child = MakeTestTransform(-1.1f, 0.5f, 0.9f, QVPreciseVector(-3.0, 1.0, 0.5), 0.5f);
    const QVVector p(1.0f, -2.0f, 0.5f);
    // The meaning of Concat: the child acts first and the parent second, so one combined step
    // equals the two separate ones.
    ExpectVectorNearTransform(parent.Concat(child).Transform(p), parent.Transform(child.Transform(p)), 1e-4f);
    ExpectTransformNear(parent.ComposePrecise(child), parent.Concat(child), 1e-5f);
}

TEST(QVTransform, InverseAndRelativeTransforms)
{
    const QVTransform a = MakeTestTransform(0.7f, -0.3f, 0.2f, QVPreciseVector(10.0, -4.0, 2.5), 2.0f);
    const QVTransform b = MakeTestTransform(-1.1f, 0.5f, 0.9f, QVPreciseVector(-3.0, 1.0, 0.5), 0.5f);

    // The inverse has to cancel on either side; testing one order alone would miss a translation
    // expressed in the wrong space.
    ExpectTransformNear(a.Invert().Concat(a), QVTransform(), 1e-5f);
    ExpectTransformNear(a.Concat(a.Invert()), QVTransform(), 1e-5f);
    ExpectTransformNear(a.InvertPrecise(), a.Invert(), 1e-5f);

    ExpectTransformNear(a.GetTransformTo(a), QVTransform(), 1e-5f);
    // The scale must be exactly 1 here, where the line above allows a tolerance.
    EXPECT_EQ(a.GetTransformTo(a).GetScale(), 1.0f);
    // Defines the relative transform: it is b expressed in the space of a, so placing it back in a
    // gives b again.
    ExpectTransformNear(a.Concat(a.GetTransformTo(b)), b, 1e-5f);
    ExpectTransformNear(a.GetRelativePrecise(b), a.GetTransformTo(b), 1e-5f);
    QVTransform out;
    a.MakeRelative(b, out);
    // Uses the exact operator, so the version with an output parameter must give the same values
    // as the returning one, not just close ones.
    EXPECT_FALSE(out != a.GetTransformTo(b));
}

TEST(QVTransform, SplitRotationKeepsNearbyFarPositionsApart)
{
    // Two children a metre apart, far from the origin, in a turned parent: the split keeps
    // their difference exact to well under a millimetre, which one float rotation cannot.
    QVTransform parent;
    parent.SetYawPitchRoll(0.7f, 0.1f, -0.2f);
    // Floats near 123456789 lie 8 apart, so a step of 1 would vanish if these positions were
    // narrowed before rotating.
    const QVPreciseVector far(123456789.125, -98765432.5, 10000000.25);
    const QVPreciseVector step(1.0, 0.25, -0.5);
    QVTransform childA, childB;
    childA.SetTranslate(far);
    childB.SetTranslate(far + step);
    const QVPreciseVector apart =
        parent.ComposePrecise(childB).GetTranslate() - parent.ComposePrecise(childA).GetTranslate();
    // The parent has no scale, so the children's separation should be just the rotated step; the
    // parent's translation would cancel in the subtraction anyway.
    ExpectPreciseNear(apart, step.TransformNormal(parent.mRotation), 1e-3);

    // With the identity the split changes nothing beyond the float remainder.
    ExpectPreciseNear(QVTransform::RotateSplit(far, QVMakeIdentityMatrix()), far, 5e-4);
    // The large part is rounded half away from zero: -15000 splits as -20000 + 5000.
    EXPECT_EQ(QVTransform::RotateSplit(QVPreciseVector(-15000.0, 15000.0, 4999.0), QVMakeIdentityMatrix()),
              QVPreciseVector(-15000.0, 15000.0, 4999.0));
}

TEST(QVTransform, InequalityIgnoresVectorScale)
{
    QVTransform a, b;
    b.SetVectorScale(QVVector(2.0f, 2.0f, 2.0f));
    EXPECT_FALSE(a != b);
    b.SetScale(2.0f);
    EXPECT_TRUE(a != b);
    QVTransform c;
    // GetTranslate hands out a reference into the transform, so this writes the field itself. A
    // difference of 1e-9 is enough because the comparison has no tolerance.
    c.GetTranslate().z = 1e-9;
    EXPECT_TRUE(a != c);
    QVTransform d;
    // The cells outside the 3x3 rotation count too. Writing the member directly bypasses
    // SetRotation, which would have reset this one.
    d.mRotation.m[3][3] = 0.5f;
    EXPECT_TRUE(a != d);
}

namespace
{
// A key/value table of vectors and numbers.
class FakeTable : public QVTransformTable
{
public:
    // Shared by the float and the double accessors, so a key written through one can be read
    // through the other. Storing doubles keeps the precise values whole.
    std::map<std::string, QVPreciseVector> mVectors;
    std::map<std::string, float> mNumbers;

    QVPreciseVector GetPreciseVector(const char* inKey, const QVPreciseVector& inDefault) const override
    {
        // Looks the key up without inserting it; operator[] would add missing keys and does not
        // work in a const method.
        auto it = mVectors.find(inKey);
        return it == mVectors.end() ? inDefault : it->second;
    }
    QVVector GetVector(const char* inKey, const QVVector& inDefault) const override
    {
        auto it = mVectors.find(inKey);
        return it == mVectors.end() ? inDefault : QVVector(it->second);
    }
    float GetFloat(const char* inKey, float inDefault) const override
    {
        auto it = mNumbers.find(inKey);
        return it == mNumbers.end() ? inDefault : it->second;
    }
    void SetPreciseVector(const char* inKey, const QVPreciseVector& inValue) override { mVectors[inKey] = inValue; }
    // Widening float to double is exact, so reading the value back as a float vector returns the
    // same numbers.
    void SetVector(const char* inKey, const QVVector& inValue) override { mVectors[inKey] = QVPreciseVector(inValue); }
    void SetFloat(const char* inKey, float inValue) override { mNumbers[inKey] = inValue; }
};
} // namespace

TEST(QVTransform, TablesReadDefaultsAndRoundTrip)
{
    // Starts away from the identity so that fields left untouched by reading an empty table would
    // show up.
    QVTransform t = MakeTestTransform(0.5f, 0.2f, 0.1f, QVPreciseVector(1.0, 2.0, 3.0), 4.0f);
    t.InitFromTable(FakeTable());
    EXPECT_FALSE(t != QVTransform()) << "every key absent gives the identity";
    EXPECT_EQ(t.GetVectorScale(), QVVector(1.0f, 1.0f, 1.0f));

    // Near 1e9 floats are 64 apart, so the extra 0.5 survives only if the translation stays in
    // double all the way.
    QVTransform source = MakeTestTransform(0.5f, 0.2f, 0.1f, QVPreciseVector(1e9 + 0.5, 2.0, 3.0), 4.0f);
    source.SetVectorScale(QVVector(1.0f, 2.0f, 4.0f));
    FakeTable table;
    source.WriteToTable(table);
    // Looking up with at() throws when the key was never written, so a renamed key fails the test
    // instead of reading as zero.
    EXPECT_EQ(table.mVectors.at("TransformTranslate").x, 1e9 + 0.5);
    EXPECT_EQ(table.mNumbers.at("TransformScale"), 4.0f);
    QVTransform read;
    read.InitFromTable(table);
    // Rotation may come back slightly rounded, while the translation and vector scale below must
    // match exactly.
    ExpectTransformNear(read, source, 1e-5f);
    EXPECT_EQ(read.GetTranslate(), source.GetTranslate());
    EXPECT_EQ(read.GetVectorScale(), QVVector(1.0f, 2.0f, 4.0f));
}
