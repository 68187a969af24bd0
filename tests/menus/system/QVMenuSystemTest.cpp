// The menu stack: opening at depths, the mode flags, closing by cancel, by a tile's Close at the
// end of the frame, and the menu system going with its scene.
#include "QVMenuSystemTestFixture.h"

#include "platform/window/QVOSWindowMessages.h"
#include "scriptapi/core/QVScriptAPI.h"

namespace
{
using Names = std::vector<std::string>;
} // namespace

// With no menu open nothing is captured, no mode is on, nothing is under the cursor and a click
// sends nothing.
TEST_F(QVMenuSystemTest, WithoutMenusNothingIsOnAndNothingIsSent)
{
    EXPECT_FALSE(mMenus->HandleCancel());
    EXPECT_FALSE(mMenus->IsMenuMode() || mMenus->IsMenuPauseMode() || mMenus->IsMenuCursorMode() ||
                 mMenus->IsMenuFreezePlayerMode() || mMenus->IsDragging());
    EXPECT_TRUE(mMenus->GetTileAtPos(QVVector(10.0f, 10.0f, 0.0f), false).IsEmpty());
    MouseTo(QVVector(100.0f, 100.0f, 0.0f));
    Button(true, true);
    Frame();
    Button(true, false);
    Frame();
    EXPECT_EQ(TakeEvents(), Names{});
}

// Each menu lies 10000 above the one below, anchored at its upper left; the modes are the OR of
// the open menus' flags (PauseMode, CursorMode and FreezePlayerMode default to MenuMode); GetOpen
// finds a menu by class name until it is closing.
TEST_F(QVMenuSystemTest, MenusStackAtDepthsAndTheirModesCombine)
{
    DefineMenu("Hud", "SIZE = QVVector(200, 100, 0), PauseMode = false");
    DefineMenu("Pause", "SIZE = QVVector(400, 300, 0), MenuMode = true, CursorMode = false");
    QVTile* hud = Open("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetDepth(), 10000.0f);
    EXPECT_EQ(hud->GetNameEnum(), QVEnum("Hud"));
    EXPECT_EQ(hud->GetSize().x, 200.0f);
    // Upper left on upper left: the menu hangs from the view's top edge.
    EXPECT_EQ(hud->GetWorldUpperRight().y, 720.0f);
    EXPECT_EQ(hud->GetWorldLowerLeft().x, 0.0f);
    EXPECT_FALSE(mMenus->IsMenuMode() || mMenus->IsMenuPauseMode());

    QVTile* pause = Open("Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->GetDepth(), 20000.0f);
    EXPECT_EQ(mMenus->GetMenuCount(), 2);
    EXPECT_TRUE(mMenus->IsMenuMode());
    EXPECT_TRUE(mMenus->IsMenuPauseMode());
    EXPECT_FALSE(mMenus->IsMenuCursorMode());
    EXPECT_TRUE(mMenus->IsMenuFreezePlayerMode());
    EXPECT_TRUE(mMenus->GetOpen(Global("Pause")));
    EXPECT_FALSE(mMenus->GetOpen(Global("MakeClass")));

    // Closing counts until the menu is gone: the flag alone changes GetOpen, not the modes.
    pause->Close();
    EXPECT_FALSE(mMenus->GetOpen(Global("Pause")));
    EXPECT_TRUE(mMenus->IsMenuPauseMode());
    Frame();
    EXPECT_FALSE(mMenus->IsMenuPauseMode());
    EXPECT_EQ(mMenus->GetMenuCount(), 1);
    EXPECT_EQ(TakeEvents(), Names({"Close:Pause"}));
}

// The cancel key closes only the top menu, only when it is closable, and HandleCancel answers
// whether a menu captures input as it was before the close.
TEST_F(QVMenuSystemTest, CancelClosesOnlyAClosableTopMenu)
{
    DefineMenu("Base", "SIZE = QVVector(100, 100, 0), IsClosable = true");
    DefineMenu("Modal", "SIZE = QVVector(100, 100, 0), CapturesInput = true");
    Open("Base");
    Open("Modal");
    Key(QV_VK_ESCAPE, true);
    Frame();
    EXPECT_EQ(mMenus->GetMenuCount(), 2) << "the top menu is not closable";
    Key(QV_VK_ESCAPE, false);
    Frame();

    mMenus->GetMenu(1)->Close();
    Frame();
    TakeEvents();
    Key(QV_VK_ESCAPE, true);
    Frame();
    EXPECT_EQ(mMenus->GetMenuCount(), 0);
    EXPECT_EQ(TakeEvents(), Names({"Close:Base"}));
    Key(QV_VK_ESCAPE, false);
    Frame();

    // A capturing menu is answered before its own close.
    Open("Modal");
    EXPECT_TRUE(mMenus->HandleCancel());
}

// Close on a menu in the middle closes it and every menu above it at the end of the same frame,
// top first, after every menu's update; a menu that closes itself in its Update goes the same way.
TEST_F(QVMenuSystemTest, CloseTakesTheMenusAboveAtTheEndOfTheFrameTopFirst)
{
    DefineMenu("First", "SIZE = QVVector(100, 100, 0)");
    DefineMenu("Second", "SIZE = QVVector(100, 100, 0)");
    DefineMenu("Third", "SIZE = QVVector(100, 100, 0)");
    Run("function Third:Update(seconds, focused) Record('Update:Third:' .. tostring(focused)) end "
        "function Second:Update(seconds, focused) Record('Update:Second:' .. tostring(focused)) end");
    Open("First");
    Open("Second");
    Open("Third");
    mMenus->GetMenu(1)->Close();
    EXPECT_TRUE(mMenus->GetMenu(2)->IsClosing());
    EXPECT_FALSE(mMenus->GetMenu(0)->IsClosing());
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"Update:Second:false", "Update:Third:true", "Close:Third", "Close:Second"}));
    EXPECT_EQ(mMenus->GetMenuCount(), 1);

    Run("function First:Update() self.SystemTile:Close() Record('Update:First') end");
    Frame();
    EXPECT_EQ(TakeEvents(), Names({"Update:First", "Close:First"}));
    EXPECT_EQ(mMenus->GetMenuCount(), 0);

    // Scripts cannot close a menu by name.
    Open("First");
    Run("function First:Update() end");
    mMenus->GetTileAtPos(QVVector(0.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(mMenus->GetMenuCount(), 1);
}

// A menu system that goes (its scene went) destroys its menus' trees; a tile that a script still
// holds outlives it and sends nothing.
TEST_F(QVMenuSystemTest, ItsMenusGoWithTheMenuSystem)
{
    DefineMenu("Panel", "SIZE = QVVector(100, 100, 0)");
    QVTile* menu = Open("Panel");
    const QVSmartReference<QVTile> child(AddTile(*menu, "Name = 'Child'"));
    const QVID id = mMenus->GetID();
    EXPECT_EQ(QVMenuSystem::FindLive(id), mMenus.Get());
    mHost.Clear();
    mMenus = nullptr;
    EXPECT_EQ(QVMenuSystem::FindLive(id), nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetTable(), nullptr);
    EXPECT_TRUE(mHost.mMessages.empty());
}
