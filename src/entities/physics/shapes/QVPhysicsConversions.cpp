/*
 * Carries rotations, poses and turning rates between the game's row-based matrices and the kit's
 * column-based ones. Game transforms pass through a kit quaternion on the way in, and the pose
 * form builds on the transform form. The angular velocity comes from comparing two quaternions,
 * one for the pose and one for the pose turned slightly.
 */
#include "entities/physics/shapes/QVPhysicsConversions.h"

#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"

namespace
{
QVKitRotation RotationToKit(const QVMatrix& inMatrix)
{
    QVKitRotation rotation;
    // The kit keeps its columns one after another, so writing a game row into three consecutive
    // elements makes it a column: m[1][2] lands in element 5, the third entry of column 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r * 3 + c] = inMatrix.m[r][c];
    return rotation;
}
} // namespace

void QVConvertTransformToHavok(const QVTransform& inTransform, QVKitTransform& outTransform)
{
    // The quaternion round trip applies the kit's orthonormality test and repair.
    outTransform.mRotation = QVKitRotationFromQuat(QVKitQuatFromRotation(RotationToKit(inTransform.GetRotation())));
    outTransform.mTranslation = QVConvertVectorToHavok(inTransform.GetTranslate());
}

void QVConvertTransformToHavokPose(const QVTransform& inTransform, QVKitVec3& outPosition, QVKitQuat& outRotation)
{
    QVKitTransform kit;
    // Going through the full conversion makes the quaternion describe the same repaired rotation
    // that a kit transform would hold.
    QVConvertTransformToHavok(inTransform, kit);
    outPosition = kit.mTranslation;
    outRotation = QVKitQuatFromRotation(kit.mRotation);
}

void QVConvertRotationFromHavok(const QVKitRotation& inRotation, QVMatrix& outMatrix)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            outMatrix.m[r][c] = inRotation.m[r * 3 + c];
        outMatrix.m[r][3] = 0.0f;
    }
    outMatrix.m[3][0] = outMatrix.m[3][1] = outMatrix.m[3][2] = 0.0f;
    outMatrix.m[3][3] = 1.0f;
}

void QVQuaternionAngularDelta(const QVKitQuat& q0, const QVKitQuat& q1, QVKitQuat& outDelta)
{
    // q1 x conjugate(q0); only the vector part is kept.
    const float x = q1.w * -q0.x + q1.x * q0.w + q1.y * -q0.z - q1.z * -q0.y;
    const float y = q1.w * -q0.y - q1.x * -q0.z + q1.y * q0.w + q1.z * -q0.x;
    const float z = q1.w * -q0.z + q1.x * -q0.y - q1.y * -q0.x + q1.z * q0.w;
    // A quaternion and its negative are the same rotation; the sign of the dot product picks the
    // shorter way round.
    const float sign = (q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w) < 0.0f ? -1.0f : 1.0f;
    // The vector part is the axis times the sine of half the angle, so for small turns twice that
    // is nearly the angle itself.
    outDelta = {2.0f * x * sign, 2.0f * y * sign, 2.0f * z * sign, 0.0f};
}

void QVConvertRateToHavokAngularVelocity(const QVVector& inRate, const QVTransform& inTransform, QVKitVec3& outVelocity)
{
    // A tiny rotation keeps the quaternion difference linear in the rate.
    const QVVector small = inRate * 0.0001f;
    const QVMatrix r = QVMakeRotationMatrix(small.x, small.y, small.z);
    QVMatrix turned;
    QVMatrix4Multiply(turned, r, inTransform.GetRotation());
    const QVKitQuat q0 = QVKitQuatFromRotation(RotationToKit(inTransform.GetRotation()));
    const QVKitQuat q1 = QVKitQuatFromRotation(RotationToKit(turned));
    QVKitQuat delta;
    QVQuaternionAngularDelta(q0, q1, delta);
    // Undoes the 0.0001 above: a rate of 2 gives a turn of 0.0002, a delta of about 0.0002, and 2
    // again here.
    outVelocity = {delta.x * 10000.0f, delta.y * 10000.0f, delta.z * 10000.0f};
}
