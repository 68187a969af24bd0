/*
 * Table tests for two small helpers: rounding a float to a 32-bit integer, and telling whether two
 * points lie on the same side of a line.
 */
#include "entities/QVRound.h"
#include "entities/QVSameSideOfLine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

TEST(QVRound, HalvesGoAwayFromZero)
{
    // Adding 0.5 to 0.49999997f in float gives 1, so that row catches a plain add-and-truncate.
    // Out-of-range values clamp and NaN gives 0.
    const struct
    {
        float value;
        int32_t rounded;
    } cases[] = {
        {2.5f, 3},    {-2.5f, -3},  {-0.4f, 0},  {0.4f, 0},  {0.5f, 1},       {-0.5f, -1},
        {1.49f, 1},   {-1.51f, -2}, {0.0f, 0},   {-0.0f, 0}, {0.49999997f, 0}, {1000000.5f, 1000001},
        {3e9f, 2147483647}, {-3e9f, -2147483647 - 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QVRound(c.value), c.rounded) << c.value;
    }
}

TEST(QVSameSideOfLine, PointsOnTheLineCountAsTheSameSide)
{
    // The line is the x axis, so y alone decides the side. In the last row, multiplying the two
    // sides would underflow to zero.
    const QVPlanePoint a{0.0, 0.0};
    const QVPlanePoint b{1.0, 0.0};
    const struct
    {
        QVPlanePoint p;
        QVPlanePoint q;
        bool same;
    } cases[] = {
        {{0.0, 1.0}, {5.0, 2.0}, true},
        {{0.0, 1.0}, {0.0, -1.0}, false},
        {{-3.0, -0.5}, {100.0, -7.0}, true},
        {{3.0, 0.0}, {0.0, -1.0}, true},
        {{3.0, 0.0}, {0.0, 1.0}, true},
        {{0.0, 1.0}, {-2.0, 0.0}, true},
        // Far from the origin and very close to the line: the signs must not be lost.
        {{1e8, 1e-200}, {-1e8, -1e-200}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QVSameSideOfLine(c.p, a, b, c.q), c.same) << c.p.x << "," << c.p.y << " / " << c.q.x << "," << c.q.y;
    }
}
