// Drag and drop between tiles with the mouse: pick-up, the hover over a tile that takes drops,
// an accepted drop, a refused one (the menu is built again), and a drag abandoned because a menu
// opened (the tile goes back where it was picked up).
#include "QVMenuSystemTestFixture.h"

#include "render/context/QVRenderMessages.h"

namespace
{
using Names = std::vector<std::string>;

constexpr const char* kLowerLeft = "ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', ";
} // namespace

class QVMenuSystemDragTest : public QVMenuSystemTest
{
protected:
    // A shelf holding a draggable item and a slot beside it that takes drops when inAccepts.
    void OpenShelf(bool inAccepts)
    {
        DefineMenu("Store", "SIZE = QVVector(400, 300, 0)");
        Run("function Store:Setup(rebuild) Record('Setup:' .. tostring(rebuild)) end");
        mMenu = Open("Store");
        mShelf = AddTile(*mMenu, (std::string(kLowerLeft) +
                                  "Name = 'Shelf', Size = QVVector(200, 100, 0), Position = QVVector(20, 20, 0)")
                                     .c_str());
        mItem = AddTile(*mShelf, (std::string(kLowerLeft) +
                                  "Name = 'Item', Touchable = true, CanDrag = true, Size = QVVector(40, 40, 0), "
                                  "Position = QVVector(10, 10, 0), "
                                  "OnPickupTile = function(self) Record('Pickup') end, "
                                  "OnDragTile = function(self, other) Record('DragTile:' .. other.Name) end")
                                     .c_str());
        mSlot = AddTile(*mMenu, (std::string(kLowerLeft) +
                                 "Name = 'Slot', Size = QVVector(100, 100, 0), Position = QVVector(250, 20, 0), "
                                 "OnDragHover = function(self, other) Record('DragHover:' .. other.Name) end, "
                                 "OnDropTile = function(self, other) Record('Drop:' .. other.Name) end, "
                                 "CanDropTile = " +
                                 (inAccepts ? "true" : "false"))
                                    .c_str());
        MouseTo(QVVector(1000.0f, 100.0f, 0.0f));
        Frame();
        MouseTo(*mItem);
        Frame();
        TakeEvents();
        mHost.Clear();
    }

    // The drag messages posted for the item.
    size_t DragMessages(const char* inType) const
    {
        size_t count = 0;
        for (const QVMessage* message : mHost.OfType(inType))
            count += message->GetArgument<QVID>(1) == mItem->GetID() ? 1 : 0;
        return count;
    }

    QVTile* mMenu = nullptr;
    QVTile* mShelf = nullptr;
    QVSmartReference<QVTile> mItem;
    QVTile* mSlot = nullptr;
};

// A press on a draggable tile picks it up (drawn as a menu of its own meanwhile); over a tile that
// takes drops both are told on every move; the release there drops it, and it hangs under the
// target; the release also completes the click.
TEST_F(QVMenuSystemDragTest, AnAcceptedDropLeavesTheTileOnTheTarget)
{
    OpenShelf(true);
    Button(true, true);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_CLICK_START:Item", "Pickup", "INPUT_SCROLL:Item"}));
    EXPECT_TRUE(mMenus->IsDragging());
    EXPECT_TRUE(mItem->IsDragging());
    EXPECT_EQ(mItem->GetParent(), nullptr);
    EXPECT_EQ(DragMessages("QV_MESG_ADD_MENU"), 1u);

    MouseTo(*mSlot);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"INPUT_CLICK_MOVE:Item", "DragTile:Slot", "DragHover:Item", "INPUT_SCROLL:Item"}));
    Button(true, false);
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"Drop:Item", "INPUT_CLICK_COMPLETE:Item", "INPUT_SCROLL:Item"}));
    EXPECT_EQ(mItem->GetParentTile(), mSlot);
    EXPECT_FALSE(mItem->IsDragging());
    EXPECT_FALSE(mMenus->IsDragging());
    EXPECT_EQ(DragMessages("QV_MESG_REMOVE_MENU"), 1u);
}

// A drop the target refuses, or one on no tile, builds the menu the drag began in again.
TEST_F(QVMenuSystemDragTest, ARefusedDropBuildsTheMenuAgain)
{
    for (const bool onSlot : {true, false})
    {
        SCOPED_TRACE(onSlot ? "refused by the slot" : "on no tile");
        OpenShelf(false);
        Button(true, true);
        Frame();
        MouseTo(onSlot ? mSlot->GetWorldCenter() : QVVector(1000.0f, 100.0f, 0.0f));
        Frame();
        TakeEvents();
        Button(true, false);
        Frame();
        const Names events = TakeEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], "Setup:true");
        EXPECT_FALSE(mMenus->IsDragging());
        EXPECT_EQ(DragMessages("QV_MESG_REMOVE_MENU"), 1u);
        mMenu->Close();
        Frame();
    }
}

// Opening a menu during a drag abandons it: the click is cancelled and the detached tile's menu
// is taken off the render side, as the drag's end does. The tile then goes back under the parent
// it was picked up from, where it was (left detached, it would be drawn by nobody and reachable
// from no menu).
TEST_F(QVMenuSystemDragTest, AMenuOpeningDuringADragPutsTheTileBack)
{
    OpenShelf(true);
    const QVVector start = mItem->GetPosition();
    const QVVector corner = mItem->GetWorldLowerLeft();
    Button(true, true);
    Frame();
    MouseTo(*mSlot);
    Frame();
    TakeEvents();
    DefineMenu("Popup", "SIZE = QVVector(10, 10, 0)");
    Open("Popup");
    EXPECT_EQ(TakeEvents(), Names({"INPUT_CLICK_CANCEL:Item"}));
    EXPECT_FALSE(mMenus->IsDragging());
    EXPECT_EQ(DragMessages("QV_MESG_REMOVE_MENU"), 1u);
    EXPECT_EQ(mItem->GetParentTile(), mShelf);
    EXPECT_FALSE(mItem->IsDragging());
    EXPECT_EQ(mItem->GetPosition(), start);
    EXPECT_EQ(mItem->GetWorldLowerLeft(), corner);
}
