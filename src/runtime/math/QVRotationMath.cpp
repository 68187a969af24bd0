#include "runtime/math/QVRotationMath.h"

#include <cmath>

#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRandom.h"

namespace
{
void SetRow(QVMatrix& ioMatrix, int inRow, const QVVector& inValue)
{
    ioMatrix.m[inRow][0] = inValue.x;
    ioMatrix.m[inRow][1] = inValue.y;
    ioMatrix.m[inRow][2] = inValue.z;
    ioMatrix.m[inRow][3] = 0.0f;
}

QVMatrix MatrixFromRows(QVVector inRight, QVVector inForward, QVVector inUp)
{
    inRight.Unitize();
    inForward.Unitize();
    inUp.Unitize();
    QVMatrix result;
    SetRow(result, 0, inRight);
    SetRow(result, 1, inForward);
    SetRow(result, 2, inUp);
    return result;
}
// The stand-in for a second vector equal to the first: the first with x and y swapped. Where
// that swap changes nothing that matters (x equal to y, as for straight up), the two would
// stay parallel and every row but one would vanish, so the unit axis along which the vector is
// smallest stands in instead.
QVVector StandInFor(const QVVector& inVector)
{
    const QVVector swapped(inVector.y, inVector.x, inVector.z);
    if (!QVVector::CrossProduct(inVector, swapped).IsZero())
        return swapped;
    const float ax = std::fabs(inVector.x), ay = std::fabs(inVector.y), az = std::fabs(inVector.z);
    if (ax <= ay && ax <= az)
        return QVVector(1.0f, 0.0f, 0.0f);
    if (ay <= az)
        return QVVector(0.0f, 1.0f, 0.0f);
    return QVVector(0.0f, 0.0f, 1.0f);
}
} // namespace

QVMatrix QVMakeIdentityMatrix()
{
    return QVMatrix();
}

void QVMakeIdentityMatrix(QVMatrix& outMatrix)
{
    outMatrix = QVMatrix();
}

QVMatrix QVMakeRotationMatrix(float inYaw, float inPitch, float inRoll)
{
    const float cY = std::cos(inYaw), sY = std::sin(inYaw);
    const float cP = std::cos(inPitch), sP = std::sin(inPitch);
    const float cR = std::cos(inRoll), sR = std::sin(inRoll);
    QVMatrix result;
    result.m[0][0] = cY * cR - sY * sP * sR;
    result.m[0][1] = sY * cR + cY * sP * sR;
    result.m[0][2] = -cP * sR;
    result.m[1][0] = -sY * cP;
    result.m[1][1] = cY * cP;
    result.m[1][2] = sP;
    result.m[2][0] = cY * sR + sY * sP * cR;
    result.m[2][1] = sY * sR - cY * sP * cR;
    result.m[2][2] = cP * cR;
    return result;
}

void QVMakeRotationMatrix(QVMatrix& outMatrix, float inYaw, float inPitch, float inRoll)
{
    outMatrix = QVMakeRotationMatrix(inYaw, inPitch, inRoll);
}

QVMatrix QVMakeRotationMatrix(const QVVector& inYawPitchRoll)
{
    return QVMakeRotationMatrix(inYawPitchRoll.x, inYawPitchRoll.y, inYawPitchRoll.z);
}

QVVector QVMatrixToYawPitchRoll(const QVMatrix& a)
{
    QVVector result;
    QVMatrixToYawPitchRoll(a, result.x, result.y, result.z);
    return result;
}

void QVMatrixToYawPitchRoll(const QVMatrix& a, float& outYaw, float& outPitch, float& outRoll)
{
    outYaw = std::atan2(-a.m[1][0], a.m[1][1]);
    outPitch = std::atan2(a.m[1][2], std::sqrt(a.m[2][2] * a.m[2][2] + a.m[0][2] * a.m[0][2]));
    outRoll = std::atan2(-a.m[0][2], a.m[2][2]);
}

