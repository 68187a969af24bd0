// The script class QVSystemTile on the menu tile: its members reach the tile, answers come back as
// the tiles' instances, and calls that match no signature are script errors.
#include "menus/tiles/QVTile.h"

#include "content/manager/QVContentManager.h"
#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileTable.h"
#include "runtime/context/QVMessage.h"
#include "scriptapi/QVScriptAPITestState.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "game/scene/QVScene.h"

#include <luabind/luabind.hpp>

namespace
{
// Runs Lua snippets against real QVTile objects through their script class, with a host that
// answers mostly fixed values in place of a live menu. The fixture opens the gameplay script
// interface, defines the Panel class table, then builds a root tile and one child from it. Their
// script instances become the globals Root and Child, and Tile is the root's SystemTile, so Panel
// must exist before the tiles and the root before its child. Tests assert inside the snippet, read
// globals back through Eval, or look at the engine tile directly.
class QVNullTileHost : public QVTileHost
{
public:
    // The message arrives as a raw pointer and goes no further, so it is released here; just
    // dropping the pointer would leak it.
    void PostRenderMessage(QVMessage* inMessage) override { QVMessage::Release(inMessage); }
    QVVector GetViewResolution() const override { return QVVector(640.0f, 480.0f, 0.0f); }
    float GetFrameSeconds() const override { return 0.0f; }
    // The key itself is the answer, so localized text is predictable without a string table.
    QVWString Localize(const QVString& inKey) const override { return QVWString(inKey); }
    bool GetKeyboardCommand(int32_t) const override { return false; }
    QVString GetTypedText() const override { return QVString(); }
    bool IsPasteRequested() const override { return false; }
    void SetDebugValue(const char*, double) override {}
    QVString GetClipboardText() const override { return QVString(); }
    const QVContentManager& GetContent() const override { return QVContentManager::Get(); }
};

class QVTileScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        // Panel.__index lets an instance read Name and Size from the class table, while New
        // answers a fresh table each time, so two instances share those fields and still compare
        // unequal.
        Run("Panel = {Name = 'Panel', Size = QVVector(100, 50, 0)} Panel.__index = Panel"
            " function Panel:New() return setmetatable({}, Panel) end");
        mTile = Make(nullptr);
        mChild = Make(mTile.Get());
        Run("Tile = Root.SystemTile");
    }

    // Links the tile to its parent before Init and Setup, so both run with the parent in place.
    // The global receives the script instance, not the engine tile. A second call with a parent
    // would replace Child.
    QVSmartReference<QVTile> Make(QVTile* inParent)
    {
        QVSmartReference<QVTile> tile(new QVTile());
        if (inParent)
            inParent->AddSubtile(*tile);
        tile->Init(mScript.GetGlobal("Panel"), QVScriptVar(), mTable, nullptr);
        tile->Setup(mScript.GetGlobal("Panel"));
        mScript.GetGlobals().SetTableValue(inParent ? "Child" : "Root", tile->GetScript());
        return tile;
    }

    // Declaration order matters: the table is constructed from the host, and destruction in
    // reverse lets go of the tile references first, then the table, then the host.
    QVNullTileHost mHost;
    QVTileTable mTable{mHost};
    QVSmartReference<QVTile> mTile;
    QVSmartReference<QVTile> mChild;
};
} // namespace

