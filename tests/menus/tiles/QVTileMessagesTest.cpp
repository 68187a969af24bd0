// The tile messages: what a menu's creation and destruction send and in which order, how the
// marks spread, and what the display update carries (alpha, text cursor, documents).
#include "QVTileTestFixture.h"

#include "shell/QVInputAction.h"

namespace
{
using Types = std::vector<std::string>;
} // namespace

using QVTileMessagesTest = QVTileTest;

// A menu built by its script's Setup, then destroyed: the messages in the order the render side
// must see them (the menu first, the elements of its tree, then the removal of each).
TEST_F(QVTileMessagesTest, CreateMenuAndDestroySendTheirMessagesInOrder)
{
    Run("MenuClass = MakeClass({ ClassName = 'TestMenu', IsMenu = true }) "
        "function MenuClass:Setup(rebuild) self.Rebuilt = rebuild "
        "  local a = System.CreateTile ~= nil "
        "end");
    QVTile* menu = MakeTile("MenuClass");
    menu->SetName("Menu");
    MakeTileOf("Name = 'Title'", menu);
    QVTile* list = MakeTileOf("Name = 'List'", menu);
    MakeTileOf("Name = 'Row'", list);
    mHost.Clear();

    menu->CreateMenu(2, true);
    EXPECT_EQ(mHost.Types(), (Types{"QV_MESG_REMOVE_MENU", "MSG_REMOVE_TILE_ELEMENT", "MSG_REMOVE_TILE_ELEMENT",
                                   "MSG_REMOVE_TILE_ELEMENT", "QV_MESG_ADD_MENU"}));
    EXPECT_EQ(menu->GetMenuIndex(), 2);
    EXPECT_EQ(menu->GetChildCount(), 0);
    EXPECT_TRUE(menu->GetScript().GetBool("Rebuilt", false));
    EXPECT_EQ(mTable.Find(menu->GetID()), menu) << "the menu tile itself stays";
}

// A tile outside any scene sends nothing the render side could not file: no elements, no menu
// removal; its marks wait until it joins a scene.
TEST_F(QVTileMessagesTest, ATileOutsideAnySceneWaitsForOne)
{
    QVTile* menu = MakeTileOf("Name = 'Menu'");
    MakeTileOf("Name = 'Child'", menu);
    menu->SetScene(nullptr);
    mHost.Clear();
    UpdateTiles();
    menu->DestroyTree();
    EXPECT_TRUE(mHost.mMessages.empty());
    menu->SetScene(&mScene);
    UpdateTiles();
    EXPECT_EQ(mHost.OfType("MSG_UPDATE_TILE_ELEMENT").size(), 1u);
}

// Destroying a menu in a scene: one QV_MESG_REMOVE_MENU for the menu and one element removal per
// descendant tile, the tree taken apart from the last child.
TEST_F(QVTileMessagesTest, DestroyingAMenuInASceneRemovesEachDescendantElement)
{
    QVTile* menu = MakeTileOf("Name = 'Menu'");
    MakeTileOf("Name = 'A'", menu);
    QVTile* b = MakeTileOf("Name = 'B'", menu);
    MakeTileOf("Name = 'B1'", b);
    mHost.Clear();

    menu->Destroy();
    EXPECT_EQ(mHost.Types(), (Types{"QV_MESG_REMOVE_MENU", "MSG_REMOVE_TILE_ELEMENT", "MSG_REMOVE_TILE_ELEMENT",
                                   "MSG_REMOVE_TILE_ELEMENT"}));
    std::vector<std::string> removed;
    for (const QVMessage* message : mHost.OfType("MSG_REMOVE_TILE_ELEMENT"))
    {
        EXPECT_EQ(message->GetArgument<QVID>(0), mScene.GetSceneID());
        removed.push_back(message->GetArgument<QVEnum>(2).GetString().GetStd());
    }
    // The last child first, each subtree from its bottom.
    EXPECT_EQ(removed, (Types{"B1", "B", "A"}));
    EXPECT_EQ(mTable.GetCount(), 0);
}

// The first update of a tile tree sends each tile's element and display messages (children
// first); an unchanged tree sends nothing; SetDepth sends a display update only.
TEST_F(QVTileMessagesTest, UpdatesSendOnlyWhatWasMarked)
{
    QVTile* menu = MakeTileOf("Name = 'Menu', Text = 'Hello'");
    MakeTileOf("Name = 'Child'", menu);
    mHost.Clear();
    UpdateTiles();
    EXPECT_EQ(mHost.Types(), (Types{"MSG_UPDATE_TILE_ELEMENT", "MSG_UPDATE_TILE_DISPLAY", "QVMSG_SET_TILE_RENDER_STYLE",
                                   "MSG_SET_TILE_TEXT", "MSG_UPDATE_TILE_ELEMENT", "MSG_UPDATE_TILE_DISPLAY",
                                   "QVMSG_SET_TILE_RENDER_STYLE", "MSG_SET_TILE_TEXT"}));
    mHost.Clear();
    UpdateTiles();
    EXPECT_TRUE(mHost.mMessages.empty());

    menu->SetDepth(3.0f);
    UpdateTiles();
    EXPECT_TRUE(mHost.OfType("MSG_UPDATE_TILE_ELEMENT").empty());
    EXPECT_EQ(mHost.OfType("MSG_UPDATE_TILE_DISPLAY").size(), 2u);

    // The same text again sends nothing; the same raw text marks all the same.
    mHost.Clear();
    menu->SetText("Hello");
    UpdateTiles();
    EXPECT_TRUE(mHost.mMessages.empty());
    menu->SetRawText("Hello");
    UpdateTiles();
    // The mark spreads: the child sends its text again too.
    EXPECT_EQ(mHost.OfType("MSG_SET_TILE_TEXT").size(), 2u);
}

