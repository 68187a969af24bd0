#include <gtest/gtest.h>

#include <cmath>

#include "render/views/QVCamera.h"
#include "render/views/QVFrustum.h"
#include "render/views/QVPortalView.h"

namespace
{
constexpr float QV_FRUSTUM_TEST_PI = 3.1415927f;
constexpr float QV_QUARTER = QV_FRUSTUM_TEST_PI / 4.0f;

// A camera at the origin looking along +y, 90 degrees, square view.
QVSmartReference<QVCamera> MakeCameraFrustum(const QVVector& inPosition = QVVector(0.0f, 0.0f, 0.0f))
{
    QVSmartReference<QVCamera> camera(new QVCamera());
    camera->GetData().SetViewSize(100.0f, 100.0f);
    camera->GetData().SetFieldOfViewDegrees(90.0f);
    camera->GetLocalTransform().SetTranslate(inPosition);
    camera->UpdateTransformsAndBounds();
    return camera;
}

// A portal of the given size placed in the world; rows of inRotation are its right, forward
// (the front side) and up.
QVSmartReference<QVPortalView> MakePortal(const QVVector& inPosition, float inWidth, float inHeight,
                                          const QVMatrix& inRotation = QVMatrix())
{
    QVSmartReference<QVPortalView> portal(new QVPortalView());
    portal->Init(QVID::None(), QVID::None(), QVVector(inWidth, 99.0f, inHeight));
    QVTransform world;
    world.SetRotation(inRotation);
    world.SetTranslate(inPosition);
    portal->SetWorldTransform(world);
    return portal;
}

QVMatrix TurnedAboutZ(float inAngle)
{
    return QVMatrixRotationZ(inAngle);
}

QVSmartReference<QVObject> MakeSphereObject(const QVPreciseVector& inCenter, double inRadius)
{
    QVSmartReference<QVObject> object(new QVObject());
    object->SetBounds(QVBoundingSphere(inCenter, inRadius));
    return object;
}
}

TEST(QVFrustumTest, FromCameraHalfAnglesAndPlanes)
{
    QVSmartReference<QVCamera> camera = MakeCameraFrustum();
    camera->GetData().SetViewSize(200.0f, 100.0f);
    camera->UpdateTransformsAndBounds();
    QVFrustum frustum;
    frustum.SetFromCamera(*camera);
    EXPECT_NEAR(frustum.mUp, QV_QUARTER, 1e-6f);
    EXPECT_NEAR(frustum.mDown, -QV_QUARTER, 1e-6f);
    EXPECT_NEAR(frustum.mLeft, -std::atan(2.0f), 1e-6f);
    EXPECT_NEAR(frustum.mRight, std::atan(2.0f), 1e-6f);

    const float s = std::sqrt(0.5f);
    const QVVector expected[] = {QVVector(1.0f, 2.0f, 0.0f).Unit(), QVVector(-1.0f, 2.0f, 0.0f).Unit(),
                                 QVVector(0.0f, s, -s), QVVector(0.0f, s, s)};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const QVFrustumPlane& plane = frustum.GetPlanes().mPlanes[i];
        EXPECT_NEAR(plane.mNormal.x, expected[i].x, 1e-6f);
        EXPECT_NEAR(plane.mNormal.y, expected[i].y, 1e-6f);
        EXPECT_NEAR(plane.mNormal.z, expected[i].z, 1e-6f);
        EXPECT_NEAR(plane.mDistance, 0.0f, 1e-6f);
    }
}