// The members act on the tile and answer with instances where tiles are asked for.
TEST_F(QVTileScriptAPITest, MembersReachTheTile)
{
    // With both anchors at the lower left, position (1, 2) puts the 100 by 50 tile over x 1 to 101
    // and y 2 to 52, so the ray from (5, 5, -1) along +z meets it. The scroll offset of 20 is held
    // at the limit of 10. GetParentTile and GetTouchedTile answer instances, but GetSubtile
    // answers the bound tile, and the search includes the tile itself.
    Run("assert(Tile:GetScript() == Root and Tile:GetParentTile() == nil)"
        " assert(Child.SystemTile:GetParentTile() == Root and Tile:GetChildren()[1] == Child)"
        " Tile:SetPosition(1, 2) assert(Tile:GetPosition() == QVVector(1, 2, 0))"
        " Tile:SetParentAnchor('LOWER_LEFT') Tile:SetOriginAnchor('LOWER_LEFT') Tile:Update()"
        " assert(Tile:GetSize() == QVVector(100, 50, 0) and Tile:GetWorldLowerLeft() == QVVector(1, 2, 0))"
        " Tile:SetRawText('abc') assert(Tile:GetText() == 'abc')"
        " Tile:SetTouchable(true) assert(Tile:GetTouchable())"
        " assert(Tile:GetTouchedTile(QVVector(5, 5, -1), QVVector(0, 0, 1), true) == Root)"
        " assert(Tile:GetSubtile('Panel') == Tile and tostring(Tile) == 'Panel')"
        " local w = Tile:ToWatch({}) assert(w.Name == 'Panel' and w.Touchable == true)"
        " Tile:SetScrollLimits(QVVector(0, 0, 0), QVVector(0, 10, 0)) Tile:AddScrollOffset(QVVector(0, 20, 0))"
        " assert(Tile:GetScrollOffset() == QVVector(0, 10, 0))"
        " Tile:SetFormatRawText('%1%-%2%', 'a', 'b', nil, nil) assert(Tile:GetText() == 'a-b')");
    EXPECT_TRUE(mTile->GetTouchable());
}

// Two tiles compare equal only when they are the same tile.
TEST_F(QVTileScriptAPITest, TilesAreEqualOnlyToThemselves)
{
    // Each default is the opposite of the expected answer, so an expression that yields no boolean
    // fails the test.
    EXPECT_TRUE(Eval("Tile == Root.SystemTile").AsBool(false));
    EXPECT_FALSE(Eval("Tile == Child.SystemTile").AsBool(true));
}

// A call that matches no signature is a script error.
TEST_F(QVTileScriptAPITest, ACallMatchingNoSignatureIsAScriptError)
{
    // The three mismatches differ: a string for a position, one argument too many, and a vector
    // where a tile belongs.
    for (const char* call : {"Tile:SetPosition('left')", "Tile:SetTouchable(1, 2)", "Tile:AddSubtile(QVVector())"})
    {
        SCOPED_TRACE(call);
        EXPECT_FALSE(RunFailing(call).empty());
    }
    // Scripts cannot make a tile themselves: tiles come from CreateTile.
    EXPECT_FALSE(Eval("pcall(QVSystemTile)").AsBool(true));
}

