#pragma once

#include "platform/math/QVPlatformMath.h"
#include "platform/physics/QVKitTypes.h"
#include "runtime/containers/QVVectorT.h"

class QVTransform;

// A kit transform: a 3x3 rotation by column and a float translation.
struct QVKitTransform
{
    QVKitRotation mRotation;
    QVKitVec3 mTranslation;
};

// Kit vectors are floats in the same axes as the game's; precise game vectors are rounded to
// floats on their way into the kit.
inline QVKitVec3 QVConvertVectorToHavok(const QVVector& inVector)
{
    return {inVector.x, inVector.y, inVector.z};
}
inline QVKitVec3 QVConvertVectorToHavok(const QVPreciseVector& inVector)
{
    return {static_cast<float>(inVector.x), static_cast<float>(inVector.y), static_cast<float>(inVector.z)};
}
inline QVVector QVConvertVectorFromHavok(const QVKitVec3& inVector)
{
    return QVVector(inVector.x, inVector.y, inVector.z);
}
inline QVPreciseVector QVConvertPositionFromHavok(const QVKitVec3& inPosition)
{
    return QVPreciseVector(inPosition.x, inPosition.y, inPosition.z);
}

// A physics object's collision layer and group as the kit's filter information.
inline uint32_t QVConvertFilterToHavok(int32_t inLayer, int32_t inGroup)
{
    return QVKitMakeFilterInfo(static_cast<uint32_t>(inLayer), static_cast<uint32_t>(inGroup));
}

// Row r of the game rotation becomes column r of the kit rotation, re-orthonormalised when the
// kit's orthonormality test fails; the double translation becomes floats; scale is dropped.
void QVConvertTransformToHavok(const QVTransform& inTransform, QVKitTransform& outTransform);
// The transform as a kit pose: the translation as above and the quaternion of the rotation
// the kit takes (QVConvertTransformToHavok's).
void QVConvertTransformToHavokPose(const QVTransform& inTransform, QVKitVec3& outPosition, QVKitQuat& outRotation);
// The kit columns become rows 0-2 of the matrix (fourth element 0); row 3 is (0, 0, 0, 1).
void QVConvertRotationFromHavok(const QVKitRotation& inRotation, QVMatrix& outMatrix);
// out = 2 x the vector part of q1 x conjugate(q0), w = 0; negated when q0 . q1 < 0.
void QVQuaternionAngularDelta(const QVKitQuat& inQ0, const QVKitQuat& inQ1, QVKitQuat& outDelta);
// The world-local angular velocity (rad/s) that turns a body with this world-local transform
// by the rate (yaw, pitch, roll per second about its own axes).
void QVConvertRateToHavokAngularVelocity(const QVVector& inRate, const QVTransform& inTransform, QVKitVec3& outVelocity);
