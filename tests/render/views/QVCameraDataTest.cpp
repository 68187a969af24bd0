/*
 * Checks how camera data turns a view size, a field of view, plane distances and an eye transform
 * into view and projection matrices, one set for the scene and one for the first person. The
 * matrices start as identity and change only through Update and UpdateFirstPerson, so the tests
 * set the parameters first, update, and then push points through the result. World points have x
 * right, y forward and z up; view points have x right, y up and z as depth. The last test reaches
 * the same data through a camera node in a small hierarchy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "entities/QVCameraData.h"
#include "render/views/QVCamera.h"
#include "runtime/math/QVTransform.h"

namespace
{
constexpr float QV_TEST_PI = 3.1415927f;

// The transform divides by w, which is why depth comes out between 0 and 1 after a projection.
// Chain the calls with the view matrix first and the projection second.
QVFloat3 Apply(const QVFloat3& inPoint, const QVMatrix& inMatrix)
{
    return QVFloat3TransformCoord(inPoint, inMatrix);
}

void ExpectNear(const QVFloat3& a, const QVFloat3& b, float inTolerance)
{
    EXPECT_NEAR(a.x, b.x, inTolerance);
    EXPECT_NEAR(a.y, b.y, inTolerance);
    EXPECT_NEAR(a.z, b.z, inTolerance);
}

// Sets the parameters only: near, far and offset keep their defaults, and no matrix is built until
// the caller runs Update.
QVCameraData MakeCamera(float inWidth, float inHeight, float inFovDegrees)
{
    QVCameraData data;
    data.SetViewSize(inWidth, inHeight);
    data.SetFieldOfViewDegrees(inFovDegrees);
    return data;
}
}

TEST(QVCameraDataTest, ConstructionDefaults)
{
    const QVCameraData data;
    EXPECT_FLOAT_EQ(data.mNear, 0.01f);
    EXPECT_FLOAT_EQ(data.mFar, 1e12f);
    EXPECT_FLOAT_EQ(data.mForwardOffset, 0.0f);
    // The angle is held in radians and in degrees, and the two have to agree.
    EXPECT_FLOAT_EQ(data.mFieldOfView, QV_TEST_PI / 2.0f);
    EXPECT_FLOAT_EQ(data.mFieldOfViewDegrees, 90.0f);
    EXPECT_GT(data.mAspect, 0.0f);
    EXPECT_FLOAT_EQ(data.mAspect, data.mWidth / data.mHeight);
    EXPECT_TRUE(QVMatrixIsIdentity(data.mAxisMatrix));
    EXPECT_TRUE(QVMatrixIsIdentity(data.mViewMatrix));
    EXPECT_TRUE(QVMatrixIsIdentity(data.mProjectionMatrix));
    EXPECT_TRUE(QVMatrixIsIdentity(data.mFirstPersonProjectionMatrix));
}

TEST(QVCameraDataTest, ReadOptionsWithoutContextTakesTheDefaults)
{
    QVCameraData data;
    // Starts away from 0 so that the reset by ReadOptions shows; likewise 60 degrees replaces the
    // 90 set at construction.
    data.mForwardOffset = 3.0f;
    data.ReadOptions();
    EXPECT_FLOAT_EQ(data.mFieldOfViewDegrees, 60.0f);
    EXPECT_FLOAT_EQ(data.mFieldOfView, 60.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(data.mForwardOffset, 0.0f);
}

// With offset 0 the projection is built on near 0.01 and far 1e12: depth 0 at the near plane,
// (almost) 1 far away, w = the view depth.
TEST(QVCameraDataTest, DefaultProjectionUsesNearAndFarPlanes)
{
    QVCameraData data = MakeCamera(1600.0f, 900.0f, 90.0f);
    ASSERT_TRUE(data.Update(QVTransform()));
    const QVMatrix& p = data.mProjectionMatrix;
    EXPECT_FLOAT_EQ(p[1][1], 1.0f);                 // 1 / tan(45 degrees)
    EXPECT_FLOAT_EQ(p[0][0], 900.0f / 1600.0f);     // divided by the aspect
    EXPECT_FLOAT_EQ(p[2][3], 1.0f);
    // In float, 1e12 - 0.01 rounds back to 1e12, so this ratio is exactly 1. Depth is then (z -
    // 0.01) / z: 0 at z = 0.01 and about 0.99999 at z = 1000.
    EXPECT_FLOAT_EQ(p[2][2], 1e12f / (1e12f - 0.01f));
    EXPECT_NEAR(p[3][2], -0.01f, 1e-7f);
    EXPECT_FLOAT_EQ(data.mAspect, 1600.0f / 900.0f);

    // Engine point 0.01 ahead lands on depth 0; 1000 ahead on nearly 1.
    const QVFloat3 atNear = Apply(Apply(QVFloat3{0.0f, 0.01f, 0.0f}, data.mViewMatrix), p);
    EXPECT_NEAR(atNear.z, 0.0f, 1e-6f);
    const QVFloat3 ahead = Apply(Apply(QVFloat3{0.0f, 1000.0f, 0.0f}, data.mViewMatrix), p);
    EXPECT_NEAR(ahead.z, 1.0f, 1e-4f);
    EXPECT_GT(ahead.z, atNear.z);
}

TEST(QVCameraDataTest, ForwardOffsetMovesBothPlanes)
{
    QVCameraData data = MakeCamera(100.0f, 100.0f, 90.0f);
    data.mFar = 100.0f;
    data.mForwardOffset = 0.005f;
    ASSERT_TRUE(data.Update(QVTransform()));
    // The offset is taken off both distances: 0.01 - 0.005 = 0.005 and 100 - 0.005 = 99.995. The
    // aspect is 1 because the view is square.
    EXPECT_TRUE(data.mProjectionMatrix == QVMatrixPerspectiveFovLH(data.mFieldOfView, 1.0f, 0.005f, 99.995f));
}

// The axis matrix maps (x, y, z) to (x, z + offset, y): forward becomes depth, up becomes up.
TEST(QVCameraDataTest, AxisMatrixSwapsForwardAndUp)
{
    struct Case
    {
        float offset;
        QVFloat3 in;
        QVFloat3 out;
    };
    // The offset lands on the view's up axis, not on depth: with 0.5, (2, -3, 5) gives (2, 5 +
    // 0.5, -3).
    const Case cases[] = {
        {0.0f, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {0.0f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {0.0f, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
        {0.0f, {2.0f, -3.0f, 5.0f}, {2.0f, 5.0f, -3.0f}},
        {0.5f, {2.0f, -3.0f, 5.0f}, {2.0f, 5.5f, -3.0f}},
        {-2.0f, {0.0f, 4.0f, 0.0f}, {0.0f, -2.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " in " << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Apply(c.in, QVCameraData::MakeAxisMatrix(c.offset)), c.out, 1e-5f);
    }
}

// The view matrix takes world points into the eye's view axes, whatever the eye's placement.
TEST(QVCameraDataTest, ViewMatrixFollowsTheEye)
{
    // Rotation and position place the eye, world is the point looked at, and view is the expected
    // (right, up, depth).
    struct Case
    {
        const char* name;
        QVMatrix rotation;
        QVVector position;
        QVFloat3 world;
        QVFloat3 view;
    };
    // A new matrix is the identity, so only the cells that differ are written here and below.
    QVMatrix facingEast;  // rows: right = -y, forward = +x, up = +z
    facingEast[0][0] = 0.0f; facingEast[0][1] = -1.0f;
    facingEast[1][0] = 1.0f; facingEast[1][1] = 0.0f;
    QVMatrix facingDown;  // rows: right = +x, forward = -z, up = +y
    facingDown[1][1] = 0.0f; facingDown[1][2] = -1.0f;
    facingDown[2][1] = 1.0f; facingDown[2][2] = 0.0f;
    // Each result is the point minus the eye's position, measured along the eye's rows. Facing
    // east from (1, 1, 0), the point (1, -1, 0) is (0, -2, 0) away; along right = -y that is 2,
    // hence (2, 0, 0).
    const Case cases[] = {
        {"identity ahead", QVMatrix(), QVVector(0, 0, 0), {0, 7, 0}, {0, 0, 7}},
        {"moved ahead", QVMatrix(), QVVector(10, 20, 5), {10, 25, 5}, {0, 0, 5}},
        {"moved right and up", QVMatrix(), QVVector(10, 20, 5), {12, 23, 6}, {2, 1, 3}},
        {"facing east ahead", facingEast, QVVector(1, 1, 0), {4, 1, 0}, {0, 0, 3}},
        {"facing east right", facingEast, QVVector(1, 1, 0), {1, -1, 0}, {2, 0, 0}},
        {"facing down ahead", facingDown, QVVector(0, 0, 10), {0, 0, 4}, {0, 0, 6}},
        {"facing down up", facingDown, QVVector(0, 0, 10), {0, 1, 10}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVTransform eye;
        eye.SetRotation(c.rotation);
        eye.SetTranslate(c.position);
        QVCameraData data = MakeCamera(4.0f, 3.0f, 75.0f);
        ASSERT_TRUE(data.Update(eye));
        ExpectNear(Apply(c.world, data.mViewMatrix), c.view, 1e-5f);
    }
}

// ProjectPoint undoes GetFrustumDirection for x and y inside the screen square.
TEST(QVCameraDataTest, ProjectPointInvertsFrustumDirection)
{
    // Screen coordinates run from -0.5 to 0.5 with 0 in the middle.
    const float screens[][2] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f},
                                {-0.5f, -0.5f}, {0.25f, -0.125f}, {-0.375f, 0.0625f}};
    const float fovs[] = {90.0f, 60.0f, 30.0f, 120.0f};
    const float widths[] = {1.0f, 1920.0f, 600.0f};
    for (float fov : fovs)
    {
        for (float width : widths)
        {
            // The comparisons act as 0 or 1: width 1 gets height 1, a square view, while 1920 and
            // 600 get height 1080, one wide and one tall.
            QVCameraData data = MakeCamera(width, 1080.0f * (width > 1.0f) + (width <= 1.0f), fov);
            ASSERT_TRUE(data.Update(QVTransform()));
            for (const auto& s : screens)
            {
                SCOPED_TRACE(testing::Message() << "fov " << fov << " width " << width << " at " << s[0] << "," << s[1]);
                // The third screen component plays no part: 123 goes in and the forward component
                // is still 1.
                const QVFloat3 direction = data.GetFrustumDirection(QVFloat3{s[0], s[1], 123.0f});
                EXPECT_FLOAT_EQ(direction.y, 1.0f);
                const QVFloat3 back = data.ProjectPoint(direction);
                EXPECT_NEAR(back.x, s[0], 1e-5f);
                EXPECT_NEAR(back.y, s[1], 1e-5f);
            }
        }
    }
}

TEST(QVCameraDataTest, FrustumDirectionWorkedNumbers)
{
    // 90 degrees: tan 45 = 1; aspect 2.
    QVCameraData data = MakeCamera(200.0f, 100.0f, 90.0f);
    ASSERT_TRUE(data.Update(QVTransform()));
    // Sideways is 0.5 * 2 * tan 45 * aspect 2 = 2, and up is 0.5 * 2 * tan 45 = 1. The result is
    // in world axes, so forward is the middle component.
    ExpectNear(data.GetFrustumDirection(QVFloat3{0.5f, 0.5f, 0.0f}), QVFloat3{2.0f, 1.0f, 1.0f}, 1e-6f);
    ExpectNear(data.GetFrustumDirection(QVFloat3{-0.25f, 0.0f, 0.0f}), QVFloat3{-1.0f, 1.0f, 0.0f}, 1e-6f);
}

// Values outside the projection's limits keep the last good matrices and never stop the camera.
TEST(QVCameraDataTest, UnusableParametersKeepThePreviousMatrices)
{
    struct Case
    {
        const char* name;
        float width, height, fovDegrees, nearPlane, farPlane;
    };
    // Each row spoils one thing in an otherwise good camera. NaN needs its own row because it
    // compares false with everything, so a plain test for "zero or less" would let it through.
    const Case cases[] = {
        {"zero height", 800.0f, 0.0f, 90.0f, 0.01f, 1e12f},
        {"zero width", 0.0f, 600.0f, 90.0f, 0.01f, 1e12f},
        {"zero field of view", 800.0f, 600.0f, 0.0f, 0.01f, 1e12f},
        {"planes together", 800.0f, 600.0f, 90.0f, 5.0f, 5.0f},
        {"not a number", 800.0f, 600.0f, NAN, 0.01f, 1e12f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVCameraData data = MakeCamera(800.0f, 600.0f, 90.0f);
        ASSERT_TRUE(data.Update(QVTransform()));
        // Both sets are built from good values first; otherwise kept matrices could not be told
        // from ones never built.
        ASSERT_TRUE(data.UpdateFirstPerson(QVTransform()));
        const QVCameraData good = data;
        data.SetViewSize(c.width, c.height);
        data.SetFieldOfViewDegrees(c.fovDegrees);
        data.mNear = c.nearPlane;
        data.mFar = c.farPlane;
        // The eye moves too, so an unchanged view matrix shows that a failed Update writes neither
        // matrix.
        QVTransform moved;
        moved.SetTranslate(QVVector(1.0f, 2.0f, 3.0f));
        const bool scene = data.Update(moved);
        data.UpdateFirstPerson(moved);
        EXPECT_FALSE(scene);
        EXPECT_TRUE(data.mProjectionMatrix == good.mProjectionMatrix);
        EXPECT_TRUE(data.mViewMatrix == good.mViewMatrix);
        EXPECT_FLOAT_EQ(data.mAspect, good.mAspect);
        // NaN differs from 0, so without the isnan test its row would be skipped here.
        if (c.fovDegrees != 0.0f && !std::isnan(c.fovDegrees))
            continue;  // the first-person set has its own field of view
        EXPECT_TRUE(data.mFirstPersonViewMatrix != good.mFirstPersonViewMatrix);
    }
}

TEST(QVCameraDataTest, FirstPersonSetUsesSixtyDegrees)
{
    QVCameraData data = MakeCamera(300.0f, 300.0f, 100.0f);
    ASSERT_TRUE(data.UpdateFirstPerson(QVTransform()));
    // Half of 60 degrees is pi / 6, giving about 1.732 even though the camera is set to 100
    // degrees.
    EXPECT_NEAR(data.mFirstPersonProjectionMatrix[1][1], 1.0f / std::tan(3.1415927f / 6.0f), 1e-5f);
    EXPECT_TRUE(QVMatrixIsIdentity(data.mProjectionMatrix));  // the scene set is left alone
    ASSERT_TRUE(data.Update(QVTransform()));
    // Dividing by 360 halves the angle and converts it to radians in one step: 50 degrees, about
    // 0.839.
    EXPECT_NEAR(data.mProjectionMatrix[1][1], 1.0f / std::tan(100.0f * 3.1415927f / 360.0f), 1e-5f);
}

TEST(QVCameraDataTest, CameraNodeRebuildsBothSetsFromItsWorldTransform)
{
    QVSmartReference<QVObject> parent(new QVObject());
    QVSmartReference<QVCamera> camera(new QVCamera());
    camera->SetParent(parent.Get());
    parent->GetLocalTransform().SetTranslate(QVVector(100.0f, 0.0f, 0.0f));
    camera->GetLocalTransform().SetTranslate(QVVector(0.0f, 50.0f, 2.0f));
    // Only the parent is updated; the camera's world position, (100, 50, 2), and its matrices have
    // to follow from that call.
    parent->UpdateTransformsAndBounds();
    // The node has 60 degrees here, not the 90 of a bare QVCameraData.
    EXPECT_FLOAT_EQ(camera->GetData().mFieldOfViewDegrees, 60.0f);
    // The point is 3 ahead of the camera's world position, so it has depth 3 and nothing sideways
    // or up.
    ExpectNear(Apply(QVFloat3{100.0f, 53.0f, 2.0f}, camera->GetData().mViewMatrix), QVFloat3{0.0f, 0.0f, 3.0f}, 1e-4f);
    ExpectNear(Apply(QVFloat3{100.0f, 53.0f, 2.0f}, camera->GetData().mFirstPersonViewMatrix), QVFloat3{0.0f, 0.0f, 3.0f}, 1e-4f);
    EXPECT_FALSE(QVMatrixIsIdentity(camera->GetData().mProjectionMatrix));
}
