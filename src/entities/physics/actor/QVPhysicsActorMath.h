#pragma once

#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "platform/math/QVPlatformMath.h"
#include "platform/physics/QVKitTypes.h"
#include "runtime/containers/QVVectorT.h"

#include <algorithm>
#include <cmath>

// The rotation helpers of the character controller: between game rotations (row vectors, rows
// right, forward, up) and kit quaternions, and the turn between two rotations as the angular
// velocity that makes it.

// The game rotation of a kit quaternion.
inline QVMatrix QVMatrixFromKitQuat(const QVKitQuat& inRotation)
{
    QVMatrix matrix;
    QVConvertRotationFromHavok(QVKitRotationFromQuat(inRotation), matrix);
    return matrix;
}

// The kit quaternion of a game rotation (re-orthonormalised by the kit when it must be).
inline QVKitQuat QVKitQuatFromMatrix(const QVMatrix& inRotation)
{
    QVKitRotation rotation;
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            rotation.m[c * 3 + r] = inRotation.m[c][r];
    }
    return QVKitQuatFromRotation(rotation);
}

// A vector of a body's own frame (x right, y forward, z up) in the world frame of its kit pose.
inline QVVector QVRotateByKitQuat(const QVKitQuat& inRotation, const QVVector& inVector)
{
    const QVMatrix m = QVMatrixFromKitQuat(inRotation);
    return QVVector(inVector.x * m.m[0][0] + inVector.y * m.m[1][0] + inVector.z * m.m[2][0],
                    inVector.x * m.m[0][1] + inVector.y * m.m[1][1] + inVector.z * m.m[2][1],
                    inVector.x * m.m[0][2] + inVector.y * m.m[1][2] + inVector.z * m.m[2][2]);
}

// The world-frame turn from one rotation to the other as axis x angle (radians), the shorter
// way round.
inline QVVector QVRotationDelta(const QVMatrix& inFrom, const QVMatrix& inTo)
{
    const QVKitQuat a = QVKitQuatFromMatrix(inFrom);
    const QVKitQuat b = QVKitQuatFromMatrix(inTo);
    // b x conjugate(a)
    float w = b.w * a.w + b.x * a.x + b.y * a.y + b.z * a.z;
    QVVector v(-b.w * a.x + b.x * a.w - b.y * a.z + b.z * a.y, -b.w * a.y + b.x * a.z + b.y * a.w - b.z * a.x,
               -b.w * a.z - b.x * a.y + b.y * a.x + b.z * a.w);
    if (w < 0.0f)
    {
        w = -w;
        v = v.Times(-1.0f);
    }
    const float s = v.Length();
    if (!(s > 1e-9f))
        return QVVector(0.0f, 0.0f, 0.0f);
    const float angle = 2.0f * std::atan2(s, w);
    return v.Times(angle / s);
}

// The inertia diagonal of a solid box of the half-extents and mass.
inline QVVector QVSolidBoxInertia(const QVVector& inHalfExtents, float inMass)
{
    const float x = inHalfExtents.x * inHalfExtents.x;
    const float y = inHalfExtents.y * inHalfExtents.y;
    const float z = inHalfExtents.z * inHalfExtents.z;
    return QVVector(inMass / 3.0f * (y + z), inMass / 3.0f * (x + z), inMass / 3.0f * (x + y));
}

// v + (target - v) x (1 - exp(-rate x dt)): an exponential approach over the time.
inline float QVExpApproach(float inValue, float inTarget, float inRate, float inDeltaTime)
{
    return inValue + (inTarget - inValue) * (1.0f - std::exp(-inRate * inDeltaTime));
}
