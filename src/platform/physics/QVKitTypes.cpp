/*
 * Converts between column-major rotation matrices and quaternions. The matrix direction first
 * repairs columns that are not orthonormal, then extracts the quaternion through its largest
 * usable component and normalises it. The other direction expands products of the components and
 * relies on a unit quaternion.
 */
#include "platform/physics/QVKitTypes.h"

#include <cmath>

namespace
{
struct Vec
{
    float x, y, z;
};

float Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Scale(const Vec& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// A zero vector comes back unchanged, which avoids a division by zero.
Vec Unit(const Vec& a)
{
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Scale(a, 1.0f / length) : a;
}
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

constexpr float QV_ORTHONORMAL_TOLERANCE = 1e-3f;
} // namespace

QVKitQuat QVKitQuatFromRotation(const QVKitRotation& inRotation)
{
    Vec c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = {inRotation.m[i * 3 + 0], inRotation.m[i * 3 + 1], inRotation.m[i * 3 + 2]};

    // Starting j at i covers the three squared lengths and the three distinct dot products. A
    // column of length 1.001 has a square of about 1.002 and so triggers the repair.
    bool orthonormal = true;
    for (int i = 0; i < 3 && orthonormal; ++i)
        for (int j = i; j < 3; ++j)
            if (std::fabs(Dot(c[i], c[j]) - (i == j ? 1.0f : 0.0f)) > QV_ORTHONORMAL_TOLERANCE)
            {
                orthonormal = false;
                break;
            }
    if (!orthonormal)
    {
        // Forward is kept, up loses its forward part, right is rebuilt from both.
        const Vec forward = Unit(c[1]);
        // With forward (0, 1, 0) and up (0, 0.6, 0.8), the dot product 0.6 is removed, leaving (0,
        // 0, 0.8), which scales to (0, 0, 1).
        const Vec up = Unit(Sub(c[2], Scale(forward, Dot(c[2], forward))));
        Vec right = Cross(forward, up);
        if (Dot(right, c[0]) < 0.0f)
            right = Scale(right, -1.0f);
        c[0] = right;
        c[1] = forward;
        c[2] = up;
    }

    // Shepperd's method on m[row][col] = c[col] component row.
    const float m00 = c[0].x, m11 = c[1].y, m22 = c[2].z;
    const float trace = m00 + m11 + m22;
    QVKitQuat q;
    // Each branch divides by four times the component it solves first, so the choice keeps s away
    // from zero. The identity has trace 3, giving s = 4 and w = 1. A half turn about Z has
    // diagonal -1, -1, 1 and w = 0, so the last branch takes it with s = 4 and z = 1.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (c[1].z - c[2].y) / s;
        q.y = (c[2].x - c[0].z) / s;
        q.z = (c[0].y - c[1].x) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (c[1].z - c[2].y) / s;
        q.x = 0.25f * s;
        q.y = (c[1].x + c[0].y) / s;
        q.z = (c[2].x + c[0].z) / s;
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (c[2].x - c[0].z) / s;
        q.x = (c[1].x + c[0].y) / s;
        q.y = 0.25f * s;
        q.z = (c[2].y + c[1].z) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (c[0].y - c[1].x) / s;
        q.x = (c[2].x + c[0].z) / s;
        q.y = (c[2].y + c[1].z) / s;
        q.z = 0.25f * s;
    }
    // Columns within the tolerance skip the repair, so the result can be slightly off unit length.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
    {
        q.x /= length;
        q.y /= length;
        q.z /= length;
        q.w /= length;
    }
    return q;
}

QVKitRotation QVKitRotationFromQuat(const QVKitQuat& q)
{
    // A quarter turn about Z has z = w = 0.7071, so zz and wz are 0.5. That gives m[0] = 0, m[1] =
    // 1 and m[3] = -1, turning +X into +Y.
    QVKitRotation r;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Column-major: m[col * 3 + row].
    r.m[0] = 1.0f - 2.0f * (yy + zz);
    r.m[1] = 2.0f * (xy + wz);
    r.m[2] = 2.0f * (xz - wy);
    r.m[3] = 2.0f * (xy - wz);
    r.m[4] = 1.0f - 2.0f * (xx + zz);
    r.m[5] = 2.0f * (yz + wx);
    r.m[6] = 2.0f * (xz + wy);
    r.m[7] = 2.0f * (yz - wx);
    r.m[8] = 1.0f - 2.0f * (xx + yy);
    return r;
}
