// The input events a menu gets from the cursor and the activate action, through the real input
// object: enter, move, leave, click start, move, complete and cancel, off-clicks, context and
// scroll, a menu that captures input, a click held from before a menu opened.
#include "QVMenuSystemTestFixture.h"

#include "platform/window/QVOSWindowMessages.h"

namespace
{
using Names = std::vector<std::string>;

// Two buttons side by side near the lower left of a 400 x 300 menu.
constexpr const char* kButton = "Touchable = true, Size = QVVector(100, 40, 0), ParentAnchor = 'LOWER_LEFT', "
                                "OriginAnchor = 'LOWER_LEFT', ";
} // namespace

class QVMenuSystemInputTest : public QVMenuSystemTest
{
protected:
    void OpenMenuWithButtons(const char* inMenuFields = "")
    {
        DefineMenu("Menu", (std::string("SIZE = QVVector(400, 300, 0), ") + inMenuFields).c_str());
        mMenu = Open("Menu");
        mOk = AddTile(*mMenu, (std::string(kButton) + "Name = 'Ok', Position = QVVector(20, 20, 0)").c_str());
        mNo = AddTile(*mMenu, (std::string(kButton) + "Name = 'No', Position = QVVector(200, 20, 0)").c_str());
        // The cursor starts away from every menu.
        MouseTo(QVVector(1000.0f, 100.0f, 0.0f));
        Frame();
        TakeEvents();
    }

    QVTile* mMenu = nullptr;
    QVTile* mOk = nullptr;
    QVTile* mNo = nullptr;
};

// The cursor over a button enters it, moving on it moves, a click starts on the press and
// completes on the release, leaving it leaves; every event is the menu's with its target.
TEST_F(QVMenuSystemInputTest, EnterMoveClickAndLeave)
{
    OpenMenuWithButtons();
    const QVVector ok = mOk->GetWorldCenter();
    struct Step
    {
        const char* mName;
        QVVector mMouse;
        int mButton; // 1 down, -1 up, 0 nothing
        Names mEvents;
    };
    const Step steps[] = {
        {"enter", ok, 0, {"INPUT_ENTER:Ok", "INPUT_SCROLL:Ok"}},
        {"still", ok, 0, {"INPUT_SCROLL:Ok"}},
        {"move", ok + QVVector(5.0f, 0.0f, 0.0f), 0, {"INPUT_MOVE:Ok", "INPUT_SCROLL:Ok"}},
        {"press", ok + QVVector(5.0f, 0.0f, 0.0f), 1, {"INPUT_CLICK_START:Ok", "INPUT_SCROLL:Ok"}},
        {"drag on it", ok, 0, {"INPUT_CLICK_MOVE:Ok", "INPUT_SCROLL:Ok"}},
        {"release", ok, -1, {"INPUT_CLICK_COMPLETE:Ok", "INPUT_SCROLL:Ok"}},
        {"leave", QVVector(1000.0f, 100.0f, 0.0f), 0, {"INPUT_MOVE:Ok", "INPUT_LEAVE:Ok"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mName);
        MouseTo(step.mMouse);
        if (step.mButton != 0)
            Button(true, step.mButton > 0);
        Frame();
        // Scrolls come every frame while there is an input menu: only the first is kept here.
        Names events = TakeEvents();
        EXPECT_EQ(events, step.mEvents);
    }
    EXPECT_EQ(mMenus->GetInputTarget(), nullptr);
}

// Moving off a button with the button held cancels the click and enters the new tile; the
// release then completes nothing. A button that blocks click cancel stays the target and gets
// the completion.
TEST_F(QVMenuSystemInputTest, MovingOffCancelsTheClickUnlessTheTileBlocksIt)
{
    OpenMenuWithButtons();
    for (const bool block : {false, true})
    {
        SCOPED_TRACE(block ? "blocked" : "cancelled");
        mOk->SetBlockClickCancel(block);
        MouseTo(*mOk);
        Frame();
        Button(true, true);
        Frame();
        TakeEvents();
        MouseTo(*mNo);
        Frame();
        Button(true, false);
        Frame();
        if (block)
            EXPECT_EQ(TakeEvents(),
                      Names({"INPUT_CLICK_MOVE:Ok", "INPUT_SCROLL:Ok", "INPUT_CLICK_COMPLETE:Ok", "INPUT_SCROLL:Ok"}));
        else
            EXPECT_EQ(TakeEvents(), Names({"INPUT_CLICK_MOVE:Ok", "INPUT_CLICK_CANCEL:Ok", "INPUT_ENTER:No",
                                           "INPUT_SCROLL:No", "INPUT_SCROLL:No"}));
        MouseTo(QVVector(1000.0f, 100.0f, 0.0f));
        Frame();
        TakeEvents();
    }
}

// A press on empty space starts a click with no target: every menu above the input menu (all of
// them, as there is none) is told of the off-click, and the release sends nothing.
TEST_F(QVMenuSystemInputTest, APressOnEmptySpaceIsAnOffClickForEveryMenu)
{
    OpenMenuWithButtons();
    DefineMenu("Tip", "SIZE = QVVector(50, 50, 0)");
    Open("Tip");
    MouseTo(QVVector(1000.0f, 100.0f, 0.0f));
    Frame();
    TakeEvents();
    Button(true, true);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"OffClick:Menu", "OffClick:Tip"}));
    Button(true, false);
    Frame();
    EXPECT_EQ(TakeEvents(), Names{});

    // A press on the lower menu's button tells only the menus above it.
    MouseTo(*mOk);
    Frame();
    Button(true, true);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_ENTER:Ok", "INPUT_SCROLL:Ok", "INPUT_CLICK_START:Ok", "OffClick:Tip",
                                   "INPUT_SCROLL:Ok"}));
}

