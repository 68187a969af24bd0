/*
 * Implements 4x4 matrix arithmetic, builders for rotations, scalings, translations and
 * projections, and the transforms of vectors by them. Vectors are rows multiplied from the left,
 * so translation lives in row 3 and the left factor of a product is applied first. A
 * default-constructed QVMatrix is taken to be the identity: most builders overwrite only the
 * elements that differ, and degenerate input yields the identity instead of an error. The
 * determinant and the inverse both come from one double-precision helper.
 */
#include "platform/math/QVPlatformMath.h"

#include <cmath>

bool operator==(const QVMatrix& a, const QVMatrix& b)
{
    // The comparison is exact, without tolerance: 0 equals -0, but a matrix with a NaN is not
    // equal even to itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

QVMatrix operator*(const QVMatrix& a, const QVMatrix& b)
{
    return QVMatrixMultiply(a, b);
}

QVMatrix QVMatrixIdentity()
{
    return QVMatrix();
}

QVMatrix QVMatrixZero()
{
    QVMatrix result;
    // Needed because a new QVMatrix starts with ones on its diagonal.
    for (auto& row : result.m)
        for (float& value : row)
            value = 0.0f;
    return result;
}

QVMatrix QVMatrixMultiply(const QVMatrix& a, const QVMatrix& b)
{
    // A separate result lets callers assign back to an operand, as in a = a * b, without reading
    // overwritten elements.
    QVMatrix result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                             a.m[r][3] * b.m[3][c];
    return result;
}

QVMatrix QVMatrixTranspose(const QVMatrix& a)
{
    QVMatrix result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = a.m[c][r];
    return result;
}

namespace
{
// The adjugate of a 4x4 matrix in double (cofactors by 2x2 sub-determinants), so the inverse
// keeps what float precision it can for the ill-conditioned view matrices far from origin.
double Adjugate(const QVMatrix& inMatrix, double outAdj[4][4])
{
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = inMatrix.m[r][c];

    // s0 to s5 are the 2x2 determinants of rows 0 and 1 for the column pairs 01, 02, 03, 12, 13,
    // 23; c0 to c5 are the same pairs in rows 2 and 3. Both outputs reuse these twelve values.
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    // The elements are written already transposed, so the inverse is this table divided by the
    // determinant with no further swap.
    outAdj[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
    outAdj[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
    outAdj[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
    outAdj[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
    outAdj[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
    outAdj[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
    outAdj[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
    outAdj[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
    outAdj[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
    outAdj[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
    outAdj[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
    outAdj[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
    outAdj[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
    outAdj[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
    outAdj[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
    outAdj[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;

    // Each pair of columns from the upper rows meets the remaining pair from the lower ones, hence
    // s0 with c5. Scaling by 2, 3, 4 gives s0 = 6 and c5 = 4, so 24.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}
} // namespace

float QVMatrixDeterminant(const QVMatrix& a)
{
    double adj[4][4];
    return static_cast<float>(Adjugate(a, adj));
}

QVMatrix QVMatrixInverse(const QVMatrix& a, float* outDeterminant)
{
    double adj[4][4];
    const double determinant = Adjugate(a, adj);
    // Only an exact zero, an infinity or a NaN is turned away; a nearly singular matrix is still
    // inverted. The returned identity looks like a valid inverse, so callers who care must check
    // outDeterminant for 0.
    if (determinant == 0.0 || !std::isfinite(determinant))
    {
        if (outDeterminant)
            *outDeterminant = 0.0f;
        return QVMatrix();
    }
    if (outDeterminant)
        *outDeterminant = static_cast<float>(determinant);
    // Division happens in double and each element is rounded to float once. For scaling by 2, 4, 5
    // the determinant is 40 and adj[0][0] is 20, which gives 0.5.
    const double inverse = 1.0 / determinant;
    QVMatrix result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = static_cast<float>(adj[r][c] * inverse);
    return result;
}

bool QVMatrixIsIdentity(const QVMatrix& a)
{
    // Exact as well: a full turn built from sine and cosine usually fails this because of
    // rounding.
    return a == QVMatrix();
}

// The angle is in radians. A positive quarter turn takes +Y to +Z, as row 1 becomes (0, 0, 1).
QVMatrix QVMatrixRotationX(float inAngle)
{
    const float c = std::cos(inAngle);
    const float s = std::sin(inAngle);
    QVMatrix result;
    result.m[1][1] = c;
    result.m[1][2] = s;
    result.m[2][1] = -s;
    result.m[2][2] = c;
    return result;
}

QVMatrix QVMatrixRotationY(float inAngle)
{
    const float c = std::cos(inAngle);
    const float s = std::sin(inAngle);
    QVMatrix result;
    // The minus sign sits in row 0 here, unlike in the X and Z rotations, to keep the cyclic
    // order: a positive quarter turn takes +Z to +X.
    result.m[0][0] = c;
    result.m[0][2] = -s;
    result.m[2][0] = s;
    result.m[2][2] = c;
    return result;
}

QVMatrix QVMatrixRotationZ(float inAngle)
{
    const float c = std::cos(inAngle);
    const float s = std::sin(inAngle);
    QVMatrix result;
    // Row 0 is where +X goes: (0, 1, 0) after a quarter turn, that is +Y.
    result.m[0][0] = c;
    result.m[0][1] = s;
    result.m[1][0] = -s;
    result.m[1][1] = c;
    return result;
}

QVMatrix QVMatrixRotationAxis(const QVFloat3& inAxis, float inAngle)
{
    // The length serves only to catch a zero axis, which has no direction to turn about; the axis
    // is passed on unscaled.
    const float length = std::sqrt(inAxis.x * inAxis.x + inAxis.y * inAxis.y + inAxis.z * inAxis.z);
    if (length == 0.0f)
        return QVMatrix();
    return QVMatrixRotationQuaternion(QVQuaternionRotationAxis(inAxis, inAngle));
}

QVMatrix QVMatrixRotationQuaternion(const QVFloat4& q)
{
    // Row i is the image of basis vector i (row-vector convention).
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    // The formulas need a unit quaternion; another length distorts the result. For a quarter turn
    // about Z, z and w are about 0.7071, so zz and wz are 0.5 and row 0 becomes (0, 1, 0),
    // matching QVMatrixRotationZ.
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    QVMatrix result;
    result.m[0][0] = 1.0f - 2.0f * (yy + zz);
    result.m[0][1] = 2.0f * (xy + wz);
    result.m[0][2] = 2.0f * (xz - wy);
    result.m[1][0] = 2.0f * (xy - wz);
    result.m[1][1] = 1.0f - 2.0f * (xx + zz);
    result.m[1][2] = 2.0f * (yz + wx);
    result.m[2][0] = 2.0f * (xz + wy);
    result.m[2][1] = 2.0f * (yz - wx);
    result.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return result;
}

QVMatrix QVMatrixScaling(float inX, float inY, float inZ)
{
    QVMatrix result;
    result.m[0][0] = inX;
    result.m[1][1] = inY;
    result.m[2][2] = inZ;
    return result;
}

QVMatrix QVMatrixTranslation(float inX, float inY, float inZ)
{
    QVMatrix result;
    result.m[3][0] = inX;
    result.m[3][1] = inY;
    result.m[3][2] = inZ;
    return result;
}

QVMatrix QVMatrixPerspectiveFovLH(float inFovY, float inAspect, float inNear, float inFar)
{
    // Written as negated "greater than" tests so that a NaN is rejected too. A negative aspect
    // also fails, while near may be larger than far.
    if (!(std::fabs(inFovY) > 0.00002f) || !(inAspect > 0.00001f) || !(std::fabs(inFar - inNear) > 0.00001f))
        return QVMatrix();
    const float height = std::cos(0.5f * inFovY) / std::sin(0.5f * inFovY);
    const float width = height / inAspect;
    // Depth runs from 0 at near to 1 at far. With near 1 and far 101, range is 1.01: z = 101 gives
    // 102.01 - 1.01 = 101, and division by w = 101 gives 1.
    const float range = inFar / (inFar - inNear);
    QVMatrix result = QVMatrixZero();
    result.m[0][0] = width;
    result.m[1][1] = height;
    result.m[2][2] = range;
    // Copies view depth into w for the later divide. m[3][3] must be 0 for that, which is why this
    // starts from the zero matrix.
    result.m[2][3] = 1.0f;
    result.m[3][2] = -range * inNear;
    return result;
}

QVMatrix QVMatrixOrthographicLH(float inWidth, float inHeight, float inNear, float inFar)
{
    if (inWidth == 0.0f || inHeight == 0.0f || inFar == inNear)
        return QVMatrix();
    const float range = 1.0f / (inFar - inNear);
    QVMatrix result;
    // Maps half the width to 1: with a width of 800, x = 400 becomes 1. w stays 1, so size does
    // not change with depth.
    result.m[0][0] = 2.0f / inWidth;
    result.m[1][1] = 2.0f / inHeight;
    result.m[2][2] = range;
    result.m[3][2] = -range * inNear;
    return result;
}

QVFloat3 QVFloat3TransformCoord(const QVFloat3& p, const QVMatrix& a)
{
    const float x = p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0];
    const float y = p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1];
    const float z = p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2];
    const float w = p.x * a.m[0][3] + p.y * a.m[1][3] + p.z * a.m[2][3] + a.m[3][3];
    // The point enters with w = 1 and leaves divided by the resulting w, which must not be 0.
    // Under the perspective matrix above that rules out points with z = 0, in the plane of the
    // eye.
    return QVFloat3{x / w, y / w, z / w};
}

QVFloat3 QVFloat3TransformNormal(const QVFloat3& d, const QVMatrix& a)
{
    // Row 3 is left out, so translation does not move a direction. The result is not normalised
    // and takes on any scaling in the matrix.
    return QVFloat3{d.x * a.m[0][0] + d.y * a.m[1][0] + d.z * a.m[2][0],
                    d.x * a.m[0][1] + d.y * a.m[1][1] + d.z * a.m[2][1],
                    d.x * a.m[0][2] + d.y * a.m[1][2] + d.z * a.m[2][2]};
}

QVFloat4 QVFloat4Transform(const QVFloat4& v, const QVMatrix& a)
{
    QVFloat4 result;
    // The pointers let one loop write the named members by column. Unlike QVFloat3TransformCoord,
    // this keeps w undivided for the caller.
    float* out[4] = {&result.x, &result.y, &result.z, &result.w};
    for (int c = 0; c < 4; ++c)
        *out[c] = v.x * a.m[0][c] + v.y * a.m[1][c] + v.z * a.m[2][c] + v.w * a.m[3][c];
    return result;
}
