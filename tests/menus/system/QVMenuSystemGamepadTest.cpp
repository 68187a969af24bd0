// The gamepad's cursor: the default button on the first gamepad frame, stick steps from tile to
// tile with the tap repeat at three frame times, the activate action of the gamepad mode, and a
// warp back to a saved cursor position. The stick is a virtual game controller read by the real
// input object.
#include "QVMenuSystemTestFixture.h"

#include "common/QVVirtualGamepad.h"
#include "platform/window/QVOSWindowMessages.h"

#include <algorithm>
#include <cmath>

namespace
{
using Names = std::vector<std::string>;
} // namespace

class QVMenuSystemGamepadTest : public QVMenuSystemTest
{
protected:
    void SetUp() override
    {
        QVMenuSystemTest::SetUp();
        if (!mPad.IsPlugged())
            GTEST_SKIP() << "no virtual game controller";
        mInput.DetectGamepads();
    }

    // A full-view menu with a row of inCount buttons, 60 pixels apart; the first is the default.
    void OpenRow(int inCount)
    {
        DefineMenu("Row", "SIZE = QVVector(1280, 720, 0)");
        QVTile* menu = Open("Row");
        for (int i = 0; i < inCount; ++i)
        {
            const std::string fields = "Name = 'B" + std::to_string(i) +
                                       "', Touchable = true, Size = QVVector(40, 40, 0), Position = QVVector(" +
                                       std::to_string(20 + 60 * i) +
                                       ", 100, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT'";
            mButtons.push_back(AddTile(*menu, fields.c_str()));
        }
        QVScriptVar instance = menu->GetScript();
        instance.SetTableValue("DefaultButton", mButtons[0]->GetScript());
    }

    void Stick(float inX)
    {
        mPad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(inX >= 0.0f ? inX * 32767.0f : inX * 32768.0f));
    }

    // The cursor placement of the last warp, in view pixels.
    QVVector LastWarp() const
    {
        const QVVector& placed = mMenuHost.mPlaced.back();
        return QVVector(placed.x * 1280.0f, 720.0f - placed.y * 720.0f, 0.0f);
    }

    QVVirtualGamepad mPad;
    std::vector<QVTile*> mButtons;
};

// The first frame in gamepad mode puts the cursor on the default button, and the pushed stick
// steps it at once to the next button in its direction; Enter (the gamepad mode's activate)
// clicks the tile under the gamepad's cursor.
TEST_F(QVMenuSystemGamepadTest, TheCursorStartsOnTheDefaultButtonAndStepsWithTheStick)
{
    OpenRow(3);
    Frame();
    TakeEvents();
    mMenuHost.mPlaced.clear();
    Stick(1.0f);
    Frame();
    ASSERT_TRUE(mInput.IsGamepadInUse());
    ASSERT_EQ(mMenuHost.mPlaced.size(), 2u) << "the default button, then the step";
    EXPECT_NEAR(mMenuHost.mPlaced[0].x * 1280.0f, mButtons[0]->GetWorldCenter().x, 0.01f);
    EXPECT_NEAR(LastWarp().x, mButtons[1]->GetWorldCenter().x, 0.01f);
    EXPECT_NEAR(LastWarp().y, mButtons[1]->GetWorldCenter().y, 0.01f);
    EXPECT_EQ(TakeEvents(), Names({"INPUT_ENTER:B1", "INPUT_SCROLL:B1"}));

    // Let go: no step; Enter clicks B1.
    Stick(0.0f);
    Key(QV_VK_RETURN, true);
    Frame();
    Key(QV_VK_RETURN, false);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_CLICK_START:B1", "INPUT_SCROLL:B1", "INPUT_CLICK_COMPLETE:B1",
                                   "INPUT_SCROLL:B1"}));
    EXPECT_TRUE(mInput.IsGamepadInUse());
}

// Held, the stick steps at once, then after 1.0 s, 0.8325 s, 0.665 s, 0.4975 s and every 0.33 s,
// each interval counted from the frame of the step before (whole frames: the first frame at or
// past the interval). Letting the stick fall back starts the sequence again.
TEST_F(QVMenuSystemGamepadTest, TheTapRepeatSpeedsUpAtEveryFrameTime)
{
    // Frame times that fall on no interval's edge, and the frames each interval then takes.
    struct Case
    {
        float mSeconds;
        std::vector<int> mGaps;
    };
    const Case cases[] = {
        {0.016f, {63, 53, 42, 32, 21, 21}},
        {0.045f, {23, 19, 15, 12, 8, 8}},
        {0.12f, {9, 7, 6, 5, 3, 3}},
    };
    OpenRow(20);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSeconds);
        // Back to the first button with the stick at rest.
        Stick(0.0f);
        mMenus->SetDefaultButtonPos();
        Frame(c.mSeconds);
        mMenuHost.mPlaced.clear();
        Stick(1.0f);
        std::vector<int> stepFrames;
        int total = 1;
        for (int gap : c.mGaps)
            total += gap;
        for (int frame = 0; frame < total + 2; ++frame)
        {
            const size_t before = mMenuHost.mPlaced.size();
            Frame(c.mSeconds);
            if (mMenuHost.mPlaced.size() > before)
                stepFrames.push_back(frame);
        }
        std::vector<int> gaps;
        for (size_t i = 1; i < stepFrames.size(); ++i)
            gaps.push_back(stepFrames[i] - stepFrames[i - 1]);
        ASSERT_FALSE(stepFrames.empty());
        EXPECT_EQ(stepFrames[0], 0) << "the first step comes at once";
        EXPECT_EQ(gaps, c.mGaps);
        // The cursor went one button to the right per step.
        EXPECT_NEAR(LastWarp().x, mButtons[stepFrames.size()]->GetWorldCenter().x, 0.01f);
    }
}

