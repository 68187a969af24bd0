// Tiles made from Lua class tables as scripts make them: the instance's fields, the menu flags,
// the hierarchy the script sees, killing, the document file's confinement and animations.
#include "QVTileTestFixture.h"

#include "common/QVScopedCurrentPath.h"

#include <fstream>

using QVTileSetupTest = QVTileTest;

// Init gives the instance "Tile", "MenuSystem" and "SystemTile"; the menu flags follow
// "MenuMode" unless they are given; the scroll rate defaults to 24.
TEST_F(QVTileSetupTest, InitSetsTheInstanceAndTheMenuFlags)
{
    Run("MenuSystemObject = {} ");
    mTable.SetScriptObject(Global("MenuSystemObject"));
    Run("MenuClass = MakeClass({ MenuMode = true, CursorMode = false, IsMenu = true, ScrollRate = 10 })");
    QVTile* menu = MakeTile("MenuClass");
    EXPECT_TRUE(menu->GetMenuMode());
    EXPECT_TRUE(menu->GetPauseMode());
    EXPECT_FALSE(menu->GetCursorMode());
    EXPECT_TRUE(menu->GetFreezePlayerMode());
    EXPECT_TRUE(menu->IsMenu());
    EXPECT_FALSE(menu->CapturesInput());

    Run("Menu = nil");
    const QVScriptVar instance = menu->GetScript();
    ASSERT_TRUE(instance.IsTable());
    mScript.GetGlobals().SetTableValue("Menu", instance);
    Run("assert(Menu.Tile == Menu and Menu.MenuSystem == MenuSystemObject) "
        "assert(Menu.SystemTile:GetScript() == Menu)");
    EXPECT_EQ(mTable.Find(menu->GetID()), menu);
}

// The script sees the tree: children by instance, the parent, a subtile by name; Kill detaches at
// the parent's next update; destroying a tile clears "SystemTile" in its instance.
TEST_F(QVTileSetupTest, ScriptsWalkTheTreeAndTilesLeaveCleanly)
{
    QVTile* menu = MakeTileOf("Name = 'Menu'");
    QVTile* title = MakeTileOf("Name = 'Title'", menu);
    MakeTileOf("Name = 'Body'", menu);
    mScript.GetGlobals().SetTableValue("Menu", menu->GetScript());
    mScript.GetGlobals().SetTableValue("Title", title->GetScript());
    Run("local children = Menu.SystemTile:GetChildren() assert(#children == 2 and children[1] == Title) "
        "assert(Title.SystemTile:GetParentTile() == Menu) "
        "assert(Menu.SystemTile:GetSubtile('Body'):GetName() == QVEnum('Body')) "
        "assert(Menu.SystemTile:GetSubtile('None') == nil)");

    Run("Title.SystemTile:Kill()");
    UpdateTiles();
    EXPECT_EQ(menu->GetChildCount(), 1);
    // Nothing held the killed tile but its parent: it is gone, and its instance knows it.
    Run("assert(Title.SystemTile == nil)");

    Run("Menu.SystemTile:Destroy()");
    EXPECT_EQ(mTable.GetCount(), 0);
    Run("assert(Menu.SystemTile == nil)");
}

// A class without "New": the instance is no table, the three field assignments are reported and
// the flags keep their defaults; the tile still lays out.
TEST_F(QVTileSetupTest, AClassWithoutNewIsReported)
{
    Run("Plain = { IsMenu = true }");
    const QVSmartReference<QVTile> tile(new QVTile());
    tile->Init(Global("Plain"), QVScriptVar(), mTable, nullptr);
    EXPECT_EQ(CountReports("Trying to set table subscript"), 3u);
    EXPECT_FALSE(tile->IsMenu());
    tile->Update();
}

// A document file named by a script is read only from the game's folders.
TEST_F(QVTileSetupTest, DocumentFilesAreConfinedToTheGameFolders)
{
    QVTempFolder folder;
    const QVScopedCurrentPath inFolder(folder.GetPath());
    std::ofstream(folder.GetPath() / "Help.txt") << "Some <b>help</b>\n";
    QVTile* tile = MakeTileOf("");
    for (const char* path : {"../Help.txt", "/etc/passwd", "Data/../../Help.txt"})
    {
        SCOPED_TRACE(path);
        mReports.Clear();
        tile->SetDocumentFile(path, "Small");
        EXPECT_EQ(tile->GetDocument(), nullptr);
        EXPECT_EQ(CountReports("Document file path leaves the game's folders"), 1u);
    }
    tile->SetDocumentFile("Help.txt", "Small");
    EXPECT_NE(tile->GetDocument(), nullptr);
    mHost.Clear();
    UpdateTiles();
    EXPECT_EQ(mHost.OfType("QVMSG_SET_MENU_DOCUMENT").size(), 1u);
}

// An animation whose last key is at 2 s ends after 2 s of frames even when the last frame
// overshoots; its completion runs once; a second animation restarts the record. Each step gives
// the debug windows the animation's time.
TEST_F(QVTileSetupTest, AnimationsEndOnceAtTheirLength)
{
    QVTile* tile = MakeTileOf("Size = QVVector(10, 10, 0)");
    mScript.GetGlobals().SetTableValue("T", tile->GetScript());
    Run("Done = 0 "
        "T.SystemTile:PlayAnimation({ [0] = { Alpha = 1 }, [2] = { Alpha = 0 } }, function() Done = Done + 1 end)");
    ASSERT_EQ(mTable.GetTileStateCount(), 1);
    mTable.UpdateAnimations(0.3f);
    EXPECT_NEAR(mHost.mDebugValues["Tile Animation Time"], 0.3, 1e-6);
    for (int32_t frame = 1; frame < 7; ++frame)
        mTable.UpdateAnimations(0.3f);
    EXPECT_EQ(Global("Done").AsInt(-1), 1);
    EXPECT_EQ(mTable.GetTileStateCount(), 0);

    Run("T.SystemTile:PlayAnimation({ [0] = { Alpha = 1 }, [1] = { Alpha = 0 } }, function() Done = Done + 10 end) "
        "T.SystemTile:PlayAnimation({ [0] = { Alpha = 1 }, [1] = { Alpha = 0.5 } }, function() Done = Done + 100 end)");
    EXPECT_EQ(mTable.GetTileStateCount(), 1);
    mTable.UpdateAnimations(1.5f);
    EXPECT_EQ(Global("Done").AsInt(-1), 101);
}
