/*
 * Checks how collision shapes derive their extents, centre, bounds, kit shape and mass properties
 * from corners, points or render geometry, and how motion type names map to indices. TestGeometry
 * owns a box's vertices and indices and exposes them through mView, which the tests pass to a
 * shape's fit or build call. Results are then read back from the shape and, through ExpectKitBox,
 * from the kit shape beneath it; the two can differ, since a shape's bounds may lie off the origin
 * while its kit shape does not. The tests share no state, and where an error is expected a
 * QVReportRecorder is created before the call that raises it.
 */
#include "common/QVTestSupport.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "entities/physics/shapes/QVPhysicsBoxShape.h"
#include "entities/physics/shapes/QVPhysicsConvexShape.h"
#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "entities/physics/shapes/QVPhysicsMeshShape.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "platform/physics/QVKitMassProperties.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitTestData.h"
#include "runtime/math/QVTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A geometry as the render side hands it over: positions with a few more floats each.
struct Vertex
{
    float mPosition[3];
    // Makes the stride larger than the three position floats, so code that steps through the
    // vertices as if tightly packed reads wrong positions.
    float mExtra[2] = {0.0f, 0.0f};
};

// mView points into this object's own vectors. It must outlive any use of the view, and a copy's
// view would still point at the source's vectors.
struct TestGeometry
{
    std::vector<Vertex> mVertices;
    std::vector<int32_t> mIndices;
    QVPhysicsGeometry mView;

    // A box from low to high as 8 corners and 12 triangles, with its bounding sphere.
    TestGeometry(const QVVector& inLow, const QVVector& inHigh)
    {
        // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary
        // 101) is high x, low y, high z. The index table refers to corners by this numbering, so
        // the order must not change.
        for (int i = 0; i < 8; ++i)
            mVertices.push_back({{(i & 1) ? inHigh.x : inLow.x, (i & 2) ? inHigh.y : inLow.y, (i & 4) ? inHigh.z : inLow.z}});
        mIndices.assign(std::begin(QV_KIT_TEST_BOX_INDICES), std::end(QV_KIT_TEST_BOX_INDICES));
        mView.mName = "Crate";
        // Taken only once both vectors are filled; a later push_back could reallocate and leave
        // the view dangling.
        mView.mpVertices = mVertices.data();
        mView.mVertexCount = static_cast<int32_t>(mVertices.size());
        mView.mVertexStride = sizeof(Vertex);
        mView.mpIndices = mIndices.data();
        mView.mIndexCount = static_cast<int32_t>(mIndices.size());
        mView.mHasData = true;
        mView.mBounds.FromVertices(mVertices.data(), mView.mVertexCount, sizeof(Vertex));
    }
};

// Asks the kit shape itself for its box at a default pose, so it tests what the kit was given and
// not the wrapper's own bounds. The kit shape is dereferenced unchecked, so the shape must have
// been built first.
void ExpectKitBox(const QVPhysicsShape& inShape, const QVKitVec3& inLow, const QVKitVec3& inHigh, float inTolerance = 1e-4f)
{
    QVKitVec3 low, high;
    inShape.GetHavokShape()->GetAabb({}, {}, 0.0f, low, high);
    EXPECT_NEAR(low.x, inLow.x, inTolerance);
    EXPECT_NEAR(low.y, inLow.y, inTolerance);
    EXPECT_NEAR(low.z, inLow.z, inTolerance);
    EXPECT_NEAR(high.x, inHigh.x, inTolerance);
    EXPECT_NEAR(high.y, inHigh.y, inTolerance);
    EXPECT_NEAR(high.z, inHigh.z, inTolerance);
}
} // namespace

