/*
 * Snaps, remaps and steps plain numbers, and turns hues into colours. The functions hold no state;
 * the remaps share one pattern, a position within [a, b] clamped to 0..1 and then blended, with
 * equal bounds handled first because they would divide by zero. QVHSVToRGB builds its colour ramps
 * from the float remap.
 */
#include "runtime/math/QVScalarMath.h"
#include "runtime/math/QVMathConstants.h"

#include <cmath>

namespace
{
template <typename T>
T RoundToStep(T inX, T inStep)
{
    const T a = std::fabs(inStep);
    const T q = inX / a;
    // Adding the half away from zero keeps both signs symmetric: with step 5, 7.5 gives q = 1.5
    // and 10, and -7.5 gives -10, where floor(q + 0.5) alone would give -5.
    return q >= T(0) ? a * std::floor(q + T(0.5)) : a * std::ceil(q - T(0.5));
}

template <typename T>
T Clamp01ScalarMath(T t)
{
    return t < T(0) ? T(0) : (t > T(1) ? T(1) : t);
}
} // namespace

double QVRoundToStep(double inX, double inStep)
{
    return RoundToStep(inX, inStep);
}

float QVRoundToStep(float inX, float inStep)
{
    return RoundToStep(inX, inStep);
}

float QVInverseLerpClamped(float inX, float inA, float inB)
{
    if (inB == inA)
        return inA > 0.0f ? 0.0f : 1.0f;
    return Clamp01ScalarMath((inX - inA) / (inB - inA));
}

float QVRemapClamped(float inX, float inA, float inB, float inC, float inD)
{
    // An empty range acts as a step at a: x below it gives c, x at or above it gives d.
    if (inB == inA)
        return inA > inX ? inC : inD;
    const float t = Clamp01ScalarMath((inX - inA) / (inB - inA));
    return inC + t * (inD - inC);
}

double QVRemapClamped(double inX, double inA, double inB, double inC, double inD)
{
    if (inB == inA)
        return inD;
    const double t = Clamp01ScalarMath((inX - inA) / (inB - inA));
    return inC + t * (inD - inC);
}

QVVector QVRemapVectorClamped(float inX, float inA, float inB, const QVVector& inFrom, const QVVector& inTo)
{
    if (inB == inA)
        return inTo;
    const float t = Clamp01ScalarMath((inX - inA) / (inB - inA));
    return inFrom.Interpolate(inTo, t);
}

float QVMoveTowards(float inCurrent, float inTarget, float inStep)
{
    if (inCurrent == inTarget)
        return inCurrent;
    const float step = std::fabs(inStep);
    // Returning the target itself ends the approach exactly: 0 towards 1 by 0.3 gives 0.3, 0.6,
    // 0.9, then 1.
    if (std::fabs(inTarget - inCurrent) <= step)
        return inTarget;
    return inTarget > inCurrent ? inCurrent + step : inCurrent - step;
}

float QVTriangleAngle(float inA, float inB, float inC)
{
    const float cosine = (inB * inB + inC * inC - inA * inA) / (2.0f * inB * inC);
    // acos is NaN outside [-1, 1]. Sides 10, 3, 4 give -75 / 24, about -3.1, and so pi.
    if (cosine > 1.0f)
        return 0.0f;
    if (cosine < -1.0f)
        return QV_PI;
    return std::acos(cosine);
}

QVVector QVHSVToRGB(float inHue, float inSaturation, float inValue)
{
    const float h = std::fmod(inHue, 360.0f);
    const float v = inValue;
    const float m = (1.0f - inSaturation) * v;
    // In each 60-degree sector one channel holds v, one holds m and the third ramps between them.
    // Hue 90 with saturation and value 1 gives (0.5, 1, 0).
    if (h < 60.0f)
        return QVVector(v, QVRemapClamped(h, 0.0f, 60.0f, m, v), m);
    if (h < 120.0f)
        return QVVector(QVRemapClamped(h, 60.0f, 120.0f, v, m), v, m);
    if (h < 180.0f)
        return QVVector(m, v, QVRemapClamped(h, 120.0f, 180.0f, m, v));
    if (h < 240.0f)
        return QVVector(m, QVRemapClamped(h, 180.0f, 240.0f, v, m), v);
    if (h < 300.0f)
        return QVVector(QVRemapClamped(h, 240.0f, 300.0f, m, v), m, v);
    return QVVector(v, m, QVRemapClamped(h, 300.0f, 360.0f, v, m));
}
