// The script class QVSystemTile on the menus' no-op tile: every member scripts will call is there
// with its signature, says once that menus are not available and answers its type's empty value.
#include "common/QVLogCapture.h"
#include "game/services/QVTileUnavailable.h"
#include "game/services/QVUnavailableNote.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <luabind/luabind.hpp>

namespace
{
class QVTileScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        luabind::globals(L())["Tile"] = &mTile;
        luabind::globals(L())["Other"] = &mOther;
    }

    QVLogCapture mLog;
    QVUnavailableNote mMenusNote{"Menus"};
    QVTileUnavailable mTile{mMenusNote};
    QVTileUnavailable mOther{mMenusNote};
};

// Each call of the tile's script interface, by the signatures of its members, runs without a
// script error and answers nothing a script could take for a real tile; the menus say so once.
TEST_F(QVTileScriptAPITest, EveryMemberAnswersEmptyAndTheMenusSayOnceTheyAreNotAvailable)
{
    const char* const calls[] = {
        "assert(Tile:ToWatch({}) == nil)",
        "Tile:Close() Tile:Destroy() Tile:CreateMenu(-1, true) Tile:Update() Tile:Kill()",
        "assert(Tile:GetScript() == nil and Tile:GetParentTile() == nil and Tile:GetChildren() == nil)",
        "Tile:AddSubtile(Other)",
        "Tile:SetRenderStyle('Box') Tile:SetRenderStyle(QVEnum('Box')) Tile:SetRenderParam('Glow', 1)",
        "Tile:SetName('Title') Tile:SetOriginAnchor('Center') Tile:SetParentAnchor('TopLeft')",
        "Tile:SetPositionRelative(0.5, 0.5) Tile:SetPositionRelative(QVVector(0.5, 0.5, 0))",
        "Tile:SetPosition(1, 2) Tile:SetPosition(QVVector(1, 2, 0))",
        "Tile:SetSizeRelative(QVVector(1, 1, 0)) Tile:SetSize(QVVector(10, 10, 0))",
        "Tile:SetScale(2) Tile:SetIndicatorScale(2) Tile:SetDepth(3) Tile:SetTouchable(true)",
        "Tile:SetFormatText('Count', 1, 2, nil, nil) Tile:SetFormatRawText('%d', 1, nil, nil, nil)",
        "Tile:SetRawText('a') Tile:SetText('b') Tile:SetFont('Small') assert(Tile:GetText() == '')",
        "assert(Tile:GetName() == QVEnum('') and Tile:GetSize() == QVVector(0, 0, 0) and Tile:GetDepth() == 0)",
        "Tile:SetColor(QVVector(1, 0, 0)) Tile:SetAlpha(0.5) Tile:SetHSVMult(QVVector(1, 1, 1))",
        "Tile:SetAsDocument() Tile:SetBlockClickCancel(true) assert(Tile:GetTouchable() == false)",
        "assert(Tile:GetPosition() == QVVector(0, 0, 0))",
        "assert(Tile:GetTouchedTile(QVVector(0, 0, 0), QVVector(0, 0, 1), true) == nil)",
        "assert(Tile:GetWorldLowerLeft() == QVVector(0, 0, 0) and Tile:GetWorldUpperRight() == QVVector(0, 0, 0))",
        "assert(Tile:GetLocalVectorTo(QVVector(1, 1, 1)) == QVVector(0, 0, 0))",
        "Tile:SetScrollLimits(QVVector(0, 0, 0), QVVector(1, 1, 0)) Tile:SetScrollOffset(QVVector(1, 0, 0))",
        "Tile:AddScrollOffset(QVVector(1, 0, 0)) assert(Tile:GetScrollOffset() == QVVector(0, 0, 0))",
        "Tile:SetAcceptingTextInput(true) Tile:SetDistanceAlphaRange(1, 2, 3, 4)",
        "Tile:SetKeepOnscreen(true) Tile:SetIgnoreDepth(true) Tile:HackMarkNeedsRenderUpdate()",
        "assert(Tile:GetSubtile('Title') == nil) Tile:SetDocumentFile('Help.txt', 'Small')",
        "Tile:PlayAnimation({}, function() end)",
        "assert(tostring(Tile) == '')",
    };
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        Run(call);
    }
    EXPECT_EQ(mLog.Count("Menus is not available yet"), 1);
}

// Two tiles compare equal only when they are the same tile.
TEST_F(QVTileScriptAPITest, TilesAreEqualOnlyToThemselves)
{
    EXPECT_TRUE(Eval("Tile == Tile").AsBool(false));
    EXPECT_FALSE(Eval("Tile == Other").AsBool(true));
}

// A call that matches no signature is a script error naming the member; scripts cannot make a
// tile themselves.
TEST_F(QVTileScriptAPITest, ACallMatchingNoSignatureIsAScriptError)
{
    for (const char* call : {"Tile:SetPosition('left')", "Tile:SetTouchable(1, 2)", "Tile:AddSubtile(QVVector())"})
    {
        SCOPED_TRACE(call);
        EXPECT_FALSE(RunFailing(call).empty());
    }
    EXPECT_FALSE(Eval("pcall(QVSystemTile)").AsBool(true));
}
} // namespace
