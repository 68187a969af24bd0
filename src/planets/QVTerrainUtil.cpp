/*
 * Converts between face coordinates (u, v from -1 to 1 on one of six cube faces) and points on the
 * unit cube or unit sphere, and turns a point into latitude, longitude and length. The forward
 * direction places (u, v) on the cube and then bends the cube onto the sphere; the reverse picks
 * the face from the largest component and undoes the bend with InverseStretch. The functions keep
 * no state between calls. A face index outside 0 to 5 is reported and yields the zero point.
 */
#include "planets/QVTerrainUtil.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <cmath>
#include <cstdio>

namespace
{
// sqrt(1/2) as a float.
constexpr double QV_HALF_SQRT2 = 0.70710677;
} // namespace

// Each face fixes one coordinate at 1 or -1. The signs must stay matched with
// TransformUnitSpherePointToFace: (0.5, 0.25) on face 4 gives (-0.5, 1, 0.25), and the reverse
// negates x again to recover u.
template <typename T>
bool QVTerrainUtil::GetCubePoint(T inU, T inV, int inFace, QVVectorT<T>& outPoint)
{
    switch (inFace)
    {
    case 0: outPoint.Set(inU, inV, T(1)); return true;
    case 1: outPoint.Set(inU, T(-1), inV); return true;
    case 2: outPoint.Set(T(-1), -inU, inV); return true;
    case 3: outPoint.Set(T(1), inU, inV); return true;
    case 4: outPoint.Set(-inU, T(1), inV); return true;
    case 5: outPoint.Set(inU, -inV, T(-1)); return true;
    default: outPoint.Set(T(0), T(0), T(0)); return false;
    }
}

void QVTerrainUtil::ReportBadFace(const char* inFunction, int inFace)
{
    // Sixteen characters hold any 32-bit index, the longest being -2147483648 with its sign.
    char index[16];
    std::snprintf(index, sizeof(index), "%d", inFace);
    QV_REPORT_ERROR(QVString("QVTerrainUtil::") + inFunction + "() - Bad Face Index: " + index);
}

void QVTerrainUtil::TransformFaceToUnitCubePoint(double inU, double inV, int inFace, QVPreciseVector& outPoint)
{
    if (!GetCubePoint(inU, inV, inFace, outPoint))
        ReportBadFace("TransformFaceToUnitCubePoint", inFace);
}

void QVTerrainUtil::TransformFaceToUnitSpherePoint(double inU, double inV, int inFace, QVPreciseVector& outPoint)
{
    QVPreciseVector cube;
    if (!GetCubePoint(inU, inV, inFace, cube))
    {
        ReportBadFace("TransformFaceToUnitSpherePoint", inFace);
        outPoint = cube;
        return;
    }
    const double x2 = cube.x * cube.x;
    const double y2 = cube.y * cube.y;
    const double z2 = cube.z * cube.z;
    // The result has length 1 without a division. The cube corner (1, 1, 1) gives sqrt(1 - 1/2 -
    // 1/2 + 1/3) = 0.577 on each axis, and a face centre stays where it is.
    outPoint.x = cube.x * std::sqrt(1.0 - y2 / 2.0 - z2 / 2.0 + y2 * z2 / 3.0);
    outPoint.y = cube.y * std::sqrt(1.0 - z2 / 2.0 - x2 / 2.0 + z2 * x2 / 3.0);
    outPoint.z = cube.z * std::sqrt(1.0 - x2 / 2.0 - y2 / 2.0 + x2 * y2 / 3.0);
}

// The same mapping in float; its results can differ from the double overload in the last digits.
void QVTerrainUtil::TransformFaceToUnitSpherePoint(int inFace, QVVector& outPoint, float inU, float inV)
{
    QVVector cube;
    if (!GetCubePoint(inU, inV, inFace, cube))
    {
        ReportBadFace("TransformFaceToUnitSpherePoint", inFace);
        outPoint = cube;
        return;
    }
    const float x2 = cube.x * cube.x;
    const float y2 = cube.y * cube.y;
    const float z2 = cube.z * cube.z;
    const float rootX = std::sqrt(static_cast<float>(1.0f - y2 / 2.0f - z2 / 2.0f + y2 * z2 / 3.0f));
    const float rootY = std::sqrt(static_cast<float>(1.0f - z2 / 2.0f - x2 / 2.0f + z2 * x2 / 3.0f));
    const float rootZ = std::sqrt(static_cast<float>(1.0f - x2 / 2.0f - y2 / 2.0f + x2 * y2 / 3.0f));
    outPoint.Set(cube.x * rootX, cube.y * rootY, cube.z * rootZ);
}