// Every member of the tile's script class, in the order of its table, with each of its
// signatures, answers without a script error; the answers are of the documented kinds.
TEST_F(QVTileScriptAPITest, EveryMemberTakesItsSignatures)
{
    QVScene scene;
    // Published as a plain pointer: the local variable still owns the scene, so the global is
    // usable only until this test ends.
    luabind::globals(mScript.GetState())["Scene"] = &scene;
    // Order matters here: the absolute position and size follow the relative ones so the later
    // checks read (1, 2, 0) and 100, and Kill, Close and Destroy come last because the other calls
    // need live tiles.
    Run("local t, c = Tile, Child.SystemTile"
        " assert(t == t and t ~= c and type(tostring(t)) == 'string')"
        " assert(type(t:ToWatch({})) == 'table')"
        " t:Update() assert(t:GetScript() == Root)"
        " local extra = Child.SystemTile t:AddSubtile(extra)"
        " assert(c:GetParentTile() == Root and type(t:GetChildren()) == 'table')"
        " t:SetRenderStyle('MENU_RENDER_STYLE_DEFAULT') t:SetRenderStyle(QVEnum('MENU_RENDER_STYLE_DEFAULT'))"
        " t:SetRenderParam('Glow', 1) t:SetName('Panel')"
        " t:SetPositionRelative(0.5, 0.5) t:SetPositionRelative(QVVector(0.5, 0.5, 0))"
        " t:SetPosition(1, 2) t:SetPosition(QVVector(1, 2, 0))"
        " t:SetOriginAnchor('LOWER_LEFT') t:SetParentAnchor('LOWER_LEFT')"
        " t:SetSizeRelative(QVVector(0.5, 0.5, 0)) t:SetSize(QVVector(100, 50, 0)) t:SetScale(1) t:Update()"
        " t:SetIndicatorScale(1) t:SetDepth(2) t:SetTouchable(true)"
        " t:SetFormatText('%1%', 'a', nil, nil, nil) t:SetFormatRawText('%1%', 'a', nil, nil, nil)"
        " t:SetRawText('abc') t:SetText('abc') assert(t:GetText() == 'abc') t:SetFont('Default')"
        " assert(t:GetName() == QVEnum('Panel') and t:GetSize().x == 100 and t:GetDepth() == 2)"
        " t:SetColor(QVVector(1, 1, 1)) t:SetAlpha(1) t:SetHSVMult(QVVector(0, 1, 1)) t:SetAsDocument()"
        " t:SetRawText('plain') t:SetBlockClickCancel(true) assert(t:GetTouchable())"
        " assert(t:GetPosition() == QVVector(1, 2, 0)) t:Update()"
        " assert(t:GetTouchedTile(QVVector(5, 5, -1), QVVector(0, 0, 1), false) ~= nil)"
        " assert(t:GetWorldLowerLeft() and t:GetWorldUpperRight() and t:GetLocalVectorTo(QVVector(0, 0, 0)))"
        " t:SetScene(Scene) t:SetScrollLimits(QVVector(0, 0, 0), QVVector(0, 10, 0))"
        " t:SetScrollOffset(QVVector(0, 1, 0)) assert(t:GetScrollOffset() == QVVector(0, 1, 0))"
        " t:AddScrollOffset(QVVector(0, 1, 0)) t:SetAcceptingTextInput(false)"
        " t:SetDistanceAlphaRange(1, 2, 3, 4) t:SetKeepOnscreen(true) t:SetIgnoreDepth(true)"
        " t:HackMarkNeedsRenderUpdate() assert(t:GetSubtile('Panel') == t)"
        " t:PlayAnimation({}, nil)"
        " c:Kill() t:Update() t:CreateMenu(-1, false) t:Close() t:Destroy()");
    // A failed Lua assert raises a script error too, so this covers the snippet's asserts as well
    // as its signatures.
    EXPECT_TRUE(ScriptErrors().empty());
}

// A script that keeps a tile after the tile is gone gets a report and nothing (nil where the
// member answers), never the freed tile.
TEST_F(QVTileScriptAPITest, AKeptTileThatIsGoneAnswersNothing)
{
    Run("Kept = Child.SystemTile");
    mTile->Destroy();
    mChild->Destroy();
    // The identifier is read before the reference is dropped; afterwards it is the only way to ask
    // whether the tile still lives.
    const QVID id = mChild->GetID();
    mChild = QVSmartReference<QVTile>();
    // Stops the test if something still holds the tile, since the calls below would then reach a
    // live one.
    ASSERT_EQ(QVTile::FindLive(id), nullptr);
    Run("Answers = {Kept:GetScript(), Kept:GetParentTile(), Kept:GetSubtile('Panel')}"
        " Kept:SetPosition(1, 2) Kept:Close()"
        " Size = Kept:GetSize() Touchable = Kept:GetTouchable()");
    EXPECT_TRUE(Eval("Answers[1] == nil and Answers[2] == nil and Answers[3] == nil").AsBool(false));
    // Members that answer by value give a zero vector and false rather than nil.
    EXPECT_TRUE(Eval("Size == QVVector(0, 0, 0) and Touchable == false").AsBool(false));
    EXPECT_TRUE(mReports.Contains("QVSystemTile: the tile is gone; the call does nothing"));
    EXPECT_TRUE(ScriptErrors().empty());
}
