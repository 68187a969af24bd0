/*
 * Checks the bounding sphere's arithmetic on small inputs whose results can be worked out by hand.
 * Growing by a point, by another sphere or by vertices follows one idea: an empty sphere takes the
 * newcomer over, a sphere that already covers it stays as it is, and otherwise the result spans
 * the two far ends. The later tests cover transforming a sphere and the relations between two
 * spheres, where touching is the boundary case. Several tests reuse one sphere or contact, so
 * their steps depend on the order they stand in.
 */
#include "entities/QVBoundingSphere.h"

#include "entities/QVContactPoint.h"
#include "runtime/math/QVTransform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The engine's 56-byte vertex: the position first, then normal, texture and the rest.
struct Vertex56
{
    float mPosition[3];
    float mRest[11];
};
// 3 + 11 floats of 4 bytes each give 56; a changed member stops the build here.
static_assert(sizeof(Vertex56) == 56);

Vertex56 MakeVertex(float inX, float inY, float inZ)
{
    // The braces zero the members, so mRest holds zeros rather than leftover memory.
    Vertex56 vertex{};
    vertex.mPosition[0] = inX;
    vertex.mPosition[1] = inY;
    vertex.mPosition[2] = inZ;
    return vertex;
}

// Compares within 4 units in the last place, so rounding in a square root passes but a float-sized
// error does not. A NaN in any component fails.
void ExpectSphere(const QVBoundingSphere& inSphere, double inX, double inY, double inZ, double inRadius)
{
    EXPECT_DOUBLE_EQ(inSphere.mCenter.x, inX);
    EXPECT_DOUBLE_EQ(inSphere.mCenter.y, inY);
    EXPECT_DOUBLE_EQ(inSphere.mCenter.z, inZ);
    EXPECT_DOUBLE_EQ(inSphere.mRadius, inRadius);
}
} // namespace

TEST(QVBoundingSphere, EmptySphereIsOriginWithRadiusMinusFloatMax)
{
    const QVBoundingSphere sphere;
    EXPECT_TRUE(sphere.IsEmpty());
    // Exact, unlike the comparison in ExpectSphere: the radius must be the float limit widened to
    // double and negated.
    EXPECT_EQ(sphere.mRadius, -3.4028234663852886e38);
    ExpectSphere(sphere, 0.0, 0.0, 0.0, -3.4028234663852886e38);
}

TEST(QVBoundingSphere, IsValidOnlyForFiniteNonZeroRadiusAndFiniteCentre)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        QVPreciseVector center;
        double radius;
        bool valid;
    };
    // The float limit is refused although it is a finite double, while the far larger 1e300 is
    // accepted. The limit is therefore a special value, not an upper bound on the radius.
    const Case cases[] = {
        {QVPreciseVector(), QVBoundingSphere::QV_EMPTY_RADIUS, false},
        {QVPreciseVector(), 0.0, false},
        {QVPreciseVector(), static_cast<double>(FLT_MAX), false},
        {QVPreciseVector(), inf, false},
        {QVPreciseVector(), nan, false},
        {QVPreciseVector(nan, 0.0, 0.0), 1.0, false},
        {QVPreciseVector(0.0, 0.0, inf), 1.0, false},
        {QVPreciseVector(1e12, -5.0, 3.0), 0.5, true},
        {QVPreciseVector(), 1e300, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVBoundingSphere(c.center, c.radius).IsValid(), c.valid) << "radius " << c.radius;
    }
}

TEST(QVBoundingSphere, AddPointStartsAtRadiusZeroAndGrowsOnlyForOutsidePoints)
{
    QVBoundingSphere sphere;
    // The first point becomes the centre with radius 0; the huge negative radius of the empty
    // sphere must not enter the growth formula.
    sphere.AddPoint(QVPreciseVector(1.0, 2.0, 3.0));
    ExpectSphere(sphere, 1.0, 2.0, 3.0, 0.0);

    sphere = QVBoundingSphere(QVPreciseVector(), 1.0);
    sphere.AddPoint(QVPreciseVector(0.5, 0.0, 0.0));
    ExpectSphere(sphere, 0.0, 0.0, 0.0, 1.0);
    sphere.AddPoint(QVPreciseVector(0.0, 1.0, 0.0)); // on the surface
    ExpectSphere(sphere, 0.0, 0.0, 0.0, 1.0);

    // Just enough to reach the point: the far side (-1, 0, 0) stays on the surface.
    sphere.AddPoint(QVPreciseVector(3.0, 0.0, 0.0));
    // The point is 3 from the centre and the radius was 1, so the new radius is (3 + 1) / 2 = 2
    // and the centre moves 2 - 1 = 1 towards the point.
    ExpectSphere(sphere, 1.0, 0.0, 0.0, 2.0);
}