// Returns the cube coordinate belonging to inA; callers swap the arguments to get the other one.
// At a sphere corner a = b = 0.57735, so A = B = 0.6667, the discriminant is 9 - 8 = 1, the
// argument is 2 and the result is 1.
double QVTerrainUtil::InverseStretch(double inA, double inB)
{
    // With A = 2a^2 and B = 2b^2 the squared cube coordinate s of a solves
    // s = (A - B + 3 - sqrt((B - A - 3)^2 - 12 A)) / 2; the root is taken once the argument is
    // positive, which also keeps a = 0 (or rounding just below zero) at 0.
    if (inA == 0.0)
        return 0.0;
    const double a2 = 2.0 * inA * inA;
    const double b2 = 2.0 * inB * inB;
    const double discriminant = (b2 - a2 - 3.0) * (b2 - a2 - 3.0) - 12.0 * a2;
    // A negative discriminant would make the root NaN, so it counts as zero.
    const double root = std::sqrt(discriminant > 0.0 ? discriminant : 0.0);
    const double argument = a2 - root - b2 + 3.0;
    if (!(argument > 0.0))
        return 0.0;
    // Multiplying by sqrt(1/2) performs the halving of the formula outside the root.
    double magnitude = std::sqrt(argument) * QV_HALF_SQRT2;
    if (magnitude > 1.0)
        magnitude = 1.0;
    // The squares lost the sign, so it is taken from the input again.
    return inA < 0.0 ? -magnitude : magnitude;
}

// Expects a point on the unit sphere. Ties go to y, then x, then z, so the corner with three equal
// positive components lands on face 4.
void QVTerrainUtil::TransformUnitSpherePointToFace(const QVPreciseVector& inPoint, double& outU, double& outV,
                                                   int& outFace)
{
    const float absX = std::fabs(static_cast<float>(inPoint.x));
    const float absY = std::fabs(static_cast<float>(inPoint.y));
    const float absZ = std::fabs(static_cast<float>(inPoint.z));
    if (absY >= absX && absY >= absZ)
    {
        const double ca = InverseStretch(inPoint.x, inPoint.z);
        const double cb = InverseStretch(inPoint.z, inPoint.x);
        outFace = inPoint.y > 0.0 ? 4 : 1;
        outU = inPoint.y > 0.0 ? -ca : ca;
        outV = cb;
    }
    else if (absX >= absZ)
    {
        const double ca = InverseStretch(inPoint.y, inPoint.z);
        const double cb = InverseStretch(inPoint.z, inPoint.y);
        outFace = inPoint.x > 0.0 ? 3 : 2;
        outU = inPoint.x > 0.0 ? ca : -ca;
        outV = cb;
    }
    else
    {
        const double ca = InverseStretch(inPoint.x, inPoint.y);
        const double cb = InverseStretch(inPoint.y, inPoint.x);
        outFace = inPoint.z > 0.0 ? 0 : 5;
        outU = ca;
        outV = inPoint.z > 0.0 ? cb : -cb;
    }
}

// Angles are in radians, latitude measured from the xy plane and longitude from the x axis. (0, 3,
// 4) gives latitude 0.927, longitude 1.571 and length 5. The output is written last, so it may be
// the same object as the input.
void QVTerrainUtil::CartesianToSpherical(QVPreciseVector& outSpherical, const QVPreciseVector& inPoint)
{
    const double length = std::sqrt(inPoint.x * inPoint.x + inPoint.y * inPoint.y + inPoint.z * inPoint.z);
    QVPreciseVector unit = inPoint;
    if (length > 0.0)
        unit.Multiply(1.0 / length);
    const double horizontal = std::sqrt(unit.x * unit.x + unit.y * unit.y);
    const double latitude = (unit.z == 0.0 && horizontal == 0.0) ? 0.0 : std::atan2(unit.z, horizontal);
    // On the z axis the longitude is set to 0; atan2 alone could return pi there for a negative
    // zero x.
    const double longitude = (unit.x == 0.0 && unit.y == 0.0) ? 0.0 : std::atan2(unit.y, unit.x);
    outSpherical.Set(latitude, longitude, length);
}