// Marks spread to the whole subtree only when the tile was not marked yet; the hack marks one tile.
TEST_F(QVTileMessagesTest, MarksSpreadToTheSubtree)
{
    struct Case
    {
        const char* mName;
        void (*mMark)(QVTile&);
        bool mElement;
        bool mDisplay;
        bool mChildMarked;
    };
    const Case cases[] = {
        {"element", [](QVTile& t) { t.MarkElementDirty(); }, true, false, true},
        {"display", [](QVTile& t) { t.MarkDisplayDirty(); }, false, true, true},
        {"position", [](QVTile& t) { t.SetPosition(1.0f, 2.0f); }, true, false, true},
        {"font", [](QVTile& t) { t.SetFont(QVEnum("Small")); }, false, true, true},
        {"alpha", [](QVTile& t) { t.SetAlpha(0.5f); }, false, true, true},
        {"anchor", [](QVTile& t) { t.SetParentAnchor(QVEnum("CENTER")); }, false, false, false},
        {"hack", [](QVTile& t) { t.HackMarkNeedsRenderUpdate(); }, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVTile* parent = MakeTileOf("");
        QVTile* child = MakeTileOf("", parent);
        QVTile* grandchild = MakeTileOf("", child);
        parent->Update();
        c.mMark(*parent);
        EXPECT_EQ(parent->IsElementDirty(), c.mElement);
        EXPECT_EQ(parent->IsDisplayDirty(), c.mDisplay);
        EXPECT_EQ(grandchild->IsElementDirty() || grandchild->IsDisplayDirty(), c.mChildMarked);
        parent->Destroy();
    }
}

// The display update: alpha through the parents, the blinking cursor inside the text, a text read
// as a document, and SetFont reaching every tile below.
TEST_F(QVTileMessagesTest, DisplayUpdatesCarryTheEffectiveLook)
{
    QVTile* parent = MakeTileOf("Alpha = 0.5");
    QVTile* child = MakeTileOf("Alpha = 0.5, Text = 'ab'", parent);
    child->SetAcceptingTextInput(true);
    parent->SetFont(QVEnum("Small"));
    EXPECT_EQ(child->GetFont(), QVEnum("Small"));

    struct Case
    {
        float mBlink;
        const char16_t* mText;
    };
    // Cursor at 1 (after one Left from the end): "a|b" or "a b" by the blink phase.
    mHost.mKeys = {KEY_LEFT};
    mHost.mFrameSeconds = 0.0f;
    child->UpdateTextInput();
    mHost.mKeys.clear();
    parent->Update();
    const Case cases[] = {{0.1f, u"a|b"}, {0.6f, u"a b"}};
    for (const Case& c : cases)
    {
        mHost.Clear();
        child->SetCursorBlinkTime(c.mBlink);
        child->HackMarkNeedsRenderUpdate();
        parent->Update();
        const std::vector<const QVMessage*> texts = mHost.OfType("MSG_SET_TILE_TEXT");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0]->GetArgument<QVWString>(4) == QVWString(c.mText));
        const std::vector<const QVMessage*> displays = mHost.OfType("MSG_UPDATE_TILE_DISPLAY");
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_FLOAT_EQ(displays[0]->GetArgument<float>(5), 0.25f);
    }

    mHost.Clear();
    child->SetAsDocument();
    parent->Update();
    EXPECT_TRUE(mHost.OfType("MSG_SET_TILE_TEXT").empty());
    ASSERT_EQ(mHost.OfType("QVMSG_SET_MENU_DOCUMENT").size(), 1u);
    EXPECT_NE(child->GetDocument(), nullptr);
}

// Formatted text: arguments fed while they are strings; a format that needs more is reported and
// leaves the text as it was.
TEST_F(QVTileMessagesTest, FormattedTextFeedsStringsUntilTheFirstOtherValue)
{
    QVTile* tile = MakeTileOf("Text = 'before'");
    mHost.mTexts["Greeting"] = "Hello %1%, %2%";
    mHost.mTexts["World"] = "Earth";
    Run("A, B, N = 'World', 'Moon', 3");
    const QVScriptVar two[] = {Global("A"), Global("B")};
    tile->SetFormatText("Greeting", two, 2, true);
    EXPECT_EQ(tile->GetText(), QVString("Hello Earth, Moon"));
    tile->SetFormatText("Greeting", two, 2, false);
    EXPECT_EQ(tile->GetText(), QVString("Hello World, Moon"));

    const QVScriptVar stopped[] = {Global("A"), Global("N"), Global("B")};
    tile->SetRawText("before");
    tile->SetFormatText("Greeting", stopped, 3, true);
    EXPECT_EQ(tile->GetText(), QVString("before"));
    EXPECT_EQ(CountReports("boost::too_few_args"), 1u);
}