TEST(QVFrustumTest, PlanesFollowTheEye)
{
    // Eye at (10, 0, 0) facing +x: its left plane normal (1, 1, 0)/sqrt 2 in the eye's frame
    // becomes (1, -1, 0)/sqrt 2 in the world (right = -y, forward = +x).
    QVSmartReference<QVCamera> camera = MakeCameraFrustum(QVVector(10.0f, 0.0f, 0.0f));
    camera->GetLocalTransform().SetRotation(TurnedAboutZ(-QV_FRUSTUM_TEST_PI / 2.0f));
    camera->UpdateTransformsAndBounds();
    QVFrustum frustum;
    frustum.SetFromCamera(*camera);
    const QVFrustumPlane& left = frustum.GetPlanes().mPlanes[0];
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(left.mNormal.x, s, 1e-5f);
    EXPECT_NEAR(left.mNormal.y, -s, 1e-5f);
    EXPECT_NEAR(left.mDistance, 10.0f * s, 1e-4f);

    struct Case
    {
        QVPreciseVector center;
        double radius;
        bool inside;
    };
    const Case cases[] = {
        {{20.0, 0.0, 0.0}, 1.0, true},     // straight ahead
        {{0.0, 0.0, 0.0}, 1.0, false},     // behind the eye
        {{20.0, 9.0, 0.0}, 0.5, true},     // inside near the side
        {{20.0, 12.0, 0.0}, 0.5, false},   // beyond the side
        {{20.0, 0.0, 12.0}, 2.0, true},    // beyond the top, reaching back in
        {{20.0, 0.0, -14.0}, 2.0, false},  // beyond the bottom
        {{1e6, 0.0, 0.0}, 0.1, true},      // no far plane
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.center.x << "," << c.center.y << "," << c.center.z);
        EXPECT_EQ(frustum.ContainsSphere(*MakeSphereObject(c.center, c.radius)), c.inside);
    }
}

// A sphere exactly touching a side plane from outside is inside; a hair smaller is not.
TEST(QVFrustumTest, SphereTouchingAPlaneFromOutsideIsInside)
{
    QVFrustum frustum;
    frustum.SetFromCamera(*MakeCameraFrustum());
    const float touching = frustum.GetPlanes().mPlanes[0].mNormal.x;  // distance of (-1, 0, 0)
    EXPECT_TRUE(frustum.ContainsSphere(*MakeSphereObject(QVPreciseVector(-1.0, 0.0, 0.0), touching)));
    EXPECT_FALSE(frustum.ContainsSphere(
        *MakeSphereObject(QVPreciseVector(-1.0, 0.0, 0.0), std::nextafter(touching, 0.0f))));
}

TEST(QVFrustumTest, ResetAndCopy)
{
    QVFrustum frustum;
    frustum.SetFromCamera(*MakeCameraFrustum(QVVector(1.0f, 2.0f, 3.0f)));
    QVFrustum copy;
    copy.CopyFrom(frustum);
    EXPECT_EQ(copy.mUp, frustum.mUp);
    EXPECT_TRUE(copy.mTransform == frustum.mTransform);
    EXPECT_EQ(copy.GetPlanes().mPlanes[3].mDistance, frustum.GetPlanes().mPlanes[3].mDistance);
    frustum.Reset();
    EXPECT_EQ(frustum.mUp, 0.0f);
    EXPECT_EQ(frustum.mRight, 0.0f);
    EXPECT_TRUE(frustum.mTransform == QVTransform());
    EXPECT_EQ(frustum.GetPlanes().mPlanes[1].mDistance, 0.0f);
    EXPECT_TRUE(frustum.GetPlanes().mPlanes[1].mNormal.IsZero());
}

// The narrowed cone through a portal, for portals placed around an eye at the origin looking
// along +y with a 90-degree square cone.
TEST(QVFrustumTest, NarrowThroughPortal)
{
    const float empty = 1.5393804f;
    const float small = std::atan2(1.0f, 5.0f);
    struct Case
    {
        const char* name;
        QVVector position;
        float width, height;
        QVMatrix rotation;
        bool behind;
        float up, down, left, right;
    };
    const Case cases[] = {
        // 2 x 2 opening 5 ahead, centred: the cone shrinks to it.
        {"ahead", {0, 5, -1}, 2, 2, QVMatrix(), false, small, -small, -small, small},
        // Off to the right and up: 1 to 3 across, 0 to 1 high at 5 ahead.
        {"off centre", {2, 5, 0}, 2, 1, QVMatrix(), false, std::atan2(1.0f, 5.0f), 0.0f,
         std::atan2(1.0f, 5.0f), std::atan2(3.0f, 5.0f)},
        // Wider than the cone: clamped to the cone's own angles.
        {"wider than the view", {0, 1, -10}, 40, 20, QVMatrix(), false, QV_QUARTER, -QV_QUARTER, -QV_QUARTER,
         QV_QUARTER},
        // Wholly behind: nothing passes.
        {"behind", {0, -5, -1}, 2, 2, QVMatrix(), true, -empty, empty, empty, -empty},
        // Turned edge-on along the line of sight, straddling the eye: the corners behind the
        // eye widen the cone to the source's.
        {"straddling", {0, 0, -1}, 2, 2, TurnedAboutZ(QV_FRUSTUM_TEST_PI / 2.0f), false, QV_QUARTER, -QV_QUARTER,
         -QV_QUARTER, QV_QUARTER},
    };
    QVFrustum frustum;
    frustum.SetFromCamera(*MakeCameraFrustum());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVSmartReference<QVPortalView> portal = MakePortal(c.position, c.width, c.height, c.rotation);
        EXPECT_EQ(frustum.IsPortalBehind(*portal), c.behind);
        QVFrustum narrowed;
        narrowed.mUp = 7.0f;  // reset first
        frustum.NarrowThroughPortal(narrowed, *portal);
        EXPECT_NEAR(narrowed.mUp, c.up, 1e-5f);
        EXPECT_NEAR(narrowed.mDown, c.down, 1e-5f);
        EXPECT_NEAR(narrowed.mLeft, c.left, 1e-5f);
        EXPECT_NEAR(narrowed.mRight, c.right, 1e-5f);
        EXPECT_TRUE(narrowed.mTransform == frustum.mTransform);
        if (c.behind)
        {
            EXPECT_LT(narrowed.mUp, narrowed.mDown);
            EXPECT_GT(narrowed.mLeft, narrowed.mRight);
        }
    }
}

