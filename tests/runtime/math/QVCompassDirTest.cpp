/*
 * These tests pin down the numbering and geometry of eight compass directions on a grid. One table
 * holds the expected step, opposite, neighbours and angle for each direction, and two tests run
 * through all of it. The others cover the difference between two angles, the diagonal next to a
 * cardinal direction and the answers to invalid input. Most invalid calls must both return a fixed
 * fallback and leave a report, so those tests keep a recorder alive around the calls.
 */
#include "runtime/math/QVCompassDir.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// The fixed numbering: step, opposite, adjacents (counter-clockwise first) and angle.
struct CompassCase
{
    int32_t direction;
    // North is plus Y and East is plus X.
    int32_t stepX, stepY;
    int32_t opposite;
    int32_t left, right;
    // Radians, counter-clockwise from North, in the range from 0 up to but not including two pi.
    // West is therefore a quarter turn and East three quarters.
    float angle;
};

constexpr CompassCase kCompass[] = {
    {QVCompassDir::North, 0, 1, QVCompassDir::South, QVCompassDir::West, QVCompassDir::East, 0.0f},
    {QVCompassDir::East, 1, 0, QVCompassDir::West, QVCompassDir::North, QVCompassDir::South, 4.712389f},
    {QVCompassDir::South, 0, -1, QVCompassDir::North, QVCompassDir::East, QVCompassDir::West, 3.1415927f},
    {QVCompassDir::West, -1, 0, QVCompassDir::East, QVCompassDir::South, QVCompassDir::North, 1.5707964f},
    {QVCompassDir::NorthEast, 1, 1, QVCompassDir::SouthWest, QVCompassDir::NorthWest, QVCompassDir::SouthEast,
     5.4977875f},
    {QVCompassDir::SouthEast, 1, -1, QVCompassDir::NorthWest, QVCompassDir::NorthEast, QVCompassDir::SouthWest,
     3.926991f},
    {QVCompassDir::SouthWest, -1, -1, QVCompassDir::NorthEast, QVCompassDir::SouthEast, QVCompassDir::NorthWest,
     2.3561945f},
    {QVCompassDir::NorthWest, -1, 1, QVCompassDir::SouthEast, QVCompassDir::SouthWest, QVCompassDir::NorthEast,
     0.7853982f},
};
} // namespace

