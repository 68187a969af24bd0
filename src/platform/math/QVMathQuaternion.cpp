/*
 * Builds rotations as (x, y, z, w) quaternions from an axis and angle or from a matrix, composes
 * them, and turns vectors by them. All functions are pure, so they share no state and need no call
 * order. Rotating a vector assumes unit length and does not normalize, so a product that has
 * drifted must go through the normalizing step first.
 */
#include "platform/math/QVPlatformMath.h"

#include <cmath>

QVFloat4 QVQuaternionIdentity()
{
    return QVFloat4{0.0f, 0.0f, 0.0f, 1.0f};
}

QVFloat4 QVQuaternionRotationAxis(const QVFloat3& inAxis, float inAngle)
{
    const float length = std::sqrt(inAxis.x * inAxis.x + inAxis.y * inAxis.y + inAxis.z * inAxis.z);
    if (length == 0.0f)
        return QVQuaternionIdentity();
    // Dividing by length here makes the axis unit in the same step: axis (0, 0, 2) and a quarter
    // turn give s = 0.3536, so z = w = 0.7071.
    const float s = std::sin(0.5f * inAngle) / length;
    return QVFloat4{inAxis.x * s, inAxis.y * s, inAxis.z * s, std::cos(0.5f * inAngle)};
}

QVFloat4 QVQuaternionMultiply(const QVFloat4& q1, const QVFloat4& q2)
{
    // Hamilton product q2 q1: the rotation q1 applied first.
    const QVFloat4& a = q2;
    const QVFloat4& b = q1;
    return QVFloat4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                    a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                    a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QVFloat4 QVQuaternionConjugate(const QVFloat4& q)
{
    return QVFloat4{-q.x, -q.y, -q.z, q.w};
}

QVFloat4 QVQuaternionNormalize(const QVFloat4& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion has no direction to keep and comes back unchanged, so the result is not
    // unit in that case.
    if (length == 0.0f)
        return q;
    return QVFloat4{q.x / length, q.y / length, q.z / length, q.w / length};
}

QVFloat4 QVQuaternionFromMatrix(const QVMatrix& a)
{
    // r(i, j) is the column-vector rotation's element, the transpose of the row-vector matrix.
    auto r = [&a](int i, int j) { return a.m[j][i]; };
    const float trace = r(0, 0) + r(1, 1) + r(2, 2);
    QVFloat4 q;
    // Each branch divides by four times the component it takes from the diagonal, choosing one
    // that is well away from zero. A positive trace means |w| > 0.5. A half turn about x has
    // diagonal (1, -1, -1) and trace -1, so the next branch runs with s = 4 and gives x = 1, w =
    // 0.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = QVFloat4{(r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, 0.25f * s};
    }
    else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2))
    {
        const float s = std::sqrt(1.0f + r(0, 0) - r(1, 1) - r(2, 2)) * 2.0f;
        q = QVFloat4{0.25f * s, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s};
    }
    else if (r(1, 1) > r(2, 2))
    {
        const float s = std::sqrt(1.0f + r(1, 1) - r(0, 0) - r(2, 2)) * 2.0f;
        q = QVFloat4{(r(0, 1) + r(1, 0)) / s, 0.25f * s, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + r(2, 2) - r(0, 0) - r(1, 1)) * 2.0f;
        q = QVFloat4{(r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, 0.25f * s, (r(1, 0) - r(0, 1)) / s};
    }
    return QVQuaternionNormalize(q);
}

QVFloat3 QVFloat3Rotate(const QVFloat3& v, const QVFloat4& q)
{
    // v' = v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const float tx = 2.0f * (q.y * v.z - q.z * v.y);
    const float ty = 2.0f * (q.z * v.x - q.x * v.z);
    const float tz = 2.0f * (q.x * v.y - q.y * v.x);
    // The t vector is 2 (u x v), so both terms of the formula reuse it. For v = (1, 0, 0) and a
    // quarter turn about z, t = (0, 1.414, 0) and the result is (0, 1, 0).
    return QVFloat3{v.x + q.w * tx + (q.y * tz - q.z * ty),
                    v.y + q.w * ty + (q.z * tx - q.x * tz),
                    v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

QVFloat3 QVFloat3InverseRotate(const QVFloat3& v, const QVFloat4& q)
{
    // The conjugate equals the inverse only at unit length.
    return QVFloat3Rotate(v, QVQuaternionConjugate(q));
}
