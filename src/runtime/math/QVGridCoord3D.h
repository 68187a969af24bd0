#pragma once

#include <compare>
#include <cstdint>

#include "runtime/containers/QVVectorT.h"

// An integer cell coordinate of a 3D grid (interior room layout).
class QVGridCoord3D
{
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr QVGridCoord3D() = default;
    constexpr QVGridCoord3D(int32_t inX, int32_t inY, int32_t inZ) : x(inX), y(inY), z(inZ) {}
    // Each component floored to the integer below it (so -0.5 is cell -1).
    QVGridCoord3D(float inX, float inY, float inZ);
    QVGridCoord3D(double inX, double inY, double inZ);
    explicit QVGridCoord3D(const QVVector& inPosition) : QVGridCoord3D(inPosition.x, inPosition.y, inPosition.z) {}

    // The coordinate as floats.
    QVVector ToVector() const
    {
        return QVVector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }

    // This coordinate stepped one cell towards the compass direction (QVCompassDir); z stays.
    // A direction outside 0-7 is reported and the result is not a usable coordinate.
    QVGridCoord3D GetNeighbour(int32_t inDirection) const;
    // The compass direction of a neighbouring cell (z ignored); any other offset, the cell
    // itself included, is reported and gives QVCompassDir::NoDirection.
    int32_t GetDirectionTo(const QVGridCoord3D& inOther) const;
    // All three components INT_MIN: the interior code's "no coordinate".
    static constexpr QVGridCoord3D None() { return QVGridCoord3D(INT32_MIN, INT32_MIN, INT32_MIN); }
    bool IsNone() const { return x == INT32_MIN && y == INT32_MIN && z == INT32_MIN; }

    QVGridCoord3D operator+(const QVGridCoord3D& o) const { return QVGridCoord3D(x + o.x, y + o.y, z + o.z); }
    QVGridCoord3D operator-(const QVGridCoord3D& o) const { return QVGridCoord3D(x - o.x, y - o.y, z - o.z); }
    // Ordered by x, then y, then z.
    auto operator<=>(const QVGridCoord3D&) const = default;
};
