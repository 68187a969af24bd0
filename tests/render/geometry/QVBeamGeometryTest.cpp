// The beam's wave of control points, its pulse table and what a value animation does to it:
// point counts and heights after an update, travel with the beam speed, pulses and their
// clearing, and the ends that are kept filled.

#include "content/records/QVDataValuesAnim.h"
#include "render/animation/QVTileState.h"
#include "render/geometry/QVBeamGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kLow = 0.15f;
constexpr float kHigh = 1.0f;

std::vector<float> Positions(const QVBeamGeometry& inBeam)
{
    std::vector<float> positions;
    for (const QVBeamControlPoint& point : inBeam.GetControlPoints())
        positions.push_back(point.mPosition);
    return positions;
}

// Plays the animation on the beam for one step of inDelta from time 0.
void Play(QVBeamGeometry& ioBeam, const QVDataValuesAnim& inAnimation, float inDelta)
{
    QVTileState state;
    state.Set(QVID(1), inAnimation);
    state.Advance(inDelta, &ioBeam);
}

TEST(QVBeamGeometry, TheConstantsStartWithTheirGpuDefaults)
{
    QVBeamGeometry beam;
    const QVBeamConstants& c = beam.GetConstants();
    EXPECT_EQ(c.mTextureScaleX, 1.0f);
    EXPECT_EQ(c.mPulseLowEdgeMin, 0.4f);
    EXPECT_EQ(c.mPulseHighEdgeMax, 1.1f);
    EXPECT_EQ(c.mBeamAlpha, 1.0f);
    EXPECT_EQ(c.mColor1.x, 1.0f);
    EXPECT_EQ(c.mEmitColor1.x, 0.0f);
    EXPECT_EQ(c.mEmitColor1.w, 1.0f);
    EXPECT_EQ(c.mPulseTable[999].mPosition, 0.0f);
    EXPECT_TRUE(beam.GetControlPoints().IsEmpty());
    EXPECT_TRUE(beam.IsBeamGeometry());
    EXPECT_EQ(beam.AsBeamGeometry(), &beam);
}

// The first update of a beam of a length fills the wave from before 0 to its end, low and
// high points alternating; the table samples it every 0.5.
TEST(QVBeamGeometry, TheFirstUpdateFillsTheWaveOverTheLength)
{
    struct Case
    {
        float mLength;
        int32_t mPoints;
        float mLast;
        int32_t mFilledEntries; // entries on the wave; the rest are (0.5 i, 0, 0)
    };
    const Case cases[] = {
        {10.0f, 42, 10.0f, 20},
        {0.0f, 2, 0.0f, 0},
        {1.1f, 7, 1.25f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLength);
        QVBeamGeometry beam;
        beam.SetLengthAndMovement(c.mLength, 0.0f);
        beam.UpdateBeam(0.1f);
        const QVArray<QVBeamControlPoint>& points = beam.GetControlPoints();
        ASSERT_EQ(points.GetCount(), c.mPoints);
        EXPECT_EQ(points[0].mPosition, -0.25f);
        EXPECT_EQ(points[0].mHeight, kHigh);
        EXPECT_FLOAT_EQ(points[points.GetCount() - 1].mPosition, c.mLast);
        for (int32_t i = 1; i < points.GetCount(); ++i)
        {
            EXPECT_FLOAT_EQ(points[i].mPosition, 0.25f * static_cast<float>(i - 1));
            EXPECT_EQ(points[i].mHeight, i % 2 == 1 ? kLow : kHigh) << i;
            EXPECT_EQ(points[i].mRadius, 0.035f);
        }
        EXPECT_EQ(beam.GetConstants().mBeamLength, c.mLength);
        const QVBeamControlPoint* table = beam.GetConstants().mPulseTable;
        for (int32_t i = 0; i < QVBeamConstants::QV_PULSE_TABLE_SIZE; ++i)
        {
            EXPECT_FLOAT_EQ(table[i].mPosition, 0.5f * static_cast<float>(i)) << i;
            const bool filled = i < c.mFilledEntries;
            EXPECT_EQ(table[i].mHeight, filled ? kLow : 0.0f) << i;
            EXPECT_EQ(table[i].mRadius, filled ? 0.035f : 0.0f) << i;
        }
    }
}