TEST(QVPhysicsShape, BoxExtentsCentreAndBoundsFollowTheirCorners)
{
    struct Case
    {
        QVVector mScale;
        QVVector mHalf;
    };
    // Half extents are half the corner difference times the scale, per axis: (2, 4, 6) / 2 = (1,
    // 2, 3), and a scale of (1, 0.5, 2) makes that (1, 1, 6).
    const Case cases[] = {{QVVector(1, 1, 1), QVVector(1, 2, 3)}, {QVVector(2, 2, 2), QVVector(2, 4, 6)}, {QVVector(1, 0.5f, 2), QVVector(1, 1, 6)}};
    for (const Case& c : cases)
    {
        QVPhysicsBoxShape box;
        box.SetExtents(QVVector(0, 0, 0), QVVector(2, 4, 6), c.mScale);
        EXPECT_EQ(box.GetHalfExtents(), c.mHalf);
        EXPECT_EQ(box.GetCentre(), QVVector(1, 2, 3)) << "the centre is not scaled";
        EXPECT_EQ(box.GetBounds().mCenter, QVPreciseVector(0.0, 0.0, 0.0));
        EXPECT_NEAR(box.GetBounds().mRadius, c.mHalf.Length(), 1e-6);
        // The kit box sits on the origin.
        ExpectKitBox(box, {-c.mHalf.x, -c.mHalf.y, -c.mHalf.z}, {c.mHalf.x, c.mHalf.y, c.mHalf.z});
    }
    QVPhysicsBoxShape unit;
    unit.SetExtents(QVVector(0, 0, 0), QVVector(2, 4, 6), QVVector(1, 1, 1));
    // The half diagonal worked out by hand: 1 + 4 + 9 = 14.
    EXPECT_NEAR(unit.GetBounds().mRadius, std::sqrt(14.0), 1e-6);
}

TEST(QVPhysicsShape, BoxFittedToGeometryTakesItsVertexBoxAndItsSphereAtTheOrigin)
{
    TestGeometry geometry(QVVector(1, 1, 1), QVVector(3, 5, 2));
    QVPhysicsBoxShape box;
    box.FitToGeometry(&geometry.mView, QVVector(2, 1, 1));
    // The vertex box measures 2 x 4 x 1, so its halves are (1, 2, 0.5); the scale doubles only x.
    EXPECT_EQ(box.GetHalfExtents(), QVVector(2, 2, 0.5f));
    EXPECT_EQ(box.GetCentre(), QVVector(2, 3, 1.5f));
    EXPECT_EQ(box.GetBounds().mCenter, QVPreciseVector(0.0, 0.0, 0.0));
    // The radius is the geometry's own, untouched by the scale. The scaled half extents would give
    // sqrt(8.25), about 2.87.
    EXPECT_DOUBLE_EQ(box.GetBounds().mRadius, geometry.mView.mBounds.mRadius);
}

TEST(QVPhysicsShape, ASphereFittedToAnOffCentreGeometryKeepsItsKitSphereOnTheOrigin)
{
    TestGeometry geometry(QVVector(4, 0, 0), QVVector(6, 2, 2));
    QVPhysicsSphereShape sphere;
    sphere.CopyBoundsFrom(&geometry.mView);
    EXPECT_EQ(sphere.GetBounds().mCenter, QVPreciseVector(5.0, 1.0, 1.0));
    const float r = static_cast<float>(geometry.mView.mBounds.mRadius);
    EXPECT_FLOAT_EQ(sphere.GetRadius(), r);
    ExpectKitBox(sphere, {-r, -r, -r}, {r, r, r});

    // A geometry without vertex data changes nothing.
    QVPhysicsGeometry empty;
    sphere.CopyBoundsFrom(&empty);
    sphere.CopyBoundsFrom(nullptr);
    EXPECT_FLOAT_EQ(sphere.GetRadius(), r);

    // The box holds the placed centre and the radius times the transform's scale.
    QVPhysicsSphereShape ball;
    ball.SetRadius(1.5f);
    QVTransform t;
    t.SetTranslate(QVPreciseVector(10.0, 0.0, 0.0));
    t.SetScale(2.0f);
    QVAABB box;
    // Radius 1.5 x 2 = 3 around x = 10 gives 7 to 13. The low x of 7 also shows that a default box
    // starts empty: one already holding the origin would have kept 0.
    ball.ExpandAABB(t, box);
    EXPECT_EQ(box.mMin, QVVector(7, -3, -3));
    EXPECT_EQ(box.mMax, QVVector(13, 3, 3));
}

