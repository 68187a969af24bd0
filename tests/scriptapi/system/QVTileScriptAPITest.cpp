// The script class QVSystemTile on the menu tile: its members reach the tile, answers come back as
// the tiles' instances, and calls that match no signature are script errors.
#include "menus/tiles/QVTile.h"

#include "content/manager/QVContentManager.h"
#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileTable.h"
#include "runtime/context/QVMessage.h"
#include "scriptapi/QVScriptAPITestState.h"
#include "scriptapi/core/QVScriptAPI.h"

namespace
{
class QVNullTileHost : public QVTileHost
{
public:
    void PostRenderMessage(QVMessage* inMessage) override { QVMessage::Release(inMessage); }
    QVVector GetViewResolution() const override { return QVVector(640.0f, 480.0f, 0.0f); }
    float GetFrameSeconds() const override { return 0.0f; }
    QVWString Localize(const QVString& inKey) const override { return QVWString(inKey); }
    bool GetKeyboardCommand(int32_t) const override { return false; }
    QVString GetTypedText() const override { return QVString(); }
    bool IsPasteRequested() const override { return false; }
    QVString GetClipboardText() const override { return QVString(); }
    const QVContentManager& GetContent() const override { return QVContentManager::Get(); }
};

class QVTileScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        Run("Panel = {Name = 'Panel', Size = QVVector(100, 50, 0)} Panel.__index = Panel"
            " function Panel:New() return setmetatable({}, Panel) end");
        mTile = Make(nullptr);
        mChild = Make(mTile.Get());
        Run("Tile = Root.SystemTile");
    }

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

    QVNullTileHost mHost;
    QVTileTable mTable{mHost};
    QVSmartReference<QVTile> mTile;
    QVSmartReference<QVTile> mChild;
};
} // namespace

// The members act on the tile and answer with instances where tiles are asked for.
TEST_F(QVTileScriptAPITest, MembersReachTheTile)
{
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
    EXPECT_TRUE(Eval("Tile == Root.SystemTile").AsBool(false));
    EXPECT_FALSE(Eval("Tile == Child.SystemTile").AsBool(true));
}

// A call that matches no signature is a script error.
TEST_F(QVTileScriptAPITest, ACallMatchingNoSignatureIsAScriptError)
{
    for (const char* call : {"Tile:SetPosition('left')", "Tile:SetTouchable(1, 2)", "Tile:AddSubtile(QVVector())"})
    {
        SCOPED_TRACE(call);
        EXPECT_FALSE(RunFailing(call).empty());
    }
    // Scripts cannot make a tile themselves: tiles come from CreateTile.
    EXPECT_FALSE(Eval("pcall(QVSystemTile)").AsBool(true));
}