// Between two points the table eases with a cosine: halfway from a low to a high point it holds
// the middle height.
TEST(QVBeamGeometry, TheTableEasesBetweenPoints)
{
    QVDataValuesAnim wide;
    wide.GetTrack(QVEnum("WavePulseLength")).mKeys.Add({0.0f, 1.0f});
    QVBeamGeometry beam;
    Play(beam, wide, 0.0f);
    beam.SetLengthAndMovement(4.0f, 0.0f);
    beam.UpdateBeam(0.1f);
    // Points at -1 (high), 0 (low), 1 (high), ...: entry 1 (x = 0.5) is halfway up.
    const QVBeamControlPoint& half = beam.GetConstants().mPulseTable[1];
    EXPECT_FLOAT_EQ(half.mPosition, 0.5f);
    EXPECT_NEAR(half.mHeight, (kLow + kHigh) / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(beam.GetConstants().mPulseTable[2].mHeight, kHigh);
}

// The wave travels at the beam speed; the texture scrolls with it, twice as fast with animated
// movement, and the movement sent by the gameplay side adds its difference once.
TEST(QVBeamGeometry, TheWaveTravelsAtTheBeamSpeed)
{
    struct Case
    {
        const char* mName;
        bool mAnimateMovement;
        float mMovement; // sent before the second frame
        float mScrollPerFrame;
        float mSecondFrameExtra;
    };
    const Case cases[] = {
        {"speed only", false, 0.0f, 1.0f, 0.0f},
        {"animated movement", true, 0.0f, 2.0f, 0.0f},
        {"with movement", false, 0.5f, 1.0f, 0.0f},
        {"animated with movement", true, 0.5f, 2.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVDataValuesAnim animation;
        animation.GetTrack(QVEnum("BeamSpeed")).mKeys.Add({0.0f, 2.0f});
        animation.GetTrack(QVEnum("AnimateMovement")).mKeys.Add({0.0f, c.mAnimateMovement ? 1.0f : 0.0f});
        QVBeamGeometry beam;
        Play(beam, animation, 0.0f);
        EXPECT_EQ(beam.IsAnimatingMovement(), c.mAnimateMovement);
        beam.SetLengthAndMovement(10.0f, 0.0f);
        beam.UpdateBeam(0.5f);
        const float firstScroll = beam.GetConstants().mTextureScroll;
        EXPECT_FLOAT_EQ(firstScroll, c.mScrollPerFrame);
        const std::vector<float> before = Positions(beam);

        beam.SetLengthAndMovement(10.0f, c.mMovement);
        beam.UpdateBeam(0.5f);
        EXPECT_FLOAT_EQ(beam.GetConstants().mTextureScroll - firstScroll, c.mScrollPerFrame + c.mSecondFrameExtra);
        // Every point that stayed moved on by one metre plus the movement sent.
        const std::vector<float> after = Positions(beam);
        ASSERT_GE(after.size(), 2u);
        EXPECT_LT(after.front(), 0.0f);
        EXPECT_GE(after.back(), 10.0f);
        const float step = 1.0f + c.mMovement;
        int32_t moved = 0;
        for (float position : before)
            for (float now : after)
                moved += std::fabs(now - (position + step)) < 1e-4f ? 1 : 0;
        EXPECT_GE(moved, 30);
        EXPECT_EQ(beam.GetMovementDelta(), 0.0f) << "the delta is spent by the frame";
    }
}

// A beam pulled back (negative movement) is refilled at its far end.
TEST(QVBeamGeometry, APulledBackBeamIsRefilledAtTheFarEnd)
{
    QVBeamGeometry beam;
    beam.SetLengthAndMovement(5.0f, 0.0f);
    beam.UpdateBeam(0.1f);
    beam.SetLengthAndMovement(5.0f, -2.0f);
    beam.UpdateBeam(0.1f);
    const std::vector<float> positions = Positions(beam);
    EXPECT_GT(positions.back(), 5.0f);
    EXPECT_LE(positions[positions.size() - 2], 5.0f) << "one point stays beyond the end";
    EXPECT_LT(positions.front(), 0.0f);
    EXPECT_GE(positions[1], 0.0f) << "one point stays before the start";
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i] - positions[i - 1], 0.25f, 1e-4f) << i;
}