TEST(QVPhysicsShape, MeshAndHullBoxesGrowByTheirTwoPlacedCornersOnly)
{
    TestGeometry geometry(QVVector(-1, -2, -3), QVVector(1, 2, 3));
    QVPhysicsMeshShape mesh;
    mesh.BuildFromGeometry(&geometry.mView, QVVector(1, 1, 1));
    EXPECT_EQ(mesh.GetVertexCount(), 8);
    EXPECT_EQ(mesh.GetTriangleCount(), 12);
    EXPECT_EQ(mesh.GetHavokShape()->GetKind(), QVKitShapeKind::Mesh);

    // A quarter turn about z: (-1, -2, -3) lands on (2, -1, -3) and (1, 2, 3) on (-2, 1, 3),
    // so the box is made of those two points, not of the turned box's hull.
    QVTransform turn;
    turn.SetYawPitchRoll(static_cast<float>(M_PI / 2.0), 0.0f, 0.0f);
    QVAABB box;
    mesh.ExpandAABB(turn, box);
    const QVVector low = turn.Transform(QVVector(-1, -2, -3));
    const QVVector high = turn.Transform(QVVector(1, 2, 3));
    EXPECT_NEAR(box.mMin.x, low.x, 1e-5f);
    EXPECT_NEAR(box.mMax.x, high.x, 1e-5f);
    EXPECT_NEAR(box.mMin.z, -3.0f, 1e-5f);
    EXPECT_NEAR(box.mMax.z, 3.0f, 1e-5f);
    EXPECT_GT(box.mMin.x, box.mMax.x) << "the second corner does not reach past the first on x";

    QVPhysicsConvexShape hull;
    // The scale is applied to the points themselves, so the high corner (1, 2, 3) becomes (2, 4,
    // 6) in the hull's box.
    hull.BuildFromGeometry(&geometry.mView, QVVector(2, 2, 2));
    EXPECT_EQ(hull.GetPointCount(), 8);
    EXPECT_EQ(hull.GetBox().mMax, QVVector(2, 4, 6));
    QVAABB hullBox;
    hull.ExpandAABB(QVTransform(), hullBox);
    EXPECT_EQ(hullBox.mMin, QVVector(-2, -4, -6));
}

TEST(QVPhysicsShape, MeshesTakeTheGeometrysScaleAndReportMissingData)
{
    TestGeometry geometry(QVVector(0, 0, 0), QVVector(1, 1, 1));
    geometry.mView.mScale = QVVector(2, 3, 4);
    QVPhysicsMeshShape mesh;
    // The geometry's scale and the argument multiply per axis: (2, 3, 4) x (1, 1, 0.5) = (2, 3,
    // 2).
    mesh.BuildFromGeometry(&geometry.mView, QVVector(1, 1, 0.5f));
    EXPECT_EQ(mesh.GetBox().mMax, QVVector(2, 3, 2));
    EXPECT_DOUBLE_EQ(mesh.GetBounds().mRadius, geometry.mView.mBounds.mRadius) << "the bounds are not scaled";

    QVReportRecorder reports;
    // The vertices stay in place; a zero index count alone is enough to trigger the report.
    geometry.mView.mIndexCount = 0;
    QVPhysicsMeshShape bare;
    bare.BuildFromGeometry(&geometry.mView, QVVector(1, 1, 1));
    EXPECT_TRUE(reports.Contains("Building physics mesh out of geometry [Crate] with no vertices / indices."));
    ASSERT_NE(bare.GetHavokShape(), nullptr);
    EXPECT_EQ(bare.GetHavokShape()->GetKind(), QVKitShapeKind::Empty);
    QVPhysicsMeshShape none;
    // A null geometry leaves no kit shape at all, unlike one without indices, which gets an Empty
    // shape. Callers have to allow for both.
    none.BuildFromGeometry(nullptr, QVVector(1, 1, 1));
    EXPECT_EQ(none.GetHavokShape(), nullptr);
}

