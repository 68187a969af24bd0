#pragma once

#include <cmath>

#include "platform/math/QVPlatformMath.h"

class QVString;
class QVScriptVar;

// The engine's three-component vector. Float (`QVVector`) for local positions, directions and
// render data; double (`QVPreciseVector`) for world positions that must stay exact far from
// the origin. Axes: X right, Y forward, Z up. Every operation computes in T (float results are
// stored as float after each step). Operations named as verbs change the vector in place;
// the others return a new vector or a number.
template <typename T>
class QVVectorT
{
public:
    T x = 0;
    T y = 0;
    T z = 0;

    constexpr QVVectorT() = default;
    constexpr QVVectorT(T inX, T inY, T inZ) : x(inX), y(inY), z(inZ) {}
    // Between float and double; double to float rounds each component to float.
    template <typename U>
    constexpr explicit QVVectorT(const QVVectorT<U>& inOther)
        : x(static_cast<T>(inOther.x)), y(static_cast<T>(inOther.y)), z(static_cast<T>(inOther.z))
    {
    }
    constexpr explicit QVVectorT(const QVFloat3& inOther)
        : x(static_cast<T>(inOther.x)), y(static_cast<T>(inOther.y)), z(static_cast<T>(inOther.z))
    {
    }

    QVFloat3 ToFloat3() const
    {
        return QVFloat3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    // --- in place ---
    void Set(T inX, T inY, T inZ) { x = inX; y = inY; z = inZ; }
    void Add(const QVVectorT& v) { x += v.x; y += v.y; z += v.z; }
    void Subtract(const QVVectorT& v) { x -= v.x; y -= v.y; z -= v.z; }
    void Multiply(const QVVectorT& v) { x *= v.x; y *= v.y; z *= v.z; }
    void Multiply(T s) { x *= s; y *= s; z *= s; }
    void Multiply(T inX, T inY, T inZ) { x *= inX; y *= inY; z *= inZ; }
    void Divide(const QVVectorT& v) { x /= v.x; y /= v.y; z /= v.z; }
    // this := a x b.
    void Cross(const QVVectorT& a, const QVVectorT& b) { *this = CrossProduct(a, b); }
    void Min(const QVVectorT& v) { x = v.x < x ? v.x : x; y = v.y < y ? v.y : y; z = v.z < z ? v.z : z; }
    void Max(const QVVectorT& v) { x = v.x > x ? v.x : x; y = v.y > y ? v.y : y; z = v.z > z ? v.z : z; }
    // Each component rounded half away from zero.
    void Round() { x = RoundHalfAway(x); y = RoundHalfAway(y); z = RoundHalfAway(z); }
    // Each component clamped to [-l, l].
    void LimitAbs(T l) { LimitAbs(l, l, l); }
    void LimitAbs(T lx, T ly, T lz) { x = Clamp(x, -lx, lx); y = Clamp(y, -ly, ly); z = Clamp(z, -lz, lz); }
    // Normalises by multiplying with 1 / length; returns the former length. A zero vector
    // stays zero and 0 is returned.
    T Unitize()
    {
        const T length = Length();
        if (length == T(0))
            return T(0);
        Multiply(T(1) / length);
        return length;
    }

    // --- new values ---
    QVVectorT Plus(const QVVectorT& v) const { return QVVectorT(x + v.x, y + v.y, z + v.z); }
    QVVectorT Minus(const QVVectorT& v) const { return QVVectorT(x - v.x, y - v.y, z - v.z); }
    QVVectorT Times(T s) const { return QVVectorT(x * s, y * s, z * s); }
    QVVectorT Times(const QVVectorT& v) const { return QVVectorT(x * v.x, y * v.y, z * v.z); }
    QVVectorT Times(T inX, T inY, T inZ) const { return QVVectorT(x * inX, y * inY, z * inZ); }
    QVVectorT Over(const QVVectorT& v) const { return QVVectorT(x / v.x, y / v.y, z / v.z); }
    // v - this.
    QVVectorT VectorTo(const QVVectorT& v) const { return v.Minus(*this); }
    // this - v.
    QVVectorT VectorFrom(const QVVectorT& v) const { return Minus(v); }
    T Dot(const QVVectorT& v) const { return x * v.x + y * v.y + z * v.z; }
    T LengthSqr() const { return x * x + y * y + z * z; }
    T Length() const { return std::sqrt(LengthSqr()); }
    // Divided by its length; the zero vector comes back unchanged.
    QVVectorT Unit() const
    {
        const T length = Length();
        if (length == T(0))
            return *this;
        return QVVectorT(x / length, y / length, z / length);
    }
    bool IsZero() const { return x == T(0) && y == T(0) && z == T(0); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // s times round / floor / ceil of (c x (1 / s)), per component.
    QVVectorT RoundToStep(T s) const { return ApplyStep(s, &RoundHalfAway); }
    QVVectorT FloorToStep(T s) const { return ApplyStep(s, &FloorOf); }
    QVVectorT CeilToStep(T s) const { return ApplyStep(s, &CeilOf); }
    // u x Dot(u, this), u being the axis made unit.
    QVVectorT ProjectOnto(QVVectorT inAxis) const
    {
        inAxis.Unitize();
        return inAxis.Times(inAxis.Dot(*this));
    }
    // The component along the axis scaled by f, the rest unchanged.
    QVVectorT MultiplyComponent(const QVVectorT& inAxis, T f) const
    {
        return Plus(ProjectOnto(inAxis).Times(f - T(1)));
    }
    // When this points along the axis (positive component d), that component is reduced by
    // d x f; otherwise this unchanged.
    QVVectorT RemoveAxis(QVVectorT inAxis, T f) const
    {
        inAxis.Unitize();
        const T d = Dot(inAxis);
        if (d > T(0))
            return Minus(inAxis.Times(d * f));
        return *this;
    }
    // (1 - t) x this + t x v.
    QVVectorT Interpolate(const QVVectorT& v, T t) const
    {
        const T s = T(1) - t;
        return QVVectorT(s * x + t * v.x, s * y + t * v.y, s * z + t * v.z);
    }
    // "x: %f, y: %f, z: %f".
    QVString AsString() const;
    // Sets ioTable.x, .y and .z to the components (the debugger's watch view) and returns the
    // table; a value that is not a table is reported by the setter.
    QVScriptVar ToWatch(const QVScriptVar& ioTable) const;

    // The point (p, 1) x M divided by w. The double form computes in float.
    QVVectorT TransformCoord(const QVMatrix& inMatrix) const;
    // The direction (d, 0) x M (upper 3x3 only). The double form computes in float.
    QVVectorT TransformNormal(const QVMatrix& inMatrix) const;
    static QVVectorT TransformCoord(const QVVectorT& inPoint, const QVMatrix& inMatrix)
    {
        return inPoint.TransformCoord(inMatrix);
    }
    static QVVectorT TransformNormal(const QVVectorT& inDirection, const QVMatrix& inMatrix)
    {
        return inDirection.TransformNormal(inMatrix);
    }

    static QVVectorT CrossProduct(const QVVectorT& a, const QVVectorT& b)
    {
        return QVVectorT(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    // --- operators (the same arithmetic as the named operations) ---
    QVVectorT operator+(const QVVectorT& v) const { return Plus(v); }
    QVVectorT operator-(const QVVectorT& v) const { return Minus(v); }
    QVVectorT operator-() const { return QVVectorT(-x, -y, -z); }
    QVVectorT operator*(T s) const { return Times(s); }
    QVVectorT operator/(T s) const { return QVVectorT(x / s, y / s, z / s); }
    friend QVVectorT operator*(T s, const QVVectorT& v) { return v.Times(s); }
    QVVectorT& operator+=(const QVVectorT& v) { Add(v); return *this; }
    QVVectorT& operator-=(const QVVectorT& v) { Subtract(v); return *this; }
    QVVectorT& operator*=(T s) { Multiply(s); return *this; }
    // Exact, component-wise.
    bool operator==(const QVVectorT& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const QVVectorT& v) const { return !(*this == v); }

    // floor(c + 0.5) when c > 0, else ceil(c - 0.5).
    static T RoundHalfAway(T c) { return c > T(0) ? std::floor(c + T(0.5)) : std::ceil(c - T(0.5)); }

private:
    static T FloorOf(T c) { return std::floor(c); }
    static T CeilOf(T c) { return std::ceil(c); }
    static T Clamp(T c, T lo, T hi) { return c < lo ? lo : (c > hi ? hi : c); }
    QVVectorT ApplyStep(T s, T (*inRound)(T)) const
    {
        const T inverse = T(1) / s;
        return QVVectorT(s * inRound(x * inverse), s * inRound(y * inverse), s * inRound(z * inverse));
    }
};

using QVVector = QVVectorT<float>;
using QVPreciseVector = QVVectorT<double>;

extern template class QVVectorT<float>;
extern template class QVVectorT<double>;
