// The profiler's figures against known frame times: the frame-time history with its latest and
// mean values, the context histories' means and worst frames, the generation row that moves only
// with new generation frames, the timing bars' widths and shares, the sections' names.

#include "debugui/QVDebugFrameTimesWindow.h"
#include "debugui/QVProfileSections.h"
#include "debugui/QVTimingBar.h"

#include <gtest/gtest.h>

namespace
{
QVTimingHistory::Table MakeTable(float inTotal, std::initializer_list<std::pair<int32_t, float>> inSections = {})
{
    QVTimingHistory::Table table{};
    for (const auto& [section, time] : inSections)
        table[static_cast<size_t>(section)] = time;
    table[QV_PROFILE_TOTAL] = inTotal;
    return table;
}

QVFrameTimesInput Frame(float inSeconds, float inGameplayTotal, int32_t inGenerationFrame = 0)
{
    QVFrameTimesInput input;
    input.mFrameSeconds = inSeconds;
    input.mGameplay = MakeTable(inGameplayTotal, {{5, inGameplayTotal}});
    input.mRender = MakeTable(2.0f * inGameplayTotal);
    input.mGPU = MakeTable(1.0f);
    input.mGeneration = MakeTable(static_cast<float>(inGenerationFrame));
    input.mGenerationFrame = inGenerationFrame;
    input.mDisplayWidth = 1280.0f;
    return input;
}
} // namespace

// 400 frames of 10 ms then 100 of 20 ms: the plot ends in the 20 ms frames, the latest is 20 and
// the mean (300 x 10 + 100 x 20) / 400 = 12.5; the gameplay history's mean of its totals the same,
// its worst frame one of 20 ms.
TEST(QVDebugFrameTimesWindowTest, KnownFrameTimesGiveTheirLatestMeanAndWorst)
{
    QVDebugFrameTimesWindow window;
    EXPECT_FLOAT_EQ(window.GetMean(), 16.666f) << "the history starts at 60 frames a second";
    for (int i = 0; i < 400; ++i)
        window.Update(Frame(0.010f, 10.0f));
    for (int i = 0; i < 100; ++i)
        window.Update(Frame(0.020f, 20.0f));
    EXPECT_FLOAT_EQ(window.GetLatest(), 20.0f);
    EXPECT_NEAR(window.GetMean(), 12.5f, 1e-3f);
    EXPECT_FLOAT_EQ(window.GetFrameTimes()[299], 10.0f);
    EXPECT_FLOAT_EQ(window.GetFrameTimes()[300], 20.0f);
    EXPECT_NEAR(window.GetGameplay().GetMean()[QV_PROFILE_TOTAL], 12.5f, 1e-3f);
    EXPECT_NEAR(window.GetGameplay().GetMean()[5], 12.5f, 1e-3f);
    EXPECT_NEAR(window.GetRender().GetMean()[QV_PROFILE_TOTAL], 25.0f, 1e-3f);
    EXPECT_FLOAT_EQ(window.GetGameplay().GetWorst()[QV_PROFILE_TOTAL], 20.0f);
    EXPECT_FLOAT_EQ(window.GetGPU().GetMean()[QV_PROFILE_TOTAL], 1.0f);
}

// While the game is paused (frame time 0) nothing moves.
TEST(QVDebugFrameTimesWindowTest, APausedFrameMovesNoHistory)
{
    QVDebugFrameTimesWindow window;
    window.Update(Frame(0.008f, 8.0f, 1));
    const float mean = window.GetMean();
    const float gameplayMean = window.GetGameplay().GetMean()[QV_PROFILE_TOTAL];
    for (int i = 0; i < 10; ++i)
        window.Update(Frame(0.0f, 50.0f, 2 + i));
    EXPECT_FLOAT_EQ(window.GetLatest(), 8.0f);
    EXPECT_FLOAT_EQ(window.GetMean(), mean);
    EXPECT_FLOAT_EQ(window.GetGameplay().GetMean()[QV_PROFILE_TOTAL], gameplayMean);
    EXPECT_FLOAT_EQ(window.GetGeneration().GetTable(39)[QV_PROFILE_TOTAL], 1.0f);
}

