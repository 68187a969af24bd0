/*
 * Turns positions into grid cells and converts between cell offsets and compass directions.
 * GetNeighbour and GetDirectionTo undo each other, so the table here must agree with the steps in
 * QVCompassDir.
 */
#include "runtime/math/QVGridCoord3D.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVCompassDir.h"

#include <cmath>

// A bare cast truncates towards zero and would put -0.5 and 0.5 in the same cell. The floored
// values must fit int32_t, as the cast is undefined otherwise.
QVGridCoord3D::QVGridCoord3D(float inX, float inY, float inZ)
    : x(static_cast<int32_t>(std::floor(inX))), y(static_cast<int32_t>(std::floor(inY))),
      z(static_cast<int32_t>(std::floor(inZ)))
{
}

QVGridCoord3D::QVGridCoord3D(double inX, double inY, double inZ)
    : x(static_cast<int32_t>(std::floor(inX))), y(static_cast<int32_t>(std::floor(inY))),
      z(static_cast<int32_t>(std::floor(inZ)))
{
}

QVGridCoord3D QVGridCoord3D::GetNeighbour(int32_t inDirection) const
{
    const QVGridCoord3D step = QVCompassDir::GetGridCoord(inDirection);
    return QVGridCoord3D(x + step.x, y + step.y, z);
}

int32_t QVGridCoord3D::GetDirectionTo(const QVGridCoord3D& inOther) const
{
    // Indexed [dx + 1][dy + 1].
    static constexpr int32_t QV_DIRECTIONS[3][3] = {
        {QVCompassDir::SouthWest, QVCompassDir::West, QVCompassDir::NorthWest},
        {QVCompassDir::South, QVCompassDir::NoDirection, QVCompassDir::North},
        {QVCompassDir::SouthEast, QVCompassDir::East, QVCompassDir::NorthEast},
    };
    // Subtracted in 64 bits, since far-apart cells or a None() coordinate would overflow 32.
    const int64_t dx = static_cast<int64_t>(inOther.x) - x;
    const int64_t dy = static_cast<int64_t>(inOther.y) - y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0))
    {
        QV_REPORT_ERROR(QVString("Cannot find direction for coord delta: ") + QVString(static_cast<int32_t>(dx)) + "." +
                        QVString(static_cast<int32_t>(dy)));
        return QVCompassDir::NoDirection;
    }
    // An offset of (1, 0) reads [2][1], East.
    return QV_DIRECTIONS[dx + 1][dy + 1];
}
