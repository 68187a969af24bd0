#pragma once

#include "runtime/containers/QVVectorT.h"

// The engine's free scalar functions: stepping, remapping, clamped interpolation, moving
// towards a target, the triangle angle and colour conversion. Float unless stated.

// x rounded to a multiple of |s|, halves away from zero.
double QVRoundToStep(double inX, double inStep);
float QVRoundToStep(float inX, float inStep);
// (x - a) / (b - a) clamped to [0, 1]; when b equals a: 0 if a > 0, else 1.
float QVInverseLerpClamped(float inX, float inA, float inB);
// c + t (d - c) with t = (x - a) / (b - a) clamped to [0, 1]; when b equals a: c if a > x,
// else d.
float QVRemapClamped(float inX, float inA, float inB, float inC, float inD);
// The same in double; when b equals a: d.
double QVRemapClamped(double inX, double inA, double inB, double inC, double inD);
// from.Interpolate(to, t) with t as in QVRemapClamped; when b equals a: to.
QVVector QVRemapVectorClamped(float inX, float inA, float inB, const QVVector& inFrom, const QVVector& inTo);
// current moved towards target by |step| without passing it.
float QVMoveTowards(float inCurrent, float inTarget, float inStep);
// The angle opposite side a of a triangle with sides a, b, c: acos((b^2 + c^2 - a^2) / (2bc)),
// 0 or pi for sides that cannot form a triangle.
float QVTriangleAngle(float inA, float inB, float inC);
// (r, g, b) of a hue in degrees (taken modulo 360), saturation and value.
QVVector QVHSVToRGB(float inHue, float inSaturation, float inValue);