// Containment has to be settled before the far points are used, because equal centres give no
// direction to span along.
TEST(QVBoundingSphere, MergeFollowsTheContainmentAndFarPointRules)
{
    struct Case
    {
        const char* what;
        QVBoundingSphere self;
        QVBoundingSphere other;
        QVBoundingSphere expected;
    };
    const QVBoundingSphere empty;
    // Touching from inside counts as contained: distance 2 plus radius 3 is exactly 5. For the
    // spheres apart, the far ends on x are -1 and 12, giving centre 5.5 and radius 6.5. For the
    // overlapping pair they are -2 and 3 on z, giving 0.5 and 2.5.
    const Case cases[] = {
        {"empty other changes nothing", {QVPreciseVector(1, 2, 3), 4}, empty, {QVPreciseVector(1, 2, 3), 4}},
        {"empty this takes the other", empty, {QVPreciseVector(1, 2, 3), 4}, {QVPreciseVector(1, 2, 3), 4}},
        {"equal centres, this larger", {QVPreciseVector(5, 5, 5), 3}, {QVPreciseVector(5, 5, 5), 2}, {QVPreciseVector(5, 5, 5), 3}},
        {"equal centres, other larger", {QVPreciseVector(5, 5, 5), 2}, {QVPreciseVector(5, 5, 5), 3}, {QVPreciseVector(5, 5, 5), 3}},
        {"equal centres, equal radii", {QVPreciseVector(5, 5, 5), 2}, {QVPreciseVector(5, 5, 5), 2}, {QVPreciseVector(5, 5, 5), 2}},
        {"touching from inside keeps this", {QVPreciseVector(0, 0, 0), 5}, {QVPreciseVector(2, 0, 0), 3}, {QVPreciseVector(0, 0, 0), 5}},
        {"this inside the other", {QVPreciseVector(2, 0, 0), 3}, {QVPreciseVector(0, 0, 0), 5}, {QVPreciseVector(0, 0, 0), 5}},
        {"apart: far points", {QVPreciseVector(0, 0, 0), 1}, {QVPreciseVector(10, 0, 0), 2}, {QVPreciseVector(5.5, 0, 0), 6.5}},
        {"overlapping: far points", {QVPreciseVector(0, 0, 0), 2}, {QVPreciseVector(0, 0, 2), 1}, {QVPreciseVector(0, 0, 0.5), 2.5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Merge changes the sphere it is called on, so it works on a copy of the constant case.
        QVBoundingSphere merged = c.self;
        merged.Merge(c.other);
        ExpectSphere(merged, c.expected.mCenter.x, c.expected.mCenter.y, c.expected.mCenter.z, c.expected.mRadius);
    }
}

TEST(QVBoundingSphere, FromVerticesCentresOnTheBoxAndReachesTheFarthestVertex)
{
    QVArray<Vertex56> vertices;
    vertices.Add(MakeVertex(-1.0f, 0.0f, 0.0f));
    vertices.Add(MakeVertex(3.0f, 0.0f, 0.0f));
    vertices.Add(MakeVertex(0.0f, 2.0f, 0.0f));

    QVBoundingSphere sphere;
    sphere.FromVertices(vertices);
    // The box runs from -1 to 3 on x and 0 to 2 on y, so its centre is (1, 1, 0). The first two
    // vertices are farthest, at sqrt(2 * 2 + 1 * 1); the third is only sqrt(2) away.
    ExpectSphere(sphere, 1.0, 1.0, 0.0, std::sqrt(5.0));

    // The result is merged into what the sphere already was.
    QVBoundingSphere larger(QVPreciseVector(), 100.0);
    larger.FromVertices(vertices);
    ExpectSphere(larger, 0.0, 0.0, 0.0, 100.0);
}

// An empty vertex list is not a no-op: it counts as the point at the origin, which a sphere
// elsewhere has to grow to reach.
TEST(QVBoundingSphere, FromNoVerticesMergesARadiusZeroSphereAtTheOrigin)
{
    const QVArray<Vertex56> none;
    QVBoundingSphere empty;
    empty.FromVertices(none);
    ExpectSphere(empty, 0.0, 0.0, 0.0, 0.0);

    QVBoundingSphere away(QVPreciseVector(10.0, 0.0, 0.0), 1.0);
    away.FromVertices(none);
    // The far ends on x are 0 and 11, so centre and radius are both 5.5.
    ExpectSphere(away, 5.5, 0.0, 0.0, 5.5);
}

TEST(QVBoundingSphere, TransformMovesTheCentreAndScalesTheRadiusByTheUniformScaleOnly)
{
    QVTransform transform;
    transform.SetYawPitchRoll(static_cast<float>(M_PI / 2.0), 0.0f, 0.0f);
    transform.mTranslation = QVPreciseVector(10.0, 0.0, 0.0);
    transform.mScale = 3.0f;
    transform.mVectorScale = QVVector(2.0f, 1.0f, 1.0f);

    const QVBoundingSphere moved = QVBoundingSphere(QVPreciseVector(1.0, 0.0, 0.0), 2.0).Transform(transform);
    // Yaw turns +X onto +Y.
    EXPECT_NEAR(moved.mCenter.x, 10.0, 1e-6);
    // The centre's x of 1 is scaled by 3 and turned onto y, then the translation adds 10 to x. A y
    // of 3 rather than 6 shows that the vector scale leaves the centre alone too. The tolerance
    // allows for the yaw being a float.
    EXPECT_NEAR(moved.mCenter.y, 3.0, 1e-6);
    EXPECT_NEAR(moved.mCenter.z, 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(moved.mRadius, 6.0);

    // With no uniform scale set, the radius stays 2 in spite of the doubled x axis.
    QVTransform stretched;
    stretched.mVectorScale = QVVector(2.0f, 1.0f, 1.0f);
    EXPECT_DOUBLE_EQ(QVBoundingSphere(QVPreciseVector(), 2.0).Transform(stretched).mRadius, 2.0);
}

// The test is strict: radii 1 and 2 at distance 3 only touch, and at 2.999 they intersect.
TEST(QVBoundingSphere, TouchingSpheresDoNotIntersect)
{
    const QVBoundingSphere a(QVPreciseVector(0.0, 0.0, 0.0), 1.0);
    EXPECT_FALSE(a.Intersects(QVBoundingSphere(QVPreciseVector(3.0, 0.0, 0.0), 2.0)));
    EXPECT_TRUE(a.Intersects(QVBoundingSphere(QVPreciseVector(2.999, 0.0, 0.0), 2.0)));
    EXPECT_FALSE(a.Intersects(QVBoundingSphere(QVPreciseVector(0.0, 5.0, 0.0), 2.0)));
}

TEST(QVBoundingSphere, GapSpansTheEmptySpaceAlongTheCentreLine)
{
    const QVBoundingSphere a(QVPreciseVector(0.0, 0.0, 0.0), 1.0);
    const QVVector gap = a.GetGapTo(QVBoundingSphere(QVPreciseVector(0.0, 10.0, 0.0), 2.0));
    EXPECT_FLOAT_EQ(gap.x, 0.0f);
    // The centres are 10 apart and the radii take up 1 + 2, leaving 7, directed from this sphere
    // to the other.
    EXPECT_FLOAT_EQ(gap.y, 7.0f);
    EXPECT_FLOAT_EQ(gap.z, 0.0f);

    EXPECT_TRUE(a.GetGapTo(QVBoundingSphere(QVPreciseVector(3.0, 0.0, 0.0), 2.0)).IsZero());
    // Equal centres have no direction, so the result must be a plain zero vector and not NaN from
    // a division by zero.
    EXPECT_TRUE(a.GetGapTo(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 2.0)).IsZero());
}

// The normal points from the argument's sphere to the one the method is called on, and the
// position lies on the argument's surface: 2 along x from the origin. The distance is 10 - 1 - 2 =
// 7.
TEST(QVBoundingSphere, SeparationIsSeenFromTheOtherSphere)
{
    QVContactPoint contact;
    const QVBoundingSphere self(QVPreciseVector(10.0, 0.0, 0.0), 1.0);
    self.GetSeparation(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 2.0), contact);
    EXPECT_FLOAT_EQ(contact.mNormal.x, 1.0f);
    EXPECT_FLOAT_EQ(contact.mNormal.y, 0.0f);
    EXPECT_FLOAT_EQ(contact.mDistance, 7.0f);
    EXPECT_DOUBLE_EQ(contact.mPosition.x, 2.0);
    EXPECT_DOUBLE_EQ(contact.mPosition.y, 0.0);

    // Overlapping spheres give a negative distance; equal centres give no direction.
    QVBoundingSphere(QVPreciseVector(1.0, 1.0, 1.0), 1.0).GetSeparation(QVBoundingSphere(QVPreciseVector(1.0, 1.0, 1.0), 2.0), contact);
    // The contact still holds the earlier result, so the zeros show that normal and position are
    // overwritten. The position is zero although both centres are at (1, 1, 1); the distance is 0
    // - 1 - 2 = -3.
    EXPECT_TRUE(contact.mNormal.IsZero());
    EXPECT_FLOAT_EQ(contact.mDistance, -3.0f);
    EXPECT_TRUE(contact.mPosition.IsZero());
}