TEST(QVPhysicsShape, MassPropertiesOfSolidShapes)
{
    QVKitMassProperties mass;
    QVPhysicsBoxShape box;
    box.SetExtents(QVVector(-1, -2, -3), QVVector(1, 2, 3), QVVector(1, 1, 1));
    box.ComputeMassProperties(6.0f, mass);
    // A solid box of size 2 x 4 x 6: I = m / 12 (b^2 + c^2).
    EXPECT_FLOAT_EQ(mass.mMass, 6.0f);
    // m / 12 is 0.5 and the full sides are 2, 4 and 6, giving 26, 20 and 10 about x, y and z.
    EXPECT_NEAR(mass.mInertia.x, 0.5f * (16.0f + 36.0f), 1e-4f);
    EXPECT_NEAR(mass.mInertia.y, 0.5f * (4.0f + 36.0f), 1e-4f);
    EXPECT_NEAR(mass.mInertia.z, 0.5f * (4.0f + 16.0f), 1e-4f);

    QVPhysicsSphereShape sphere;
    sphere.SetRadius(2.0f);
    sphere.ComputeMassProperties(5.0f, mass);
    // A solid sphere has I = 2/5 m r^2, here 8. The same mass object is reused, so the call must
    // overwrite the box's values.
    EXPECT_NEAR(mass.mInertia.x, 0.4f * 5.0f * 4.0f, 1e-4f);

    // A hull's centre is its volume's centroid: a cube from (1, 1, 1) to (3, 3, 3).
    TestGeometry cube(QVVector(1, 1, 1), QVVector(3, 3, 3));
    QVPhysicsConvexShape hull;
    hull.BuildFromGeometry(&cube.mView, QVVector(1, 1, 1));
    // Centre and inertia come from different sources: the centre from the hull's volume, the
    // inertia from the points' box with its margin. The margin matters here: 2.2 across gives
    // about 1.61, where 2 would give 1.33.
    hull.ComputeMassProperties(2.0f, mass);
    EXPECT_NEAR(mass.mCentre.x, 2.0f, 1e-4f);
    EXPECT_NEAR(mass.mCentre.z, 2.0f, 1e-4f);
    // The points' box grown by 0.1 on every side: 2.2 across.
    EXPECT_NEAR(mass.mInertia.x, 2.0f / 12.0f * (2.2f * 2.2f * 2.0f), 1e-4f);
}

TEST(QVPhysicsShape, AFlatHullIsReportedAndStillGivesMassProperties)
{
    QVReportRecorder reports;
    QVPhysicsConvexShape flat;
    QVArray<QVVector> points;
    for (const QVVector& p : {QVVector(0, 0, 0), QVVector(1, 0, 0), QVVector(0, 1, 0), QVVector(1, 1, 0)})
        points.Add(p);
    // Four coplanar points still produce a kit shape; the trouble only shows when mass properties
    // are computed.
    EXPECT_NE(flat.BuildFromPoints(points), nullptr);
    // The sphere grown over the points holds every one of them.
    for (const QVVector& p : points)
        EXPECT_LE((QVPreciseVector(p.x, p.y, p.z) - flat.GetBounds().mCenter).Length(), flat.GetBounds().mRadius + 1e-6);
    QVKitMassProperties mass;
    // A square in the z = 0 plane encloses no volume to take a centroid from. The call reports
    // this yet still fills in the mass, a centre at the square's middle (x = 0.5) and a nonzero
    // inertia about z.
    flat.ComputeMassProperties(3.0f, mass);
    EXPECT_TRUE(reports.Contains("QVPhysicsConvexShape::ComputeMassProperties() error computing mass properties"));
    EXPECT_FLOAT_EQ(mass.mMass, 3.0f);
    EXPECT_NEAR(mass.mCentre.x, 0.5f, 1e-5f);
    EXPECT_GT(mass.mInertia.z, 0.0f);
}

TEST(QVPhysicsShape, MotionTypeNamesGiveTheirIndexAndUnknownNamesAreFixed)
{
    struct Case
    {
        QVEnum mName;
        int32_t mIndex;
    };
    // A default QVEnum counts as fixed and, like the known names, raises no report. The indices
    // are spelled out as literals, so renumbering the motion types fails here.
    const Case cases[] = {{QVEnum(), 0},
                          {QV_MOTION_FIXED, 0},
                          {QV_MOTION_SIMULATED, 1},
                          {QV_MOTION_DRIVEN_LOCKED, 2},
                          {QV_MOTION_ANIMATED, 3},
                          {QV_MOTION_ANIMATED_WALKWAY, 4},
                          {QV_MOTION_DEBRIS, 5},
                          {QV_MOTION_SHIELD, 6}};
    QVReportRecorder reports;
    for (const Case& c : cases)
        EXPECT_EQ(QVMotionTypeFromEnum(c.mName), c.mIndex) << c.mName.GetString().c_str();
    // Has to come before the unknown name below, which adds a report of its own.
    EXPECT_EQ(reports.GetCount(), 0u);
    // An unknown name gives the same 0 as fixed, so only the report tells the two apart.
    EXPECT_EQ(QVMotionTypeFromEnum(QVEnum("QV_MOTION_FLOATING")), 0);
    EXPECT_TRUE(reports.Contains("Unrecognized MotionType: QV_MOTION_FLOATING"));
}
