/*
 * Checks scalar helpers and easing curves against values worked out by hand, mostly through small
 * case tables. The emphasis is on the edges: halves when rounding, negative steps, ranges whose
 * ends coincide, impossible triangles, hues past a full turn, and curve input outside 0 to 1.
 * Several helpers have float, double or vector forms that disagree on such input, and the tests
 * fix those differences.
 */
#include "runtime/math/QVEasing.h"
#include "runtime/math/QVScalarMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(QVScalarMath, RoundToStepHalvesAwayFromZeroWithAbsoluteStep)
{
    struct Case
    {
        double x, step, expected;
    };
    // The quotient is rounded with halves going away from zero, then multiplied back: 3 / 2 is
    // 1.5, so 3 becomes 4 and -3 becomes -4. A step of -2 counts as 2, so 5 becomes 6.
    const Case cases[] = {
        {3.0, 2.0, 4.0}, {-3.0, 2.0, -4.0}, {2.9, 2.0, 2.0}, {5.0, -2.0, 6.0}, {0.0, 5.0, 0.0}, {-0.4, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVRoundToStep(c.x, c.step), c.expected) << c.x << " step " << c.step;
        EXPECT_EQ(QVRoundToStep(static_cast<float>(c.x), static_cast<float>(c.step)), static_cast<float>(c.expected));
    }
}

