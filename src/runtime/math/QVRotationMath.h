#pragma once

#include "platform/math/QVPlatformMath.h"
#include "runtime/containers/QVVectorT.h"

// The engine's angle and rotation functions. Rotations are row-vector 4x4 float matrices whose
// rows 0, 1, 2 are right (X), forward (Y) and up (Z). Yaw turns about Z (counter-clockwise
// seen from above, 0 = +Y), pitch raises the forward vector towards +Z, roll turns about the
// forward axis. Angles are radians unless stated.

// The 4x4 identity.
QVMatrix QVMakeIdentityMatrix();
void QVMakeIdentityMatrix(QVMatrix& outMatrix);

// Ry(roll) x Rx(pitch) x Rz(yaw), written out; translation row (0, 0, 0, 1).
QVMatrix QVMakeRotationMatrix(float inYaw, float inPitch, float inRoll);
void QVMakeRotationMatrix(QVMatrix& outMatrix, float inYaw, float inPitch, float inRoll);
// x = yaw, y = pitch, z = roll.
QVMatrix QVMakeRotationMatrix(const QVVector& inYawPitchRoll);

// (yaw, pitch, roll) of a rotation: yaw = atan2(-m10, m11), pitch = atan2(m12, sqrt(m22^2 +
// m02^2)), roll = atan2(-m02, m22).
QVVector QVMatrixToYawPitchRoll(const QVMatrix& inRotation);
void QVMatrixToYawPitchRoll(const QVMatrix& inRotation, float& outYaw, float& outPitch, float& outRoll);

// identity x Rz(a) x Ry(c) x Rx(b), each factor applied only when its angle is not 0.
QVMatrix QVMakeRotationMatrixZYX(float inA, float inB, float inC);

// outMatrix := a x b (a applied first).
void QVMatrix4Multiply(QVMatrix& outMatrix, const QVMatrix& a, const QVMatrix& b);

// The yaw of the direction's horizontal part: atan2(-x, y).
float QVDirectionToYaw(const QVVector& inDirection);
// (yaw, pitch, 0) of a direction: pitch = atan2(z, length of (x, y)) of the unit direction,
// yaw = atan2(-x, y).
QVVector QVDirectionToAngles(const QVVector& inDirection);
// (pitch, heading, 0) in degrees: pitch = atan2(z, sqrt(x^2 + y^2)), heading = atan2(y, x);
// both 0 where they are undefined. Degrees are radians x 180 / pi with pi as a float.
QVPreciseVector QVPreciseDirectionToAngles(const QVPreciseVector& inDirection);

// A rotation whose forward row is inForward made unit and whose up row is inUp made
// perpendicular to it. When the two are equal, up is replaced by (f.y, f.x, f.z), or, when
// that is still parallel (x equal to y, as for straight up), by the unit axis along which f is
// smallest. Parallel but unequal vectors give zero right and up rows.
QVMatrix QVOrientationFromForwardUp(const QVVector& inForward, const QVVector& inUp);
// The same with the up row kept (made unit) and the forward made perpendicular to it; equal
// vectors replace forward by (u.y, u.x, u.z) or the same stand-in axis.
QVMatrix QVOrientationFromUpForward(const QVVector& inForward, const QVVector& inUp);
QVVector QVAnglesFromForwardUp(const QVVector& inForward, const QVVector& inUp);
QVVector QVAnglesFromUpForward(const QVVector& inForward, const QVVector& inUp);

// A unit vector perpendicular to the unit axis in the plane of the axis and inVector. When
// inVector is along the axis, random vectors of the current context's generator are tried
// instead until one is not.
QVVector QVMakePerpendicular(const QVVector& inAxis, QVVector inVector);
