#pragma once

#include "runtime/containers/QVVectorT.h"

// The mapping between a planet's cube faces and its unit sphere. A surface point is a face
// 0 to 5 (+z, -y, -x, +x, +y, -z) and face coordinates (u, v) in [-1, 1]; the cube point of
// (u, v) is pushed onto the unit sphere by the equal-area style stretch below, and the inverse
// finds the face and (u, v) of a unit-sphere point. Stateless; any thread.
//
// Cube points per face:  0 (u, v, 1)   1 (u, -1, v)   2 (-1, -u, v)
//                        3 (1, u, v)   4 (-u, 1, v)   5 (u, -v, -1)
class QVTerrainUtil
{
public:
    static constexpr int QV_FACE_COUNT = 6;

    // The cube point of (u, v) on the face. A face outside 0-5 gives (0, 0, 0) and is reported.
    static void TransformFaceToUnitCubePoint(double inU, double inV, int inFace, QVPreciseVector& outPoint);
    // The cube point of (u, v) on the face mapped onto the unit sphere, in double precision.
    static void TransformFaceToUnitSpherePoint(double inU, double inV, int inFace, QVPreciseVector& outPoint);
    // The same in single precision: each root's argument and each root is rounded to float
    // before it scales the cube coordinate, as the GPU passes compute it.
    static void TransformFaceToUnitSpherePoint(int inFace, QVVector& outPoint, float inU, float inV);
    // The face and (u, v) of a point on the unit sphere. The dominant axis is chosen on the
    // single-precision magnitudes; ties go to y, then x.
    static void TransformUnitSpherePointToFace(const QVPreciseVector& inPoint, double& outU, double& outV,
                                               int& outFace);
    // (latitude, longitude, length) of p, angles in radians; a zero vector gives (0, 0, 0).
    static void CartesianToSpherical(QVPreciseVector& outSpherical, const QVPreciseVector& inPoint);

private:
    // The cube point of the face, false (and (0, 0, 0)) for a face outside 0-5.
    template <typename T>
    static bool GetCubePoint(T inU, T inV, int inFace, QVVectorT<T>& outPoint);
    static void ReportBadFace(const char* inFunction, int inFace);
    // The cube coordinate of the sphere coordinate a, with b the other non-dominant one.
    static double InverseStretch(double inA, double inB);
};
