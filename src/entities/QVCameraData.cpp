/*
 * Turns the camera's parameters and an eye transform into axis, view and projection matrices, one
 * set for the scene and one for first person. The setters only store values; Update and
 * UpdateFirstPerson put them into matrices through BuildMatrices, so a new size or field of view
 * shows after the next update. GetFrustumDirection and ProjectPoint work with the scene camera and
 * agree once Update has succeeded with the current values.
 */
#include "entities/QVCameraData.h"

#include <cmath>

#include "runtime/context/QVContext.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

QVCameraData::QVCameraData()
{
    if (const QVContext* context = QVContext::GetCurrentContext())
    {
        const QVVector size = context->GetClientSize();
        // An empty client area keeps the 1 x 1 default, so the aspect below does not divide by 0.
        if (size.x > 0.0f && size.y > 0.0f)
        {
            mWidth = size.x;
            mHeight = size.y;
            mDepth = size.z;
        }
    }
    mAspect = mWidth / mHeight;
}

void QVCameraData::ReadOptions()
{
    double degrees = 60.0;
    double offset = 0.0;
    if (const QVContext* context = QVContext::GetCurrentContext())
    {
        degrees = context->GetOption("CameraFOV").AsDouble(60.0);
        offset = context->GetOption("CameraForwardOffset").AsDouble(0.0);
    }
    SetFieldOfViewDegrees(static_cast<float>(degrees));
    mForwardOffset = static_cast<float>(offset);
}

void QVCameraData::SetFieldOfViewDegrees(float inDegrees)
{
    mFieldOfViewDegrees = inDegrees;
    mFieldOfView = inDegrees * QV_PI / 180.0f;
}

void QVCameraData::SetViewSize(float inWidth, float inHeight)
{
    mWidth = inWidth;
    mHeight = inHeight;
}

bool QVCameraData::IsProjectionValid(float inFov, float inAspect, float inNear, float inFar)
{
    // The limits of the perspective projection; NaN fails every comparison and is refused too.
    return std::fabs(inFov) > 0.00002f && inAspect > 0.00001f && std::isfinite(inAspect) &&
           std::fabs(inFar - inNear) > 0.00001f;
}

QVMatrix QVCameraData::MakeAxisMatrix(float inForwardOffset)
{
    // Row vectors meet the factors from left to right. With offset 0, (1, 2, 3) becomes (1, 2,
    // -3), (-2, 1, -3), (-2, 3, 1) and then (1, 3, 2), so another order would give other axes.
    return QVMatrixTranslation(0.0f, 0.0f, inForwardOffset) * QVMatrixScaling(1.0f, 1.0f, -1.0f) *
           QVMatrixRotationZ(QV_HALF_PI) * QVMatrixRotationX(QV_HALF_PI) * QVMatrixRotationY(QV_HALF_PI);
}

bool QVCameraData::BuildMatrices(const QVTransform& inTransform, float inFov, QVMatrix& outAxis,
                                 QVMatrix& outView, QVMatrix& outProjection)
{
    const float aspect = mWidth / mHeight;
    const float nearPlane = mNear - mForwardOffset;
    const float farPlane = mFar - mForwardOffset;
    // A zero-height view or an unusable option keeps the last good matrices: the frame is drawn
    // with the previous camera rather than with infinities.
    if (!IsProjectionValid(inFov, aspect, nearPlane, farPlane))
        return false;
    mAspect = aspect;
    outProjection = QVMatrixPerspectiveFovLH(inFov, aspect, nearPlane, farPlane);
    outAxis = MakeAxisMatrix(mForwardOffset);
    outView = QVMatrixInverse(inTransform.GetMatrix()) * outAxis;
    return true;
}

bool QVCameraData::Update(const QVTransform& inTransform)
{
    return BuildMatrices(inTransform, mFieldOfView, mAxisMatrix, mViewMatrix, mProjectionMatrix);
}

bool QVCameraData::UpdateFirstPerson(const QVTransform& inTransform)
{
    return BuildMatrices(inTransform, QV_FIRST_PERSON_FOV, mFirstPersonAxisMatrix,
                         mFirstPersonViewMatrix, mFirstPersonProjectionMatrix);
}

QVFloat3 QVCameraData::GetFrustumDirection(const QVFloat3& inScreen) const
{
    const float t = std::tan(mFieldOfView / 2.0f);
    // At 90 degrees t is 1, so with aspect 2 the corner (0.5, 0.5) gives (2, 1, 1); the result is
    // not of unit length.
    return QVFloat3{2.0f * inScreen.x * t * mAspect, 1.0f, 2.0f * inScreen.y * t};
}

QVFloat3 QVCameraData::ProjectPoint(const QVFloat3& inPoint) const
{
    const QVFloat3 view = QVFloat3TransformCoord(inPoint, mAxisMatrix);
    const QVFloat3 clip = QVFloat3TransformCoord(view, mProjectionMatrix);
    // Halving brings the range -1 to 1 down to the -0.5 to 0.5 that GetFrustumDirection takes;
    // depth is halved too.
    return QVFloat3{clip.x * 0.5f, clip.y * 0.5f, clip.z * 0.5f};
}
