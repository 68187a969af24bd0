#include "platform/math/QVPlatformMath.h"

#include <algorithm>
#include <cmath>

namespace
{
QVFloat3 Sub(const QVFloat3& a, const QVFloat3& b) { return QVFloat3{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const QVFloat3& a, const QVFloat3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
QVFloat3 Cross(const QVFloat3& a, const QVFloat3& b)
{
    return QVFloat3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The point in the box's own frame (box centre at the origin, box axes along x, y, z).
QVFloat3 ToLocal(const QVMathOrientedBox& inBox, const QVFloat3& inPoint)
{
    return QVFloat3InverseRotate(Sub(inPoint, inBox.Center), inBox.Orientation);
}

// True when the projections of the triangle onto the axis lie wholly beyond the box's
// projection radius on either side (touching is not a separation).
bool Separates(const QVFloat3& inAxis, const QVFloat3 inV[3], const QVFloat3& inExtents)
{
    const float p0 = Dot(inV[0], inAxis);
    const float p1 = Dot(inV[1], inAxis);
    const float p2 = Dot(inV[2], inAxis);
    const float radius = inExtents.x * std::fabs(inAxis.x) + inExtents.y * std::fabs(inAxis.y) +
                         inExtents.z * std::fabs(inAxis.z);
    const float lo = std::min({p0, p1, p2});
    const float hi = std::max({p0, p1, p2});
    return lo > radius || hi < -radius;
}

QVFloat3 BoxAxis(const QVMathOrientedBox& inBox, int i)
{
    const QVFloat3 basis[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    return QVFloat3Rotate(basis[i], inBox.Orientation);
}
} // namespace

bool QVMathOrientedBoxIntersectsTriangle(const QVMathOrientedBox& inBox, const QVFloat3& p0, const QVFloat3& p1,
                                         const QVFloat3& p2)
{
    const QVFloat3 v[3] = {ToLocal(inBox, p0), ToLocal(inBox, p1), ToLocal(inBox, p2)};
    const QVFloat3& e = inBox.Extents;

    // The box's own axes.
    const QVFloat3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (const QVFloat3& axis : axes)
        if (Separates(axis, v, e))
            return false;

    // The triangle's plane.
    const QVFloat3 edges[3] = {Sub(v[1], v[0]), Sub(v[2], v[1]), Sub(v[0], v[2])};
    if (Separates(Cross(edges[0], edges[1]), v, e))
        return false;

    // Box axis x triangle edge.
    for (const QVFloat3& axis : axes)
        for (const QVFloat3& edge : edges)
            if (Separates(Cross(axis, edge), v, e))
                return false;
    return true;
}

bool QVMathOrientedBoxContainsPoint(const QVMathOrientedBox& inBox, const QVFloat3& inPoint)
{
    const QVFloat3 local = ToLocal(inBox, inPoint);
    return std::fabs(local.x) <= inBox.Extents.x && std::fabs(local.y) <= inBox.Extents.y &&
           std::fabs(local.z) <= inBox.Extents.z;
}

bool QVMathOrientedBoxIntersectsBox(const QVMathOrientedBox& a, const QVMathOrientedBox& b)
{
    // Separating-axis test in a's frame; a small epsilon on the absolute rotation keeps nearly
    // parallel edge pairs from producing a false separation through a vanishing cross product.
    constexpr float kEpsilon = 1e-6f;
    QVFloat3 axesA[3], axesB[3];
    for (int i = 0; i < 3; ++i)
    {
        axesA[i] = BoxAxis(a, i);
        axesB[i] = BoxAxis(b, i);
    }
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            r[i][j] = Dot(axesA[i], axesB[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    const QVFloat3 d = Sub(b.Center, a.Center);
    const float t[3] = {Dot(d, axesA[0]), Dot(d, axesA[1]), Dot(d, axesA[2])};
    const float ea[3] = {a.Extents.x, a.Extents.y, a.Extents.z};
    const float eb[3] = {b.Extents.x, b.Extents.y, b.Extents.z};

    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2])
            return false;
    for (int j = 0; j < 3; ++j)
    {
        const float projected = std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (projected > eb[j] + ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j])
            return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float projected = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (projected > ra + rb)
                return false;
        }
    }
    return true;
}
