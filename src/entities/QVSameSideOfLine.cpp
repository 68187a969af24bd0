#include "entities/QVSameSideOfLine.h"

bool QVSameSideOfLine(const QVPlanePoint& inP, const QVPlanePoint& inA, const QVPlanePoint& inB, const QVPlanePoint& inQ)
{
    // The two cross products in extended precision, then their signs compared: multiplying
    // them could underflow to 0 for points very near the line and call opposite sides the same.
    const long double dx = static_cast<long double>(inB.x) - inA.x;
    const long double dy = static_cast<long double>(inB.y) - inA.y;
    const long double s = dx * (static_cast<long double>(inP.y) - inA.y) - dy * (static_cast<long double>(inP.x) - inA.x);
    const long double t = dx * (static_cast<long double>(inQ.y) - inA.y) - dy * (static_cast<long double>(inQ.x) - inA.x);
    return (s >= 0.0L && t >= 0.0L) || (s <= 0.0L && t <= 0.0L);
}
