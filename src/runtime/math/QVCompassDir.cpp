/*
 * Answers questions about the eight compass directions from one constant table, where a
 * direction's number is its row. Functions that index the table test IsValid first, because the
 * argument is a plain integer and could run past the eight rows. A bad value is reported with a
 * fallback result, except in GetAngle, which quietly gives 0, and so in GetAngleBetween, which
 * builds on it.
 */
#include "runtime/math/QVCompassDir.h"

#include "runtime/core/QVErrorReporter.h"

#include <climits>

namespace
{
// The initialisers below are positional, so reordering these fields, or the rows against the enum,
// silently changes the answers.
struct QVCompassEntry
{
    int32_t mStepX;
    int32_t mStepY;
    // Matches the step: turning counter-clockwise from north, East (1, 0) is reached after three
    // quarter turns, 3 pi / 2 = 4.712389.
    float mAngle;
    int32_t mOpposite;
    int32_t mLeft;
    int32_t mRight;
};

// Indexed by direction. Angles are the single-precision values of k pi / 4.
constexpr QVCompassEntry QV_COMPASS[8] = {
    {0, 1, 0.0f, QVCompassDir::South, QVCompassDir::West, QVCompassDir::East},
    {1, 0, 4.712389f, QVCompassDir::West, QVCompassDir::North, QVCompassDir::South},
    {0, -1, 3.1415927f, QVCompassDir::North, QVCompassDir::East, QVCompassDir::West},
    {-1, 0, 1.5707964f, QVCompassDir::East, QVCompassDir::South, QVCompassDir::North},
    {1, 1, 5.4977875f, QVCompassDir::SouthWest, QVCompassDir::NorthWest, QVCompassDir::SouthEast},
    {1, -1, 3.926991f, QVCompassDir::NorthWest, QVCompassDir::NorthEast, QVCompassDir::SouthWest},
    {-1, -1, 2.3561945f, QVCompassDir::NorthEast, QVCompassDir::SouthEast, QVCompassDir::NorthWest},
    {-1, 1, 0.7853982f, QVCompassDir::SouthEast, QVCompassDir::SouthWest, QVCompassDir::NorthEast},
};

constexpr float QV_COMPASS_PI = 3.1415927f;
constexpr float QV_COMPASS_TWO_PI = 6.2831855f;
} // namespace

QVGridCoord3D QVCompassDir::GetGridCoord(int32_t inDirection)
{
    if (!IsValid(inDirection))
    {
        QV_REPORT_ERROR(QVString("Cannot create grid coordinate for direction: ") + QVString(inDirection));
        // The same value as QVGridCoord3D::None(), so callers can test the result with IsNone().
        return QVGridCoord3D(INT_MIN, INT_MIN, INT_MIN);
    }
    return QVGridCoord3D(QV_COMPASS[inDirection].mStepX, QV_COMPASS[inDirection].mStepY, 0);
}

void QVCompassDir::GetGridCoord2D(int32_t inDirection, int32_t& outX, int32_t& outY)
{
    if (!IsValid(inDirection))
    {
        QV_REPORT_ERROR(QVString("Cannot create grid coordinate for direction: ") + QVString(inDirection));
        outX = INT_MIN;
        outY = INT_MIN;
        return;
    }
    outX = QV_COMPASS[inDirection].mStepX;
    outY = QV_COMPASS[inDirection].mStepY;
}

int32_t QVCompassDir::GetOpposite(int32_t inDirection)
{
    if (!IsValid(inDirection))
    {
        QV_REPORT_ERROR(QVString("Cannot find opposite for direction: ") + QVString(inDirection));
        return North;
    }
    return QV_COMPASS[inDirection].mOpposite;
}

void QVCompassDir::GetAdjacents(int32_t inDirection, int32_t& outLeft, int32_t& outRight)
{
    if (!IsValid(inDirection))
    {
        QV_REPORT_ERROR(QVString("Cannot find adjacents for direction: ") + QVString(inDirection));
        return;
    }
    outLeft = QV_COMPASS[inDirection].mLeft;
    outRight = QV_COMPASS[inDirection].mRight;
}

float QVCompassDir::GetAngle(int32_t inDirection)
{
    return IsValid(inDirection) ? QV_COMPASS[inDirection].mAngle : 0.0f;
}

float QVCompassDir::GetAngleBetween(int32_t inFirst, int32_t inSecond)
{
    // Both angles lie in [0, 2 pi), so the difference is less than one full turn either way and a
    // single correction is enough. From NorthEast to North it is 0 - 5.4977875, which becomes
    // about 0.785, an eighth of a turn counter-clockwise. The strict comparisons leave exact half
    // turns with their sign: North to South gives pi, South to North -pi.
    float angle = GetAngle(inSecond) - GetAngle(inFirst);
    if (angle > QV_COMPASS_PI)
        angle -= QV_COMPASS_TWO_PI;
    else if (angle < -QV_COMPASS_PI)
        angle += QV_COMPASS_TWO_PI;
    return angle;
}

int32_t QVCompassDir::GetClockwiseDiagonal(int32_t inDirection)
{
    switch (inDirection)
    {
    case North: return NorthEast;
    case East: return SouthEast;
    case South: return SouthWest;
    case West: return NorthWest;
    default: return NoDirection;
    }
}
