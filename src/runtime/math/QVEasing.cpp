/*
 * Turns linear progress into eased progress, each curve running from about 0 to about 1. The
 * in-out curves join two half-sized curves at t = 0.5, where both halves give 0.5, so there is no
 * jump.
 */
#include "runtime/math/QVEasing.h"

#include "runtime/math/QVMathConstants.h"

#include <cmath>

namespace
{

float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

float QVEaseSinIn(float t)
{
    t = Clamp01(t);
    return 1.0f - std::sin((1.0f - t) * QV_PI * 0.5f);
}

float QVEaseSinOut(float t)
{
    t = Clamp01(t);
    return std::sin(t * QV_PI * 0.5f);
}

float QVCosineEase(float t)
{
    t = Clamp01(t);
    return 0.5f - std::cos(t * QV_PI) * 0.5f;
}

float QVEaseQuadIn(float t)
{
    return t * t;
}

float QVEaseQuadOut(float t)
{
    // Equals 1 - (1 - t)^2, so t = 0.5 gives 0.75.
    return -t * (t - 2.0f);
}

float QVEaseQuadInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u;
    // Rescales the second half to [0, 1] for the out curve: t = 0.75 gives w = 0.5 and a result of
    // 0.875.
    const float w = u - 1.0f;
    return 0.5f * (-w * (w - 2.0f)) + 0.5f;
}

float QVEaseCubicIn(float t)
{
    return t * t * t;
}

float QVEaseCubicOut(float t)
{
    const float w = t - 1.0f;
    return w * w * w + 1.0f;
}

float QVEaseCubicInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * u;
    // Here w runs from -1 to 0: t = 0.75 gives w = -0.5 and 0.9375.
    const float w = u - 2.0f;
    return 0.5f * (w * w * w + 1.0f) + 0.5f;
}

float QVEaseQuartIn(float t)
{
    return t * t * t * t;
}

float QVEaseQuartOut(float t)
{
    const float w = t - 1.0f;
    return -(w * w * w * w - 1.0f);
}

float QVEaseQuartInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * u * u;
    const float w = u - 2.0f;
    return 0.5f * (-(w * w * w * w - 1.0f)) + 0.5f;
}

float QVEaseExpoIn(float t)
{
    // Without this test the power would give 2^-10, about 0.001, at the start.
    if (t == 0.0f)
        return 0.0f;
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

float QVEaseExpoOut(float t)
{
    if (t == 1.0f)
        return 1.0f;
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

float QVEaseExpoInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return u == 0.0f ? 0.0f : 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * QVEaseExpoOut(u - 1.0f) + 0.5f;
}