TEST(QVCompassDirTest, EveryDirectionHasItsStepOppositeAdjacentsAndAngle)
{
    for (const CompassCase& c : kCompass)
    {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(QVCompassDir::GetGridCoord(c.direction), QVGridCoord3D(c.stepX, c.stepY, 0));
        // A value that is no valid step, so an output left unwritten would be noticed.
        int32_t x = 99, y = 99;
        QVCompassDir::GetGridCoord2D(c.direction, x, y);
        EXPECT_EQ(x, c.stepX);
        EXPECT_EQ(y, c.stepY);
        EXPECT_EQ(QVCompassDir::GetOpposite(c.direction), c.opposite);
        // Taking the opposite twice must lead back to the start, which ties the table's entries to
        // each other.
        EXPECT_EQ(QVCompassDir::GetOpposite(QVCompassDir::GetOpposite(c.direction)), c.direction);
        const QVGridCoord3D back = QVCompassDir::GetGridCoord(c.opposite);
        EXPECT_EQ(back, QVGridCoord3D(-c.stepX, -c.stepY, 0));
        int32_t left = -1, right = -1;
        QVCompassDir::GetAdjacents(c.direction, left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(QVCompassDir::GetAngle(c.direction), c.angle);
    }
}

TEST(QVCompassDirTest, NeighbourAndDirectionToAreInverseWhateverTheStorey)
{
    // A negative coordinate and a storey other than 0 show that steps are added to the cell and
    // that the storey is carried along.
    const QVGridCoord3D from(5, -3, 2);
    for (const CompassCase& c : kCompass)
    {
        SCOPED_TRACE(c.direction);
        QVGridCoord3D to = from.GetNeighbour(c.direction);
        // For NorthEast this is (6, -2, 2).
        EXPECT_EQ(to, QVGridCoord3D(5 + c.stepX, -3 + c.stepY, 2));
        EXPECT_EQ(from.GetDirectionTo(to), c.direction);
        to.z = -7; // the storey does not count
        EXPECT_EQ(from.GetDirectionTo(to), c.direction);
    }
}

TEST(QVCompassDirTest, AngleBetweenWrapsStrictlyBeyondPi)
{
    struct
    {
        int32_t first, second;
        float expected;
    } const cases[] = {
        {QVCompassDir::East, QVCompassDir::North, 0.0f - 4.712389f + 6.2831855f},
        {QVCompassDir::North, QVCompassDir::East, 4.712389f - 6.2831855f},
        {QVCompassDir::North, QVCompassDir::South, 3.1415927f},  // exactly pi: not wrapped
        {QVCompassDir::South, QVCompassDir::North, -3.1415927f}, // exactly -pi: not wrapped
        {QVCompassDir::West, QVCompassDir::West, 0.0f},
        {QVCompassDir::NorthWest, QVCompassDir::NorthEast, 5.4977875f - 0.7853982f - 6.2831855f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.second);
        EXPECT_FLOAT_EQ(QVCompassDir::GetAngleBetween(c.first, c.second), c.expected);
    }
    // Repeated with exact equality, because at the limit itself the value must come back untouched
    // and with its sign.
    EXPECT_EQ(QVCompassDir::GetAngleBetween(QVCompassDir::North, QVCompassDir::South), 3.1415927f);
    EXPECT_EQ(QVCompassDir::GetAngleBetween(QVCompassDir::South, QVCompassDir::North), -3.1415927f);
}

TEST(QVCompassDirTest, ClockwiseDiagonalOfCardinalsOnlyWithoutReport)
{
    QVReportRecorder reports;
    EXPECT_EQ(QVCompassDir::GetClockwiseDiagonal(QVCompassDir::North), QVCompassDir::NorthEast);
    EXPECT_EQ(QVCompassDir::GetClockwiseDiagonal(QVCompassDir::East), QVCompassDir::SouthEast);
    EXPECT_EQ(QVCompassDir::GetClockwiseDiagonal(QVCompassDir::South), QVCompassDir::SouthWest);
    EXPECT_EQ(QVCompassDir::GetClockwiseDiagonal(QVCompassDir::West), QVCompassDir::NorthWest);
    // Diagonals and unknown numbers simply have no answer here.
    EXPECT_EQ(QVCompassDir::GetClockwiseDiagonal(QVCompassDir::NorthEast), QVCompassDir::NoDirection);
    EXPECT_EQ(QVCompassDir::GetClockwiseDiagonal(42), QVCompassDir::NoDirection);
    // Unlike the other lookups, this one treats unsuitable input as an ordinary case and stays
    // silent.
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST(QVCompassDirTest, BadValuesAreReportedWithTheirFallbacks)
{
    QVReportRecorder reports;
    // 8 is the number of NoDirection, so even the library's own "none" value is reported when a
    // step is asked for.
    EXPECT_TRUE(QVCompassDir::GetGridCoord(8).IsNone());
    EXPECT_TRUE(reports.Contains("Cannot create grid coordinate for direction: 8"));
    int32_t x = 0, y = 0;
    QVCompassDir::GetGridCoord2D(-1, x, y);
    // The two-value form has no "none" object to return, so it marks both outputs with the
    // smallest int.
    EXPECT_EQ(x, INT_MIN);
    EXPECT_EQ(y, INT_MIN);
    EXPECT_TRUE(reports.Contains("Cannot create grid coordinate for direction: -1"));

    // The fallback is a real direction, the same answer South gets, so the result alone does not
    // show that the input was bad.
    EXPECT_EQ(QVCompassDir::GetOpposite(9), QVCompassDir::North);
    EXPECT_TRUE(reports.Contains("Cannot find opposite for direction: 9"));

    // Arbitrary start values: on failure the outputs must stay as the caller set them, so a caller
    // has to initialise them.
    int32_t left = 11, right = 12;
    QVCompassDir::GetAdjacents(QVCompassDir::NoDirection, left, right);
    EXPECT_EQ(left, 11);
    EXPECT_EQ(right, 12);
    EXPECT_TRUE(reports.Contains("Cannot find adjacents for direction: 8"));

    const QVGridCoord3D origin(0, 0, 0);
    // Only a single step to one of the eight neighbours has a direction. The same cell on another
    // storey counts as a delta of 0.0, and a longer distance such as (2, -1) is not rounded to the
    // nearest direction. The report joins x and y with a dot and leaves the storey out.
    const struct
    {
        QVGridCoord3D other;
        const char* text;
    } deltas[] = {{QVGridCoord3D(0, 0, 4), "Cannot find direction for coord delta: 0.0"},
                  {QVGridCoord3D(2, -1, 0), "Cannot find direction for coord delta: 2.-1"},
                  {QVGridCoord3D(0, -5, 0), "Cannot find direction for coord delta: 0.-5"}};
    for (const auto& d : deltas)
    {
        EXPECT_EQ(origin.GetDirectionTo(d.other), QVCompassDir::NoDirection);
        EXPECT_TRUE(reports.Contains(d.text)) << d.text;
    }
    // Every report names its source file.
    for (const auto& report : reports.GetReports())
    {
        const std::string key = report.siteKey.c_str();
        // Two prefixes are accepted because the calls above go through two classes, and a match at
        // position 0 means that the key begins with the name.
        EXPECT_TRUE(key.rfind("QVCompassDir_", 0) == 0 || key.rfind("QVGridCoord3D_", 0) == 0) << key;
    }
}
