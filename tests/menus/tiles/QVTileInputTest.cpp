// Input on tiles: the button state machine of the engine's handling, hit tests with depth and
// clipping, the gamepad's directional search, scrolling and the conversions of dragging.
#include "QVTileTestFixture.h"

namespace
{
using Names = std::vector<std::string>;

const QVVector kLook(0.0f, 0.0f, 1.0f);
} // namespace

using QVTileInputTest = QVTileTest;

// The engine's handling: each event on a button gives the script's callbacks in order; a scroll
// moves the menu's scroll tile by the rate; events without a target do nothing.
TEST_F(QVTileInputTest, EngineHandlingDrivesTheButtonStates)
{
    Run("Calls = {} "
        "function Log(name) return function(self, arg) table.insert(Calls, name .. ':' .. tostring(arg)) end end");
    QVTile* menu = MakeTileOf("IsMenu = true, EngineHandlesInput = true");
    QVTile* button = MakeTileOf("Touchable = true, OnClick = Log('OnClick'), OnClickContext = Log('OnClickContext'), "
                                "SetState = Log('SetState'), OnEnter = Log('OnEnter'), OnLeave = Log('OnLeave')",
                                menu);
    struct Case
    {
        const char* mEvent;
        Names mCalls;
    };
    const std::string at = "OnEnter:" + std::string("0.000000 0.000000 0.000000");
    const Case cases[] = {
        {"INPUT_ENTER", {"OnEnter", "SetState:HIGHLIGHT"}},
        {"INPUT_CLICK_START", {"SetState:DEPRESSED"}},
        {"INPUT_CLICK_COMPLETE", {"SetState:HIGHLIGHT", "OnClick"}},
        {"INPUT_CLICK_START", {"SetState:DEPRESSED"}},
        {"INPUT_CLICK_CANCEL", {"SetState:NORMAL"}},
        {"INPUT_CONTEXT", {"OnClickContext"}},
        {"INPUT_LEAVE", {"OnLeave", "SetState:NORMAL"}},
        {"INPUT_MOVE", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mEvent);
        Run("Calls = {}");
        menu->HandleInputEvent(QVEnum(c.mEvent), button, QVVector(1.0f, 2.0f, 0.0f));
        Names calls;
        const QVScriptVar recorded = Global("Calls");
        for (int32_t i = 1; !recorded.GetTableValue(i).IsNil() && !recorded.GetTableValue(i).IsEmpty(); ++i)
        {
            const std::string call = recorded.GetTableValue(i).AsString("").GetStd();
            // The positions' text form is the vector class's: only the callback and state count.
            calls.push_back(call.rfind("SetState:", 0) == 0 ? call : call.substr(0, call.find(':')));
        }
        EXPECT_EQ(calls, c.mCalls);
    }
    Run("Calls = {}");
    menu->HandleInputEvent(QVEnum("INPUT_CLICK_COMPLETE"), nullptr, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Global("Calls").GetTableValue(1).IsNil());
}

// Without the engine's handling the menu's script gets every event with the target's instance.
TEST_F(QVTileInputTest, ScriptHandlingGetsEveryEvent)
{
    Run("Events = {} MenuClass = MakeClass({}) "
        "function MenuClass:InputEvent(name, target, pos) table.insert(Events, name .. (target and '+' or '-')) end");
    QVTile* menu = MakeTile("MenuClass");
    QVTile* target = MakeTileOf("", menu);
    menu->HandleInputEvent(QVEnum("INPUT_CLICK_MOVE"), target, QVVector(0.0f, 0.0f, 0.0f));
    menu->HandleInputEvent(QVEnum("INPUT_SCROLL"), nullptr, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Global("Events").GetTableValue(1).AsString(""), QVString("INPUT_CLICK_MOVE+"));
    EXPECT_EQ(Global("Events").GetTableValue(2).AsString(""), QVString("INPUT_SCROLL-"));
}

