// Callbacks that are not functions or that fail: each is reported once and the tile goes on;
// booleans count where the engine takes them directly.
#include "QVTileTestFixture.h"

using QVTileCallbacksTest = QVTileTest;

// A callback that is a number, and one that raises an error every call: over many frames each is
// reported once, the others still run, and the tile keeps updating.
TEST_F(QVTileCallbacksTest, ABadCallbackIsReportedOnceAndTheTileGoesOn)
{
    Run("Clicks = 0 Scrolls = 0 ListClass = MakeClass({ OnClick = function() Clicks = Clicks + 1 end, "
        "SetState = 7, OnEnter = function() error('broken enter') end }) "
        "function ListClass:UpdateScrollTable() Scrolls = Scrolls + 1 if Scrolls == 2 then error('broken scroll') end end");
    QVTile* menu = MakeTileOf("IsMenu = true, EngineHandlesInput = true");
    QVTile* list = MakeTile("ListClass", menu);
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        menu->HandleInputEvent(QVEnum("INPUT_ENTER"), list, QVVector(0.0f, 0.0f, 0.0f));
        menu->HandleInputEvent(QVEnum("INPUT_CLICK_COMPLETE"), list, QVVector(0.0f, 0.0f, 0.0f));
        UpdateTiles();
    }
    EXPECT_EQ(Global("Clicks").AsInt(0), 5);
    EXPECT_EQ(Global("Scrolls").AsInt(0), 2);
    EXPECT_EQ(CountReports("SetState is not a function but Number"), 1u);
    EXPECT_EQ(CountReports("broken enter"), 1u);
    EXPECT_EQ(CountReports("OnEnter failed and is not called again"), 1u);
    EXPECT_EQ(CountReports("broken scroll"), 1u);
    EXPECT_EQ(CountReports("UpdateScrollTable failed and is not called again"), 1u);
}

// CanDrag and CanDropTile take a plain boolean as it is, or the boolean a function answers;
// anything else is no.
TEST_F(QVTileCallbacksTest, BooleanCallbacksTakePlainValuesOrResults)
{
    struct Case
    {
        const char* mFields;
        bool mCanDrag;
        bool mCanDrop;
    };
    const Case cases[] = {
        {"CanDrag = true, CanDropTile = true", true, true},
        {"CanDrag = false", false, false},
        {"CanDrag = function() return true end, CanDropTile = function(self, other, p) return other ~= nil end", true, true},
        {"CanDrag = function() return 1 end, CanDropTile = function() return 'yes' end", false, false},
        {"", false, false},
    };
    QVTile* other = MakeTileOf("");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFields);
        QVTile* tile = MakeTileOf(c.mFields);
        EXPECT_EQ(tile->CanDrag(), c.mCanDrag);
        EXPECT_EQ(tile->CanDropTile(other, QVVector(0.0f, 0.0f, 0.0f)), c.mCanDrop);
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}
