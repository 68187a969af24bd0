#pragma once

#include "platform/math/QVPlatformMath.h"
#include "runtime/math/QVMathConstants.h"

class QVTransform;

// The camera parameter block shared by the render-side camera, the gameplay camera entity, the
// scene view and the editor: field of view, aspect, near and far planes, the view size, and two
// matrix sets (the scene camera and a fixed 60-degree first-person camera).
//
// Matrices are row-major and used with row vectors. The projection is left-handed onto depth
// [0, 1]; the GPU layer keeps that depth range (zero-to-one clip control), so the matrices are
// used unchanged. Engine axes are x right, y forward, z up; the axis matrix turns them into
// view axes (x right, y up, z depth).
class QVCameraData
{
public:
    // The first-person camera's fixed field of view, pi / 3 radians.
    static constexpr float QV_FIRST_PERSON_FOV = 1.0471976f;

    float mAspect = 1.0f;          // width / height
    float mForwardOffset = 0.0f;   // option "CameraForwardOffset"
    float mNear = 0.01f;
    float mFar = 1e12f;
    float mFieldOfView = QV_HALF_PI;  // radians
    float mWidth = 1.0f;
    float mHeight = 1.0f;
    float mDepth = 0.0f;              // the third component of the view size
    float mFieldOfViewDegrees = 90.0f;

    QVMatrix mAxisMatrix;
    QVMatrix mViewMatrix;
    QVMatrix mProjectionMatrix;
    QVMatrix mFirstPersonAxisMatrix;
    QVMatrix mFirstPersonViewMatrix;
    QVMatrix mFirstPersonProjectionMatrix;

    // The view size from the current context's client size (1 x 1 without a context or with an
    // empty client area); aspect = width / height; every matrix the identity.
    QVCameraData();

    // Field of view from the option "CameraFOV" (degrees, default 60) and forward offset from
    // "CameraForwardOffset" (default 0) of the current context; the defaults without one.
    void ReadOptions();
    // The field of view in degrees (both stored forms).
    void SetFieldOfViewDegrees(float inDegrees);
    void SetViewSize(float inWidth, float inHeight);

    // The scene matrices for the eye transform. Parameters outside the projection's limits
    // (a field of view of about 0, a zero-height view, coinciding planes) keep the previous
    // matrices; returns whether they were rebuilt.
    bool Update(const QVTransform& inTransform);
    // The first-person matrices, the same way with the fixed field of view.
    bool UpdateFirstPerson(const QVTransform& inTransform);

    // The view-space direction (engine axes) through a screen point in [-0.5, 0.5]:
    // (2x tan(fov/2) aspect, 1, 2y tan(fov/2)); the third input component is ignored.
    QVFloat3 GetFrustumDirection(const QVFloat3& inScreen) const;
    // A camera-space point through the axis and projection matrices, halved: the inverse of
    // GetFrustumDirection for x and y.
    QVFloat3 ProjectPoint(const QVFloat3& inPoint) const;

    // Translation(0, 0, offset) x Scale(1, 1, -1) x RotationZ x RotationX x RotationY (all a
    // quarter turn): maps (x, y, z) to (x, z + offset, y).
    static QVMatrix MakeAxisMatrix(float inForwardOffset);
    // Whether a projection can be built from these values.
    static bool IsProjectionValid(float inFov, float inAspect, float inNear, float inFar);

private:
    bool BuildMatrices(const QVTransform& inTransform, float inFov, QVMatrix& outAxis,
                       QVMatrix& outView, QVMatrix& outProjection);
};
