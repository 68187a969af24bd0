// Value animations played on render-side objects: the clock, the events a step passes, the
// values an object sees, finishing with its callback, and the render context's array of states
// that the play messages replace per object.

#include "common/QVTestSupport.h"
#include "content/records/QVDataValuesAnim.h"
#include "render/animation/QVTileState.h"
#include "render/context/QVRenderMessages.h"
#include "render/views/QVViewTestSupport.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what each Animate saw: the time, the "Glow" value and the event names.
class QVAnimatedNode : public QVObject
{
public:
    struct Seen
    {
        float mTime;
        float mGlow;
        std::vector<std::string> mEvents;
    };
    void Animate(QVTileState* inState) override
    {
        Seen seen{inState->GetTime(), inState->GetValue(QVEnum("Glow"), -1.0f), {}};
        for (const QVDataValuesAnim::Event& event : inState->GetEvents())
            seen.mEvents.emplace_back(event.mName.GetString().c_str());
        mSeen.push_back(seen);
    }
    std::vector<Seen> mSeen;
};

// Glow from 0 to 1 over one second, an event "Half" at 0.5.
QVDataValuesAnim GlowAnimation()
{
    QVDataValuesAnim animation;
    animation.GetTrack(QVEnum("Glow")).mKeys.Add({0.0f, 0.0f});
    animation.GetTrack(QVEnum("Glow")).mKeys.Add({1.0f, 1.0f});
    animation.AddEvent(0.5f, QVEnum("Half"));
    return animation;
}

TEST(QVTileState, StepsReportTheEventsTheyPassAndApplyTheValues)
{
    QVTileState state;
    state.Set(QVID(7), GlowAnimation());
    EXPECT_EQ(state.GetTileID(), QVID(7));
    EXPECT_EQ(state.GetLength(), 1.0f);
    QVAnimatedNode node;
    state.Advance(0.0f, &node);
    for (int i = 0; i < 3; ++i)
        state.Advance(0.25f, &node);
    ASSERT_EQ(node.mSeen.size(), 4u);
    EXPECT_EQ(node.mSeen[0].mTime, 0.0f) << "a zero step still applies the values";
    EXPECT_TRUE(node.mSeen[0].mEvents.empty());
    EXPECT_TRUE(node.mSeen[1].mEvents.empty());
    EXPECT_TRUE(node.mSeen[2].mEvents.empty()) << "0.25 to 0.5 does not pass the event at 0.5";
    EXPECT_EQ(node.mSeen[3].mEvents, std::vector<std::string>{"Half"}) << "0.5 to 0.75 does";
    EXPECT_FLOAT_EQ(node.mSeen[3].mGlow, 0.75f);
    EXPECT_FALSE(state.IsFinished());
}

// A step past the length applies the values at the unclamped time, then stops the clock at the
// length; a finished state does nothing more.
TEST(QVTileState, AStepPastTheLengthAppliesOnceAndFinishes)
{
    QVTileState state;
    state.Set(QVID(7), GlowAnimation());
    QVAnimatedNode node;
    state.Advance(1.5f, &node);
    ASSERT_EQ(node.mSeen.size(), 1u);
    EXPECT_EQ(node.mSeen[0].mTime, 1.5f);
    EXPECT_EQ(node.mSeen[0].mEvents, std::vector<std::string>{"Half"});
    EXPECT_TRUE(state.IsFinished());
    EXPECT_EQ(state.GetTime(), 1.0f);
    state.Advance(0.5f, &node);
    EXPECT_EQ(node.mSeen.size(), 1u);

    // Without an object the clock still runs.
    QVTileState alone;
    alone.Set(QVID(8), GlowAnimation());
    alone.Advance(2.0f, nullptr);
    EXPECT_TRUE(alone.IsFinished());
}

// An animation name that is not registered plays an empty animation: the object's defaults
// once, then finished.
TEST(QVTileState, AnUnknownAnimationAppliesOnceAndFinishes)
{
    QVTileState state;
    state.Set(QVID(3), QVEnum("NoSuchAnimationAnywhere"));
    EXPECT_EQ(state.GetLength(), 0.0f);
    QVAnimatedNode node;
    state.Advance(0.016f, &node);
    ASSERT_EQ(node.mSeen.size(), 1u);
    EXPECT_EQ(node.mSeen[0].mGlow, -1.0f) << "no track: the default";
    EXPECT_TRUE(state.IsFinished());
}

// The callback runs once, when the state finishes; nil and non-functions are not called.
TEST(QVTileState, TheCallbackRunsOnceAtTheEnd)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunString("__calls = 0; function __done() __calls = __calls + 1 end; __number = 3"));
    for (const char* name : {"__done", "__number", "__missing"})
    {
        SCOPED_TRACE(name);
        QVTileState state;
        state.Set(QVID(1), GlowAnimation());
        state.SetCallback(script.GetGlobal(name));
        state.Advance(0.6f, nullptr);
        EXPECT_EQ(script.GetGlobal("__calls").AsDouble(-1.0), 0.0) << "not before the end";
        state.Advance(0.6f, nullptr);
        state.Advance(0.6f, nullptr);
        const double expected = std::string(name) == "__done" ? 1.0 : 0.0;
        EXPECT_EQ(script.GetGlobal("__calls").AsDouble(-1.0), expected);
        ASSERT_TRUE(script.RunString("__calls = 0"));
    }
}

// A state is a plain value: a copy has its own arrays.
TEST(QVTileState, ACopyKeepsItsOwnAnimation)
{
    QVTileState state;
    state.Set(QVID(1), GlowAnimation());
    QVTileState copy = state;
    state.Set(QVID(2), QVDataValuesAnim());
    EXPECT_EQ(copy.GetLength(), 1.0f);
    EXPECT_EQ(copy.GetAnimation().GetEventKeys().GetCount(), 1);
    EXPECT_EQ(state.GetLength(), 0.0f);
}

// The play messages: both types replace the object's states, keeping the order of the others;
// removing the states of an object without any changes nothing.
TEST(QVRenderContextTileStates, PlayMessagesReplaceTheObjectsState)
{
    QVViewTestContext render;
    QVReportRecorder reports;
    const QVID scene(1);
    ASSERT_TRUE(render.Handle(QV_MESSAGE_PLAY_ANIMATION, scene, QVID(10), QVEnum("A")));
    ASSERT_TRUE(render.Handle(QV_MESSAGE_PLAY_BEAM_ANIMATION, scene, QVID(11), QVEnum("B")));
    ASSERT_TRUE(render.Handle(QV_MESSAGE_PLAY_ANIMATION, scene, QVID(12), QVEnum("C")));
    ASSERT_TRUE(render.Handle(QV_MESSAGE_PLAY_BEAM_ANIMATION, scene, QVID(10), QVEnum("D")));
    const QVArray<QVTileState>& states = render.Get().GetTileStates();
    ASSERT_EQ(states.GetCount(), 3);
    EXPECT_EQ(states[0].GetTileID(), QVID(11));
    EXPECT_EQ(states[1].GetTileID(), QVID(12));
    EXPECT_EQ(states[2].GetTileID(), QVID(10));

    render.Get().RemoveTileStates(QVID(99));
    EXPECT_EQ(states.GetCount(), 3);
    render.Get().RemoveTileStates(QVID(12));
    ASSERT_EQ(states.GetCount(), 2);
    EXPECT_EQ(states[0].GetTileID(), QVID(11));
    EXPECT_EQ(states[1].GetTileID(), QVID(10));
    EXPECT_EQ(reports.GetCount(), 0u);
}
} // namespace