TEST(QVFrustumTest, NarrowedConeCullsWhatTheOpeningHides)
{
    QVFrustum frustum;
    frustum.SetFromCamera(*MakeCameraFrustum());
    QVFrustum narrowed;
    frustum.NarrowThroughPortal(narrowed, *MakePortal(QVVector(0.0f, 5.0f, -1.0f), 2.0f, 2.0f));
    // Seen through the opening at 10: within 2 of the axis; 3 off the axis is hidden though
    // the full cone sees it.
    EXPECT_TRUE(narrowed.ContainsSphere(*MakeSphereObject(QVPreciseVector(1.5, 10.0, 0.0), 0.1)));
    EXPECT_FALSE(narrowed.ContainsSphere(*MakeSphereObject(QVPreciseVector(3.0, 10.0, 0.0), 0.1)));
    EXPECT_TRUE(frustum.ContainsSphere(*MakeSphereObject(QVPreciseVector(3.0, 10.0, 0.0), 0.1)));
}

// A portal seen edge-on (every corner at y = 0) is not behind: y < 0 is required.
TEST(QVFrustumTest, EdgeOnPortalIsNotBehind)
{
    QVFrustum frustum;
    frustum.SetFromCamera(*MakeCameraFrustum());
    EXPECT_FALSE(frustum.IsPortalBehind(*MakePortal(QVVector(0.0f, 0.0f, 0.0f), 2.0f, 2.0f)));
    EXPECT_TRUE(frustum.IsPortalBehind(*MakePortal(QVVector(0.0f, -0.001f, 0.0f), 2.0f, 2.0f)));
}

TEST(QVFrustumTest, PortalIsInFrustumNeedsItsSphereAndAFrontCorner)
{
    QVFrustum frustum;
    frustum.SetFromCamera(*MakeCameraFrustum());
    struct Case
    {
        const char* name;
        QVVector position;
        QVPreciseVector sphereCenter;
        double radius;
        bool visible;
    };
    const Case cases[] = {
        {"ahead", {0, 5, 0}, {0, 5, 1}, 1.5, true},
        {"sphere outside the cone", {20, 5, 0}, {20, 5, 1}, 1.5, false},
        // A large sphere around the eye reaches into the cone, but the opening is behind.
        {"behind with a big sphere", {0, -2, 0}, {0, -2, 1}, 5.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVSmartReference<QVPortalView> portal = MakePortal(c.position, 2.0f, 2.0f);
        portal->SetBounds(QVBoundingSphere(c.sphereCenter, c.radius));
        EXPECT_EQ(portal->IsInFrustum(frustum), c.visible);
    }
    // The node test through the planes alone sees only the sphere.
    QVSmartReference<QVPortalView> behind = MakePortal(QVVector(0.0f, -2.0f, 0.0f), 2.0f, 2.0f);
    behind->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, -2.0, 1.0), 5.0));
    EXPECT_TRUE(behind->IsVisible(frustum.GetPlanes()));
}
