/*
 * Solves for the t at which a ray meets a sphere or a triangle, the two tests sharing no state and
 * signalling a miss with opposite extremes, -FLT_MAX for the sphere and FLT_MAX for the triangle.
 */
#include "game/planet/QVPlanetRayTests.h"

#include "entities/QVSameSideOfLine.h"

#include <cfloat>
#include <cmath>

double QVRaySphere(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection, const QVPreciseVector& inCentre,
                   double inRadius)
{
    const QVPreciseVector v = inOrigin - inCentre;
    const double vv = v.LengthSqr();
    const double rr = inRadius * inRadius;
    if (vv < rr)
        return 0.0;
    const double dd = inDirection.LengthSqr();
    const double b = 2.0 * v.Dot(inDirection);
    const double disc = b * b - 4.0 * dd * (vv - rr);
    // A zero direction from outside gives disc = 0, so dd needs its own test or the division below
    // would be 0 / 0.
    if (disc < 0.0 || dd == 0.0)
        return -static_cast<double>(FLT_MAX);
    // The smaller root is the entry. Radius 3 around (0, 0, 0), origin (0, 0, -5), direction (0,
    // 0, 2): b = -20, disc = 400 - 256 = 144, t = (20 - 12) / 8 = 1, which is z = -3.
    return (-b - std::sqrt(disc)) / (2.0 * dd);
}

namespace
{
// The point's two coordinates other than the dominant axis of the normal (ties go to x, then
// y).
QVPlanePoint Project(const QVPreciseVector& inPoint, int inDropped)
{
    switch (inDropped)
    {
    case 0:
        return {inPoint.y, inPoint.z};
    case 1:
        return {inPoint.x, inPoint.z};
    default:
        return {inPoint.x, inPoint.y};
    }
}
} // namespace

double QVRayTriangle(const QVPreciseVector& inOrigin, const QVPreciseVector& inDirection, const QVPreciseVector& inA,
                     const QVPreciseVector& inB, const QVPreciseVector& inC)
{
    QVPreciseVector n;
    n.Cross(inB - inA, inC - inA);
    // A degenerate triangle has no plane to meet.
    if (n.Unitize() == 0.0)
        return FLT_MAX;
    const double dn = inDirection.Dot(n);
    if (dn == 0.0)
        return FLT_MAX;
    const double t = -(n.Dot(inOrigin) - n.Dot(inA)) / dn;
    const QVPreciseVector hit = inOrigin + inDirection * t;

    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Dropping the largest component of the normal keeps the projected triangle from collapsing
    // into a line: n = (0, 0.6, 0.8) drops z.
    const int dropped = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    const QVPlanePoint p = Project(hit, dropped);
    const QVPlanePoint a = Project(inA, dropped);
    const QVPlanePoint b = Project(inB, dropped);
    const QVPlanePoint c = Project(inC, dropped);
    const bool inside = QVSameSideOfLine(p, a, b, c) && QVSameSideOfLine(p, b, c, a) && QVSameSideOfLine(p, c, a, b);
    return inside ? t : FLT_MAX;
}