// The context button tells the menus above of an off-click, then sends the context event; the
// wheel's notches arrive as the scroll event's vector.
TEST_F(QVMenuSystemInputTest, ContextAndScrollGoToTheTarget)
{
    OpenMenuWithButtons();
    Run("function Menu:InputEvent(name, target, pos) "
        "  Record(name .. ':' .. (target and target.Name or '-') .. (name == 'INPUT_SCROLL' and (':' .. pos.y) or '')) end");
    MouseTo(*mOk);
    Frame();
    TakeEvents();
    Button(false, true);
    QVOSRawInput wheel;
    wheel.type = QVOSRawInputType::QV_RAW_MOUSE;
    wheel.buttonFlags = QV_RI_MOUSE_WHEEL;
    wheel.wheelData = -240;
    mPending.push_back(wheel);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_CONTEXT:Ok", "INPUT_SCROLL:Ok:-2"}));
}

// A menu that captures input hides the menus below from the cursor even where it has no tile.
TEST_F(QVMenuSystemInputTest, ACapturingMenuHidesTheMenusBelow)
{
    OpenMenuWithButtons();
    DefineMenu("Modal", "SIZE = QVVector(10, 10, 0), CapturesInput = true");
    Open("Modal");
    MouseTo(*mOk);
    Frame();
    EXPECT_EQ(TakeEvents(), Names{});
    EXPECT_TRUE(mMenus->GetTileAtPos(mOk->GetWorldCenter(), true).IsEmpty());
}

// With CancelClickOnOpen the press that opened the menu, still held, does not click in it: the
// button must be released and pressed again.
TEST_F(QVMenuSystemInputTest, AClickHeldFromBeforeTheMenuOpenedDoesNotClick)
{
    MouseTo(QVVector(30.0f, 440.0f, 0.0f));
    Button(true, true);
    Frame();
    OpenMenuWithButtons("CancelClickOnOpen = true");
    // OpenMenuWithButtons moved the cursor away: back over Ok, the button still held.
    MouseTo(*mOk);
    Frame();
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_ENTER:Ok", "INPUT_SCROLL:Ok", "INPUT_SCROLL:Ok"}));
    Button(true, false);
    Frame();
    Button(true, true);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_SCROLL:Ok", "INPUT_CLICK_START:Ok", "INPUT_SCROLL:Ok"}));
}

// A tile with an "OnHover" callback hears every movement over it, touchable or not, and its
// "OnHoverExit" once the cursor leaves it; a cursor that stays still says nothing.
TEST_F(QVMenuSystemInputTest, HoverFollowsTheCursorOverTilesThatAskForIt)
{
    OpenMenuWithButtons();
    QVTile* tip = AddTile(*mMenu, "Name = 'Tip', Size = QVVector(60, 60, 0), Position = QVVector(20, 200, 0), "
                                  "ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', "
                                  "OnHover = function(self) Record('Hover') end, "
                                  "OnHoverExit = function(self) Record('HoverExit') end");
    MouseTo(*tip);
    Frame();
    Frame();
    MouseTo(tip->GetWorldCenter() + QVVector(3.0f, 0.0f, 0.0f));
    Frame();
    MouseTo(QVVector(1000.0f, 100.0f, 0.0f));
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"Hover", "Hover", "HoverExit"}));
    EXPECT_EQ(mMenus->GetHoverTarget(), nullptr);
}