QVMatrix QVMakeRotationMatrixZYX(float inA, float inB, float inC)
{
    QVMatrix result;
    if (inA != 0.0f)
        result = result * QVMatrixRotationZ(inA);
    if (inC != 0.0f)
        result = result * QVMatrixRotationY(inC);
    if (inB != 0.0f)
        result = result * QVMatrixRotationX(inB);
    return result;
}

void QVMatrix4Multiply(QVMatrix& outMatrix, const QVMatrix& a, const QVMatrix& b)
{
    outMatrix = QVMatrixMultiply(a, b);
}

float QVDirectionToYaw(const QVVector& inDirection)
{
    QVVector flat(inDirection.x, inDirection.y, 0.0f);
    flat.Unitize();
    return std::atan2(-flat.x, flat.y);
}

QVVector QVDirectionToAngles(const QVVector& inDirection)
{
    QVVector unit = inDirection;
    unit.Unitize();
    const float horizontal = std::sqrt(unit.x * unit.x + unit.y * unit.y);
    const float pitch = std::atan2(unit.z, horizontal);
    QVVector flat(unit.x, unit.y, 0.0f);
    flat.Unitize();
    const float yaw = std::atan2(-flat.x, flat.y);
    return QVVector(yaw, pitch, 0.0f);
}

QVPreciseVector QVPreciseDirectionToAngles(const QVPreciseVector& d)
{
    // The engine's float pi, so these degrees match what the rest of the engine computes.
    constexpr double kDegrees = 180.0 / static_cast<double>(QV_PI);
    const double pitch = d.IsZero() ? 0.0 : std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    const double heading = (d.x == 0.0 && d.y == 0.0) ? 0.0 : std::atan2(d.y, d.x);
    return QVPreciseVector(pitch * kDegrees, heading * kDegrees, 0.0);
}

QVMatrix QVOrientationFromForwardUp(const QVVector& inForward, const QVVector& inUp)
{
    QVVector up = inUp;
    if (inForward == up)
        up = StandInFor(inForward);
    const QVVector right = QVVector::CrossProduct(inForward, up);
    const QVVector newUp = QVVector::CrossProduct(right, inForward);
    return MatrixFromRows(right, inForward, newUp);
}

QVMatrix QVOrientationFromUpForward(const QVVector& inForward, const QVVector& inUp)
{
    QVVector forward = inForward;
    if (forward == inUp)
        forward = StandInFor(inUp);
    const QVVector right = QVVector::CrossProduct(forward, inUp);
    const QVVector newForward = QVVector::CrossProduct(inUp, right);
    return MatrixFromRows(right, newForward, inUp);
}

QVVector QVAnglesFromForwardUp(const QVVector& inForward, const QVVector& inUp)
{
    return QVMatrixToYawPitchRoll(QVOrientationFromForwardUp(inForward, inUp));
}

QVVector QVAnglesFromUpForward(const QVVector& inForward, const QVVector& inUp)
{
    return QVMatrixToYawPitchRoll(QVOrientationFromUpForward(inForward, inUp));
}

QVVector QVMakePerpendicular(const QVVector& inAxis, QVVector inVector)
{
    // A vector along the axis spans no plane with it: draw random ones until one does. Beyond
    // the exact |d| = 1 test, a vector parallel to a non-zero axis at any length is redrawn
    // too, since it would give the zero vector; a zero axis has no perpendicular and gives zero.
    const bool axisIsZero = inAxis.IsZero();
    for (;;)
    {
        const float d = inAxis.Dot(inVector);
        const bool parallel = !axisIsZero && QVVector::CrossProduct(inVector, inAxis).IsZero();
        if (std::fabs(d) != 1.0f && !parallel)
            break;
        inVector = QVGetCurrentRandom().NextVector(1.0f, 1.0f, 1.0f);
    }
    QVVector result = QVVector::CrossProduct(inAxis, QVVector::CrossProduct(inVector, inAxis));
    result.Unitize();
    return result;
}