// With the gamepad, Enter picks up a draggable tile, and a stick step carries it to the next tile
// in the step's direction when that tile's GetValidDragPosition answers a place (relative to the
// tile, as a drop position is): the dragged tile's corner goes there and the cursor to its centre.
// A tile that answers nil takes nothing: the dragged tile stays and the cursor does not move.
TEST_F(QVMenuSystemGamepadTest, AStickStepCarriesADraggedTileToThePlaceTheNextTileGives)
{
    for (const bool accepts : {true, false})
    {
        SCOPED_TRACE(accepts ? "the slot gives a place" : "the slot refuses");
        DefineMenu("Shop", "SIZE = QVVector(1280, 720, 0)");
        QVTile* menu = Open("Shop");
        const QVSmartReference<QVTile> item(
            AddTile(*menu, "Name = 'Item', Touchable = true, CanDrag = true, Size = QVVector(40, 40, 0), "
                           "Position = QVVector(20, 100, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT'"));
        const std::string answer = accepts ? "QVVector(10, 20, 0)" : "nil";
        AddTile(*menu, ("Name = 'Slot', Touchable = true, Size = QVVector(100, 100, 0), Position = QVVector(200, 100, 0), "
                        "ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', "
                        "GetValidDragPosition = function(self, other, position, direction) "
                        "Record('Valid:' .. other.Name) return " +
                        answer + " end")
                           .c_str());
        QVScriptVar instance = menu->GetScript();
        instance.SetTableValue("DefaultButton", item->GetScript());
        // Into gamepad mode with a step towards nothing: the cursor rests on the item.
        Stick(-1.0f);
        Frame();
        Stick(0.0f);
        Frame();
        ASSERT_TRUE(mInput.IsGamepadInUse());
        Key(QV_VK_RETURN, true);
        Frame();
        Key(QV_VK_RETURN, false);
        Frame();
        ASSERT_TRUE(mMenus->IsDragging());
        const QVVector before = QVVector(item->GetWorldTranslate());
        TakeEvents();
        mMenuHost.mPlaced.clear();

        Stick(1.0f);
        Frame();
        const Names events = TakeEvents();
        EXPECT_NE(std::find(events.begin(), events.end(), "Valid:Item"), events.end());
        if (accepts)
        {
            EXPECT_NEAR(item->GetWorldTranslate().x, 210.0, 0.01);
            EXPECT_NEAR(item->GetWorldTranslate().y, 120.0, 0.01);
            ASSERT_EQ(mMenuHost.mPlaced.size(), 1u);
            EXPECT_NEAR(LastWarp().x, 230.0f, 0.01f);
            EXPECT_NEAR(LastWarp().y, 140.0f, 0.01f);
        }
        else
        {
            EXPECT_NEAR(item->GetWorldTranslate().x, before.x, 0.01);
            EXPECT_NEAR(item->GetWorldTranslate().y, before.y, 0.01);
            EXPECT_TRUE(mMenuHost.mPlaced.empty());
        }
        EXPECT_TRUE(mMenus->IsDragging()) << "the step carries; Enter drops";
        Stick(0.0f);
        menu->Close();
        Frame();
        Frame();
    }
}

// A menu with "SaveCursorPosition" keeps the mouse position at its close, and the cursor goes back
// there at the first frame that has a saved position while a menu with it asked for it: the
// pending request of the menu that just closed (nothing was saved when it opened), then the next
// such menu's. While nothing was saved, no warp happens.
TEST_F(QVMenuSystemTest, ASavedCursorPositionComesBack)
{
    DefineMenu("Saving", "SIZE = QVVector(100, 100, 0), SaveCursorPosition = true");
    Open("Saving");
    Frame();
    EXPECT_TRUE(mMenuHost.mPlaced.empty());
    MouseTo(QVVector(300.0f, 200.0f, 0.0f));
    Frame();
    mMenus->GetMenu(0)->Close();
    Frame();
    EXPECT_NEAR(mMenus->GetSavedCursorPosition().x, 300.0f, 0.01f);
    EXPECT_NEAR(mMenus->GetSavedCursorPosition().y, 200.0f, 0.01f);
    MouseTo(QVVector(900.0f, 600.0f, 0.0f));
    Frame();
    EXPECT_EQ(mMenuHost.mPlaced.size(), 1u) << "the first menu's request, now that a position is saved";
    MouseTo(QVVector(900.0f, 600.0f, 0.0f));
    Frame();
    Open("Saving");
    Frame();
    ASSERT_EQ(mMenuHost.mPlaced.size(), 2u);
    for (const QVVector& placed : mMenuHost.mPlaced)
    {
        EXPECT_NEAR(placed.x * 1280.0f, 300.0f, 0.01f);
        EXPECT_NEAR(720.0f - placed.y * 720.0f, 200.0f, 0.01f);
    }
    EXPECT_NEAR(mMenus->GetInputPosition().y, 200.0f, 0.01f);
}