// Two movement messages in one frame: only the second difference counts.
TEST(QVBeamGeometry, TheMovementDeltaIsTheLastDifference)
{
    QVBeamGeometry beam;
    beam.SetLengthAndMovement(4.0f, 1.0f);
    beam.SetLengthAndMovement(4.0f, 1.5f);
    EXPECT_FLOAT_EQ(beam.GetMovementDelta(), 0.5f);
    EXPECT_EQ(beam.GetLength(), 4.0f);
}

// Events of the animation: a pulse goes in before the first point; clearing flattens pulses and
// leaves the wave; clearing the extra beam trims the ends.
TEST(QVBeamGeometry, EventsFireClearAndTrimPulses)
{
    QVDataValuesAnim pulse;
    pulse.AddEvent(0.0f, QVEnum("Pulse"));
    QVBeamGeometry empty;
    Play(empty, pulse, 0.1f);
    ASSERT_EQ(empty.GetControlPoints().GetCount(), 2);
    EXPECT_EQ(empty.GetControlPoints()[0].mPosition, -3.0f);
    EXPECT_EQ(empty.GetControlPoints()[0].mHeight, kHigh);
    EXPECT_EQ(empty.GetControlPoints()[1].mPosition, -1.0f);
    EXPECT_EQ(empty.GetControlPoints()[1].mRadius, 0.2f);
    EXPECT_EQ(empty.GetControlPoints()[1].mHeight, 1.0f);

    QVBeamGeometry beam;
    beam.SetLengthAndMovement(3.0f, 0.0f);
    beam.UpdateBeam(0.1f);
    const int32_t wavePoints = beam.GetControlPoints().GetCount();
    Play(beam, pulse, 0.1f);
    ASSERT_EQ(beam.GetControlPoints().GetCount(), wavePoints + 2);
    EXPECT_FLOAT_EQ(beam.GetControlPoints()[1].mPosition, -1.25f);

    QVDataValuesAnim clear;
    clear.AddEvent(0.0f, QVEnum("ClearPulse"));
    Play(beam, clear, 0.1f);
    int32_t flattened = 0;
    for (const QVBeamControlPoint& point : beam.GetControlPoints())
    {
        EXPECT_LE(point.mRadius, 0.035f);
        flattened += point.mHeight == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(flattened, 1) << "only the pulse point";

    QVDataValuesAnim trim;
    trim.AddEvent(0.0f, QVEnum("ClearExtraBeam"));
    Play(beam, trim, 0.1f);
    EXPECT_EQ(beam.GetControlPoints().GetCount(), wavePoints) << "the points before the first one past 0 go";
    EXPECT_LT(beam.GetControlPoints()[0].mPosition, 0.0f);
    EXPECT_GE(beam.GetControlPoints()[1].mPosition, 0.0f);
}

// The animation's values and colours reach the constants (colour alpha stays 1); tracks the
// animation lacks keep their values.
TEST(QVBeamGeometry, AnimatedValuesReachTheConstants)
{
    QVDataValuesAnim animation;
    animation.GetTrack(QVEnum("BeamAlpha")).mKeys.Add({0.0f, 0.0f});
    animation.GetTrack(QVEnum("BeamAlpha")).mKeys.Add({1.0f, 1.0f});
    animation.GetTrack(QVEnum("PulseHighEdgeMin")).mKeys.Add({0.0f, 0.7f});
    animation.GetTrack(QVEnum("TextureScaleY")).mKeys.Add({0.0f, 3.0f});
    animation.GetVectorTrack(QVEnum("BeamColor1")).mKeys.Add({0.0f, 1.0f, 0.1f, 0.05f});
    animation.GetVectorTrack(QVEnum("BeamEmitColor2")).mKeys.Add({0.0f, 0.5f, 0.25f, 0.0f});
    QVBeamGeometry beam;
    Play(beam, animation, 0.25f);
    const QVBeamConstants& c = beam.GetConstants();
    EXPECT_FLOAT_EQ(c.mBeamAlpha, 0.25f) << "sampled at the state's time";
    EXPECT_FLOAT_EQ(c.mPulseHighEdgeMin, 0.7f);
    EXPECT_FLOAT_EQ(c.mTextureScaleY, 3.0f);
    EXPECT_FLOAT_EQ(c.mColor1.y, 0.1f);
    EXPECT_EQ(c.mColor1.w, 1.0f);
    EXPECT_FLOAT_EQ(c.mEmitColor2.x, 0.5f);
    EXPECT_EQ(c.mEmitColor2.w, 1.0f);
    EXPECT_EQ(c.mColor2.x, 1.0f) << "no track: unchanged";
    EXPECT_EQ(c.mPulseLowEdgeMin, 0.4f);
}

// A clone is a new beam of its own defaults sharing the geometry part (material and mesh).
TEST(QVBeamGeometry, ACloneIsAFreshBeam)
{
    QVBeamGeometry beam;
    QVSmartReference<QVMaterial> material(new QVMaterial());
    beam.SetMaterial(material.Get());
    beam.SetLengthAndMovement(3.0f, 0.0f);
    beam.UpdateBeam(0.1f);
    const QVSmartReference<QVObject> clone = beam.Clone();
    QVBeamGeometry* copy = clone->AsBeamGeometry();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetControlPoints().IsEmpty());
    EXPECT_EQ(copy->GetLength(), 0.0f);
    EXPECT_EQ(copy->GetMaterial(), material.Get());
}