// A scroll without a scrolling tile does nothing; with one it moves by position x rate, clamped;
// SetScrollOffset keeps a value outside the limits until the next AddScrollOffset.
TEST_F(QVTileInputTest, ScrollingMovesTheMenusScrollTileWithinItsLimits)
{
    QVTile* plain = MakeTileOf("IsMenu = true, EngineHandlesInput = true");
    plain->HandleInputEvent(QVEnum("INPUT_SCROLL"), nullptr, QVVector(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(plain->GetScrollTile(), nullptr);

    QVTile* menu = MakeTileOf("IsMenu = true, EngineHandlesInput = true");
    QVTile* list = MakeTileOf("Scrolling = true", menu);
    ASSERT_EQ(menu->GetScrollTile(), list);
    list->SetScrollLimits(QVVector(0.0f, -30.0f, 0.0f), QVVector(0.0f, 100.0f, 0.0f));
    menu->HandleInputEvent(QVEnum("INPUT_SCROLL"), nullptr, QVVector(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(list->GetScrollOffset() == QVVector(0.0f, -24.0f, 0.0f));
    menu->HandleInputEvent(QVEnum("INPUT_SCROLL"), nullptr, QVVector(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(list->GetScrollOffset() == QVVector(0.0f, -30.0f, 0.0f));
    list->SetScrollOffset(QVVector(0.0f, 500.0f, 0.0f));
    EXPECT_TRUE(list->GetScrollOffset() == QVVector(0.0f, 500.0f, 0.0f));
    list->AddScrollOffset(QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(list->GetScrollOffset() == QVVector(0.0f, 100.0f, 0.0f));
}

// Hit tests: depth decides between overlapping siblings (the earlier on equal depth); clipping
// hides a child outside its scrolling parent with its descendants; untouchable tiles catch hits
// only when touchable ones are not asked for, and never with the style NONE.
TEST_F(QVTileInputTest, HitTestsFollowDepthClippingAndTouchability)
{
    QVTile* menu = MakeTileOf("Size = QVVector(400, 400, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT'");
    QVTile* first = MakeTileOf("Touchable = true, Size = QVVector(100, 100, 0), ParentAnchor = 'LOWER_LEFT', "
                               "OriginAnchor = 'LOWER_LEFT'",
                               menu);
    QVTile* second = MakeTileOf("Touchable = true, Size = QVVector(100, 100, 0), ParentAnchor = 'LOWER_LEFT', "
                                "OriginAnchor = 'LOWER_LEFT'",
                                menu);
    QVTile* list = MakeTileOf("Size = QVVector(100, 100, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', "
                              "Position = QVVector(200, 0, 0), Scrolling = true",
                              menu);
    QVTile* outside = MakeTileOf("Touchable = true, Size = QVVector(50, 50, 0), ParentAnchor = 'LOWER_LEFT', "
                                 "OriginAnchor = 'LOWER_LEFT', Position = QVVector(0, 150, 0)",
                                 list);
    QVTile* inner = MakeTileOf("Touchable = true, Size = QVVector(10, 10, 0)", outside);
    QVTile* bare = MakeTileOf("Size = QVVector(50, 50, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', "
                              "Position = QVVector(0, 300, 0)",
                              menu);
    menu->Update();
    const QVVector overlap(50.0f, 50.0f, -100.0f);

    // The later sibling was added with the greater depth.
    EXPECT_EQ(menu->FindTouchedTile(overlap, kLook, true, false, false), second);
    second->SetDepth(first->GetDepth());
    EXPECT_EQ(menu->FindTouchedTile(overlap, kLook, true, false, false), first);
    first->SetDepth(1.0f);
    second->SetDepth(50.0f);
    EXPECT_EQ(menu->FindTouchedTile(overlap, kLook, true, false, false), second);

    // Outside the list's rectangle (its child lies at y 150..200, the list ends at 100).
    EXPECT_EQ(menu->FindTouchedTile(QVVector(210.0f, 170.0f, -100.0f), kLook, true, false, false), nullptr);
    EXPECT_EQ(menu->FindTouchedTile(QVVector(201.0f, 195.0f, -100.0f), kLook, true, false, false), nullptr);
    list->SetScrollOffset(QVVector(0.0f, -100.0f, 0.0f));
    menu->Update();
    EXPECT_EQ(menu->FindTouchedTile(QVVector(210.0f, 70.0f, -100.0f), kLook, true, false, false), outside);
    (void)inner;

    const QVVector onBare(10.0f, 310.0f, -100.0f);
    EXPECT_EQ(menu->FindTouchedTile(onBare, kLook, true, false, false), nullptr);
    EXPECT_EQ(menu->FindTouchedTile(onBare, kLook, false, false, false), bare);
    bare->SetRenderStyle(MENU_RENDER_STYLE_NONE);
    EXPECT_EQ(menu->FindTouchedTile(onBare, kLook, false, false, false), menu);
    // Asked for tiles with OnHover: a touchable tile without it is no answer.
    EXPECT_EQ(menu->FindTouchedTile(overlap, kLook, true, true, false), nullptr);
}

// The gamepad's search: the best-scoring tile ahead (near and in the direction), never the tile
// under the start point, none behind.
TEST_F(QVTileInputTest, DirectionalSearchChoosesTheTileAhead)
{
    QVTile* menu = MakeTileOf("Size = QVVector(1000, 1000, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT'");
    auto button = [&](float inX, float inY) {
        const std::string fields = "Touchable = true, Size = QVVector(20, 20, 0), ParentAnchor = 'LOWER_LEFT', "
                                   "OriginAnchor = 'LOWER_LEFT', Position = QVVector(" +
                                   std::to_string(inX) + ", " + std::to_string(inY) + ", 0)";
        return MakeTileOf(fields.c_str(), menu);
    };
    QVTile* start = button(100.0f, 100.0f);
    QVTile* right = button(200.0f, 100.0f);
    QVTile* farRight = button(600.0f, 100.0f);
    QVTile* up = button(100.0f, 300.0f);
    QVTile* diagonal = button(200.0f, 180.0f);
    menu->Update();
    const QVVector from = start->GetWorldCenter() - QVVector(0.0f, 0.0f, start->GetWorldCenter().z);

    struct Case
    {
        const char* mName;
        QVVector mDirection;
        QVTile* mExpected;
    };
    const Case cases[] = {
        {"right", QVVector(1.0f, 0.0f, 0.0f), right},
        {"up: nearer straight ahead beats the diagonal", QVVector(0.0f, 1.0f, 0.0f), up},
        {"left: nothing is behind", QVVector(-1.0f, 0.0f, 0.0f), nullptr},
        {"down", QVVector(0.0f, -1.0f, 0.0f), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(menu->FindTileInDirection(from, c.mDirection, nullptr), c.mExpected);
    }
    (void)farRight;
    (void)diagonal;
}

// Dragging: the drop position of a tile dragged to its old place gives back its old position,
// absolute or relative; a tile that is not dragged answers (0, 0, 0).
TEST_F(QVTileInputTest, DroppingAtTheOldPlaceGivesBackTheOldPosition)
{
    struct Case
    {
        const char* mName;
        bool mRelative;
        QVVector mPosition;
    };
    const Case cases[] = {
        {"absolute", false, QVVector(30.0f, -40.0f, 0.0f)},
        {"relative", true, QVVector(0.25f, -0.5f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVTile* parent = MakeTileOf("Size = QVVector(200, 100, 0), ParentAnchor = 'CENTER', OriginAnchor = 'CENTER'");
        QVTile* tile = MakeTileOf("Size = QVVector(20, 10, 0), ParentAnchor = 'UPPER_RIGHT', OriginAnchor = 'CENTER'",
                                  parent);
        if (c.mRelative)
            tile->SetPositionRelative(c.mPosition);
        else
            tile->SetPosition(c.mPosition);
        parent->Update();
        EXPECT_TRUE(tile->GetDropPosition(parent) == QVVector(0.0f, 0.0f, 0.0f));
        const QVVector corner = tile->GetWorldLowerLeft();

        // Picked up: detached, its position the free corner.
        const QVSmartReference<QVTile> held(tile);
        tile->SetDragging(true);
        tile->SetParent(nullptr);
        tile->SetPosition(QVVector(corner.x, corner.y, 0.0f));
        if (c.mRelative)
            tile->SetPositionRelative(QVVector(corner.x, corner.y, 0.0f));
        tile->Update();
        const QVVector drop = tile->GetDropPosition(parent);
        const QVVector back = tile->GetDragWorldCorner(parent, drop);
        EXPECT_NEAR(back.x, corner.x, 1e-3f);
        EXPECT_NEAR(back.y, corner.y, 1e-3f);

        // Dropped under the parent where it was: its position is made its world corner minus the
        // parent's (the menu system's drop), then it turns that back into its anchored form.
        parent->AddSubtile(*tile);
        const QVVector fromParent = corner - parent->GetWorldLowerLeft();
        if (c.mRelative)
            tile->SetPositionRelative(QVVector(fromParent.x, fromParent.y, 0.0f));
        else
            tile->SetPosition(QVVector(fromParent.x, fromParent.y, 0.0f));
        tile->SetDragging(false);
        EXPECT_NEAR(tile->GetPosition().x, c.mPosition.x, 1e-4f);
        EXPECT_NEAR(tile->GetPosition().y, c.mPosition.y, 1e-4f);
        parent->Destroy();
    }
}
