#pragma once

// The math layer: the matrix, quaternion and bounding-volume operations that the Windows build
// took from its DirectX math and collision kits, written here for the engine's conventions:
// row vectors times row-major 4x4 float matrices (a point p maps to p x M; A x B applies A
// first), left-handed projections, quaternions as (x, y, z, w). Plain data only: no engine type
// appears here, so the engine converts its vectors at the call.

// Three floats (a point, a direction or a set of half sizes).
struct QVFloat3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Four floats: a colour (r, g, b, a), a homogeneous point or a quaternion (x, y, z, w).
struct QVFloat4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// A 4x4 float matrix, row-major, used with row vectors. m[r][c] is row r, column c. A default
// matrix is the identity, which is what every holder of a rotation starts from.
struct QVMatrix
{
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                     {0.0f, 1.0f, 0.0f, 0.0f},
                     {0.0f, 0.0f, 1.0f, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}};

    float* operator[](int inRow) { return m[inRow]; }
    const float* operator[](int inRow) const { return m[inRow]; }

    friend bool operator==(const QVMatrix& a, const QVMatrix& b);
    friend bool operator!=(const QVMatrix& a, const QVMatrix& b) { return !(a == b); }
    // a x b: a applied first.
    friend QVMatrix operator*(const QVMatrix& a, const QVMatrix& b);
};

QVMatrix QVMatrixIdentity();
// Every element 0.
QVMatrix QVMatrixZero();
// a x b, element by element in float.
QVMatrix QVMatrixMultiply(const QVMatrix& a, const QVMatrix& b);
QVMatrix QVMatrixTranspose(const QVMatrix& a);
// The general inverse. A singular matrix (determinant 0 or not finite) gives the identity and
// a determinant of 0, so callers never receive infinities; outDeterminant may be null.
QVMatrix QVMatrixInverse(const QVMatrix& a, float* outDeterminant = nullptr);
float QVMatrixDeterminant(const QVMatrix& a);
bool QVMatrixIsIdentity(const QVMatrix& a);

// Elementary rotations by an angle in radians (c = cos a, s = sin a), rows:
// X: (1, 0, 0) (0, c, s) (0, -s, c); Y: (c, 0, -s) (0, 1, 0) (s, 0, c); Z: (c, s, 0) (-s, c, 0) (0, 0, 1).
QVMatrix QVMatrixRotationX(float inAngle);
QVMatrix QVMatrixRotationY(float inAngle);
QVMatrix QVMatrixRotationZ(float inAngle);
// Rotation by inAngle about an axis (made unit here); a zero axis gives the identity.
QVMatrix QVMatrixRotationAxis(const QVFloat3& inAxis, float inAngle);
// The rotation of a unit quaternion.
QVMatrix QVMatrixRotationQuaternion(const QVFloat4& inQuaternion);
QVMatrix QVMatrixScaling(float inX, float inY, float inZ);
QVMatrix QVMatrixTranslation(float inX, float inY, float inZ);
// Left-handed perspective projection onto depth [0, 1] (near plane 0, far plane 1). Defined for
// |fov| > 0.00002, aspect > 0.00001 and planes more than 0.00001 apart; outside those limits
// the identity is returned.
QVMatrix QVMatrixPerspectiveFovLH(float inFovY, float inAspect, float inNear, float inFar);
// Left-handed orthographic projection of a view of the given size onto depth [0, 1].
QVMatrix QVMatrixOrthographicLH(float inWidth, float inHeight, float inNear, float inFar);

// (p, 1) x M divided by the resulting w.
QVFloat3 QVFloat3TransformCoord(const QVFloat3& inPoint, const QVMatrix& inMatrix);
// (d, 0) x M: the upper 3x3 part only.
QVFloat3 QVFloat3TransformNormal(const QVFloat3& inDirection, const QVMatrix& inMatrix);
// v x M with the full four components.
QVFloat4 QVFloat4Transform(const QVFloat4& inVector, const QVMatrix& inMatrix);

QVFloat4 QVQuaternionIdentity();
// Rotation by inAngle radians about inAxis (made unit here).
QVFloat4 QVQuaternionRotationAxis(const QVFloat3& inAxis, float inAngle);
// The rotation q1 followed by q2 (the Hamilton product q2 q1).
QVFloat4 QVQuaternionMultiply(const QVFloat4& q1, const QVFloat4& q2);
QVFloat4 QVQuaternionConjugate(const QVFloat4& q);
QVFloat4 QVQuaternionNormalize(const QVFloat4& q);
// The unit quaternion of the rotation part of a row-vector rotation matrix.
QVFloat4 QVQuaternionFromMatrix(const QVMatrix& inRotation);
// v rotated by the unit quaternion q.
QVFloat3 QVFloat3Rotate(const QVFloat3& v, const QVFloat4& q);
// v rotated by the inverse of the unit quaternion q.
QVFloat3 QVFloat3InverseRotate(const QVFloat3& v, const QVFloat4& q);

// An oriented box: centre, half sizes along its own axes and a unit orientation quaternion.
struct QVMathOrientedBox
{
    QVFloat3 Center;
    QVFloat3 Extents{1.0f, 1.0f, 1.0f};
    QVFloat4 Orientation{0.0f, 0.0f, 0.0f, 1.0f};
};

// True when the triangle p0, p1, p2 touches or crosses the box (separating-axis test over the
// box's three axes, the triangle normal and the nine edge cross products; touching counts).
bool QVMathOrientedBoxIntersectsTriangle(const QVMathOrientedBox& inBox, const QVFloat3& p0,
                                         const QVFloat3& p1, const QVFloat3& p2);
// True when the point lies inside or on the box.
bool QVMathOrientedBoxContainsPoint(const QVMathOrientedBox& inBox, const QVFloat3& inPoint);
// True when the two boxes touch or overlap (separating-axis test, fifteen axes).
bool QVMathOrientedBoxIntersectsBox(const QVMathOrientedBox& a, const QVMathOrientedBox& b);