// The generation history (40 tables) takes a table only when the generation context published a
// new frame.
TEST(QVDebugFrameTimesWindowTest, TheGenerationRowMovesOnlyWithNewGenerationFrames)
{
    QVDebugFrameTimesWindow window;
    window.Update(Frame(0.016f, 16.0f, 7));
    window.Update(Frame(0.016f, 16.0f, 7));
    window.Update(Frame(0.016f, 16.0f, 7));
    window.Update(Frame(0.016f, 16.0f, 8));
    EXPECT_FLOAT_EQ(window.GetGeneration().GetTable(39)[QV_PROFILE_TOTAL], 8.0f);
    EXPECT_FLOAT_EQ(window.GetGeneration().GetTable(38)[QV_PROFILE_TOTAL], 7.0f);
    EXPECT_FLOAT_EQ(window.GetGeneration().GetTable(37)[QV_PROFILE_TOTAL], 0.0f);
    EXPECT_NEAR(window.GetGeneration().GetMean()[QV_PROFILE_TOTAL], 15.0f / 40.0f, 1e-6f);
}

// The worst frame holds a largest total; among equal largest totals the index kept from the last
// frame wins when it holds one, else the first of them.
TEST(QVDebugFrameTimesWindowTest, TheWorstFrameKeepsItsIndexAmongEqualTotals)
{
    QVTimingHistory history(4);
    history.Push(MakeTable(5.0f));
    EXPECT_EQ(history.GetWorstIndex(), 3);
    history.Push(MakeTable(5.0f));
    EXPECT_EQ(history.GetWorstIndex(), 3) << "the kept index holds a largest total";
    history.Push(MakeTable(9.0f));
    EXPECT_EQ(history.GetWorstIndex(), 3);
    history.Push(MakeTable(1.0f));
    EXPECT_EQ(history.GetWorstIndex(), 2) << "the 9 ms frame moved one place towards the start";
    EXPECT_FLOAT_EQ(history.GetWorst()[QV_PROFILE_TOTAL], 9.0f);
    EXPECT_FLOAT_EQ(history.GetMean()[QV_PROFILE_TOTAL], 20.0f / 4.0f);
}

// A frame of 8 ms draws a bar of 250 px, one of 20 ms 500 px; each section takes its share of the
// total in index order, sections without time leave no segment.
TEST(QVDebugFrameTimesWindowTest, TimingBarsScaleWithTheTotalAndShareIt)
{
    const QVTimingHistory::Table eight = MakeTable(8.0f, {{1, 2.0f}, {17, 6.0f}});
    EXPECT_FLOAT_EQ(QVTimingBar::GetWidth(eight), 250.0f);
    const std::vector<QVTimingSegment> segments = QVTimingBar::GetSegments(eight);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].mSection, 1);
    EXPECT_FLOAT_EQ(segments[0].mStart, 0.0f);
    EXPECT_FLOAT_EQ(segments[0].mWidth, 62.5f);
    EXPECT_EQ(segments[1].mSection, 17);
    EXPECT_FLOAT_EQ(segments[1].mStart, 62.5f);
    EXPECT_FLOAT_EQ(segments[1].mWidth, 187.5f);

    const QVTimingHistory::Table twenty = MakeTable(20.0f, {{45, 5.0f}, {46, 15.0f}});
    EXPECT_FLOAT_EQ(QVTimingBar::GetWidth(twenty), 500.0f);
    EXPECT_FLOAT_EQ(QVTimingBar::GetSegments(twenty)[1].mWidth, 375.0f);
    EXPECT_TRUE(QVTimingBar::GetSegments(MakeTable(0.0f)).empty());
}

TEST(QVDebugFrameTimesWindowTest, SectionsHaveTheirNamesAndHueColours)
{
    EXPECT_STREQ(QVProfileSectionName(0), "BEGIN");
    EXPECT_STREQ(QVProfileSectionName(17), "IMGUI");
    EXPECT_STREQ(QVProfileSectionName(45), "DRAW IMGUI");
    EXPECT_STREQ(QVProfileSectionName(78), "WAIT FOR OTHER THREAD");
    EXPECT_STREQ(QVProfileSectionName(31), "~~~~~~");
    EXPECT_STREQ(QVProfileSectionName(69), "~~~~~~");
    EXPECT_STREQ(QVProfileSectionName(79), "~~~~~~");
    EXPECT_EQ(QVProfileSectionColor(0), 0xFF8080FFu) << "hue 0: red at half saturation";
    EXPECT_EQ(QVProfileSectionColor(10), 0xFFFFFF80u) << "hue 180: cyan";
    EXPECT_EQ(QVProfileSectionColor(20), QVProfileSectionColor(0)) << "hue 360 is red again";
}