// Faults mended: a length far beyond the table's reach (the laser's "no hit yet" length is
// FLT_MAX) or a wave length of 0 from an animation would add points without end; the wave stops
// at the table's reach and a zero wave adds no more than one point.
TEST(QVBeamGeometry, UnboundedLengthsAndZeroWavesEnd)
{
    struct Case
    {
        const char* mName;
        float mLength;
        float mWaveLength;
    };
    const Case cases[] = {
        {"FLT_MAX length", FLT_MAX, 0.25f},
        {"huge length", 1.0e9f, 0.25f},
        {"infinite length", std::numeric_limits<float>::infinity(), 0.25f},
        {"NaN length", std::numeric_limits<float>::quiet_NaN(), 0.25f},
        {"zero wave", 10.0f, 0.0f},
        {"negative wave", 10.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVDataValuesAnim animation;
        animation.GetTrack(QVEnum("WavePulseLength")).mKeys.Add({0.0f, c.mWaveLength});
        QVBeamGeometry beam;
        Play(beam, animation, 0.0f);
        beam.SetLengthAndMovement(c.mLength, 0.0f);
        beam.UpdateBeam(0.1f);
        beam.SetLengthAndMovement(c.mLength, -3.0f);
        beam.UpdateBeam(0.1f);
        EXPECT_LE(beam.GetControlPoints().GetCount(), 2010);
        EXPECT_GE(beam.GetControlPoints().GetCount(), 1);
    }
    QVBeamGeometry far;
    far.SetLengthAndMovement(FLT_MAX, 0.0f);
    far.UpdateBeam(0.1f);
    EXPECT_EQ(far.GetConstants().mPulseTable[999].mHeight, kLow) << "the whole table lies on the wave";
}

TEST(QVBeamGeometry, TheTubeIsTheSharedCylinder)
{
    QVGeometry tube;
    QVBeamGeometry::MakeTubeMesh(tube);
    EXPECT_EQ(tube.GetVertices()->GetCount(), 7 * 101);
    EXPECT_EQ(tube.GetIndices()->GetCount(), 6 * 6 * 100);
    float top = 0.0f;
    for (const QVVertex& vertex : *tube.GetVertices())
        top = std::max(top, vertex.mPosition.y);
    EXPECT_FLOAT_EQ(top, 50.0f);
}
} // namespace