TEST(QVScalarMath, InverseLerpAndRemapClamped)
{
    EXPECT_EQ(QVInverseLerpClamped(5.0f, 0.0f, 10.0f), 0.5f);
    EXPECT_EQ(QVInverseLerpClamped(-5.0f, 0.0f, 10.0f), 0.0f);
    // A descending range works too: (50 - 10) / (0 - 10) is -4, which clamps to 0.
    EXPECT_EQ(QVInverseLerpClamped(50.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(QVInverseLerpClamped(7.0f, 3.0f, 3.0f), 0.0f) << "equal ends above 0 give 0";
    EXPECT_EQ(QVInverseLerpClamped(7.0f, -3.0f, -3.0f), 1.0f) << "equal ends at or below 0 give 1";

    EXPECT_EQ(QVRemapClamped(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_EQ(QVRemapClamped(15.0f, 0.0f, 10.0f, 100.0f, 200.0f), 200.0f);
    EXPECT_EQ(QVRemapClamped(-15.0f, 0.0f, 10.0f, 100.0f, 200.0f), 100.0f);
    EXPECT_EQ(QVRemapClamped(1.0f, 3.0f, 3.0f, 100.0f, 200.0f), 100.0f) << "float: c when a > x";
    EXPECT_EQ(QVRemapClamped(5.0f, 3.0f, 3.0f, 100.0f, 200.0f), 200.0f);
    // With coinciding input ends the overloads differ, so changing an argument from float to
    // double can turn 100 into 200.
    EXPECT_EQ(QVRemapClamped(1.0, 3.0, 3.0, 100.0, 200.0), 200.0) << "double: always d";
    EXPECT_EQ(QVRemapClamped(5.0, 0.0, 10.0, 100.0, 200.0), 150.0);

    const QVVector from(0.0f, 0.0f, 0.0f), to(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(QVRemapVectorClamped(0.5f, 0.0f, 1.0f, from, to), QVVector(5.0f, 10.0f, 15.0f));
    EXPECT_EQ(QVRemapVectorClamped(9.0f, 0.0f, 1.0f, from, to), to);
    // The vector form follows the double rule here: with equal ends it gives the last vector even
    // though -1 lies below 2.
    EXPECT_EQ(QVRemapVectorClamped(-1.0f, 2.0f, 2.0f, from, to), to);
}

TEST(QVScalarMath, MoveTowards)
{
    EXPECT_EQ(QVMoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(QVMoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // Only the size of the step counts; the direction comes from the target. Steps that would
    // overshoot stop exactly on it.
    EXPECT_EQ(QVMoveTowards(10.0f, 0.0f, -3.0f), 7.0f);
    EXPECT_EQ(QVMoveTowards(4.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(QVMoveTowards(-4.0f, -10.0f, 100.0f), -10.0f);
}

// Returns the angle opposite the first side by the law of cosines: for 3, 4, 5 that is (16 + 25 -
// 9) / 40 = 0.8. Sides that cannot form a triangle push the cosine out of range, for instance to
// 2.6 for 0, 1, 5, and it is clamped rather than passed on to give NaN.
TEST(QVScalarMath, TriangleAngle)
{
    EXPECT_FLOAT_EQ(QVTriangleAngle(3.0f, 4.0f, 5.0f), std::acos(0.8f));
    EXPECT_FLOAT_EQ(QVTriangleAngle(5.0f, 3.0f, 4.0f), 3.1415927f / 2.0f);
    EXPECT_EQ(QVTriangleAngle(0.0f, 1.0f, 5.0f), 0.0f) << "cosine above 1";
    EXPECT_EQ(QVTriangleAngle(10.0f, 1.0f, 2.0f), 3.1415927f) << "cosine below -1";
}

TEST(QVScalarMath, HSVToRGB)
{
    struct Case
    {
        float h, s, v;
        QVVector rgb;
    };
    // Hue is in degrees and wraps, so 390 equals 30. The rows from 30 to 330 in steps of 60 visit
    // each of the six sectors. At zero saturation the hue drops out, and at 0.5 with value 0.8 the
    // lowest channel is 0.8 x (1 - 0.5) = 0.4.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, QVVector(1.0f, 0.0f, 0.0f)},
        {120.0f, 1.0f, 1.0f, QVVector(0.0f, 1.0f, 0.0f)},
        {240.0f, 1.0f, 1.0f, QVVector(0.0f, 0.0f, 1.0f)},
        {30.0f, 1.0f, 1.0f, QVVector(1.0f, 0.5f, 0.0f)},
        {390.0f, 1.0f, 1.0f, QVVector(1.0f, 0.5f, 0.0f)},
        {90.0f, 1.0f, 1.0f, QVVector(0.5f, 1.0f, 0.0f)},
        {150.0f, 1.0f, 1.0f, QVVector(0.0f, 1.0f, 0.5f)},
        {210.0f, 1.0f, 1.0f, QVVector(0.0f, 0.5f, 1.0f)},
        {270.0f, 1.0f, 1.0f, QVVector(0.5f, 0.0f, 1.0f)},
        {330.0f, 1.0f, 1.0f, QVVector(1.0f, 0.0f, 0.5f)},
        {200.0f, 0.0f, 0.25f, QVVector(0.25f, 0.25f, 0.25f)},
        {60.0f, 0.5f, 0.8f, QVVector(0.8f, 0.8f, 0.4f)},
    };
    for (const Case& c : cases)
    {
        const QVVector rgb = QVHSVToRGB(c.h, c.s, c.v);
        EXPECT_NEAR(rgb.x, c.rgb.x, 1e-6f) << "hue " << c.h;
        EXPECT_NEAR(rgb.y, c.rgb.y, 1e-6f) << "hue " << c.h;
        EXPECT_NEAR(rgb.z, c.rgb.z, 1e-6f) << "hue " << c.h;
    }
}

TEST(QVEasing, EndPointsMidPointsAndClamping)
{
    struct Curve
    {
        const char* name;
        float (*curve)(float);
        float atHalf;
    };
    // The midpoints of an In curve and its Out partner add up to 1, and the InOut curves pass
    // through 0.5.
    const Curve curves[] = {
        {"SinIn", QVEaseSinIn, 1.0f - std::sqrt(0.5f)},
        {"SinOut", QVEaseSinOut, std::sqrt(0.5f)},
        {"CosineEase", QVCosineEase, 0.5f},
        {"QuadIn", QVEaseQuadIn, 0.25f},
        {"QuadOut", QVEaseQuadOut, 0.75f},
        {"QuadInOut", QVEaseQuadInOut, 0.5f},
        {"CubicIn", QVEaseCubicIn, 0.125f},
        {"CubicOut", QVEaseCubicOut, 0.875f},
        {"CubicInOut", QVEaseCubicInOut, 0.5f},
        {"QuartIn", QVEaseQuartIn, 0.0625f},
        {"QuartOut", QVEaseQuartOut, 0.9375f},
        {"QuartInOut", QVEaseQuartInOut, 0.5f},
        {"ExpoIn", QVEaseExpoIn, 0.03125f},
        {"ExpoOut", QVEaseExpoOut, 0.96875f},
        {"ExpoInOut", QVEaseExpoInOut, 0.5f},
    };
    for (const Curve& c : curves)
    {
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.curve(0.5f), c.atHalf, 1e-6f) << c.name;
    }
    // The bare exponential 2^(10(t - 1)) is 1/1024 at 0, close enough for the loose check above,
    // so the exact end values are tested separately.
    EXPECT_EQ(QVEaseExpoIn(0.0f), 0.0f);
    EXPECT_EQ(QVEaseExpoOut(1.0f), 1.0f);
    EXPECT_EQ(QVEaseExpoInOut(0.0f), 0.0f);

    // Only the sine curves clamp.
    EXPECT_EQ(QVEaseSinIn(-1.0f), QVEaseSinIn(0.0f));
    EXPECT_EQ(QVEaseSinOut(2.0f), QVEaseSinOut(1.0f));
    EXPECT_EQ(QVCosineEase(2.0f), QVCosineEase(1.0f));
    EXPECT_EQ(QVEaseQuadInOut(2.0f), -1.0f); // w = 3: 0.5 x (-3 x 1) + 0.5
    EXPECT_EQ(QVEaseQuadIn(-1.0f), 1.0f);
    EXPECT_EQ(QVEaseCubicIn(2.0f), 8.0f);
    // The second halves follow their own formulas.
    EXPECT_FLOAT_EQ(QVEaseQuartInOut(0.75f), 0.96875f);
    EXPECT_FLOAT_EQ(QVEaseCubicInOut(0.75f), 0.9375f);
}
