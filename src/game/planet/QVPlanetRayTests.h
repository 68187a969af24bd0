#pragma once

#include "runtime/containers/QVVectorT.h"

// The ray tests of the planet terrain on the gameplay side. Rays are origin + t x direction;
// the direction need not be of unit length (t is then in its units).

// The parameter t at which the ray enters the sphere: 0 when the origin lies inside it;
// -FLT_MAX when the ray's line misses it. A sphere wholly behind the origin gives t < 0.
double QVRaySphere(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection, const QVPreciseVector& inCentre,
                   double inRadius);

// The parameter t at which the ray's line meets the triangle (a, b, c), whatever its sign;
// FLT_MAX when the line runs parallel to the triangle's plane, misses the triangle, or the
// triangle has no area. Points on an edge count as inside.
double QVRayTriangle(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection, const QVPreciseVector& inA,
                     const QVPreciseVector& inB, const QVPreciseVector& inC);
