#pragma once

// The easing curves: t (normally in [0, 1]) to a float. The three sine curves clamp t to
// [0, 1]; the others extrapolate outside it.

float QVEaseSinIn(float t);
float QVEaseSinOut(float t);
// The sine in-out curve: 0.5 - cos(t pi) / 2.
float QVCosineEase(float t);
float QVEaseQuadIn(float t);
float QVEaseQuadOut(float t);
float QVEaseQuadInOut(float t);
float QVEaseCubicIn(float t);
float QVEaseCubicOut(float t);
float QVEaseCubicInOut(float t);
float QVEaseQuartIn(float t);
float QVEaseQuartOut(float t);
float QVEaseQuartInOut(float t);
// Exactly 0 at t = 0.
float QVEaseExpoIn(float t);
// Exactly 1 at t = 1.
float QVEaseExpoOut(float t);
float QVEaseExpoInOut(float t);
