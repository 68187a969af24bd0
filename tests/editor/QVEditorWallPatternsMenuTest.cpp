// The wall pattern menu on the default editor data with three interior tilesets of its own: a
// cell painted by a click into the preview is in the pattern the game's interiors read at once,
// a click beside the grid paints nothing, sizes and test sizes are checked, and the tileset and
// decoration choices stay inside lists that may be empty or shrink.

#include "editor/QVEditorTestFixture.h"

#include "content/interiors/QVInteriorTileset.h"
#include "content/interiors/QVTilesetPieceKey.h"
#include "content/records/QVDataCategory.h"
#include "editor/QVEditorObjectKinds.h"
#include "editor/QVEditorWallPatternChoice.h"
#include "editor/QVEditorWallPatternsMenu.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kPatterns = QVDataCategory::QV_DATA_WALL_PATTERNS;
} // namespace

class QVEditorWallPatternsMenuTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        // "Bare" is named but has no record, "Bridge" holds three decorations, "Lone" one.
        AddTileset("Bare", nullptr);
        AddTileset("Bridge", {"Panel", "Plain", "Vent"});
        AddTileset("Lone", {"Plain"});
        mEditor.SetOpen(true);
        Frame(2);
    }

    void AddTileset(const char* inName, std::initializer_list<const char*> inStyles)
    {
        QVInteriorTileset tileset;
        tileset.mName = QVEnum(inName);
        for (const char* style : inStyles)
            tileset.mStyles.Add(QVEnum(style));
        mContent.SetInteriorTileset(tileset.mName, tileset);
        AddTileset(inName, nullptr);
    }
    void AddTileset(const char* inName, std::nullptr_t)
    {
        QVScriptVar table;
        table.CreateTable(*mGame.mGameplay.GetScript());
        table.SetString("Name", inName);
        mContent.SetDataScript(QVDataCategory::QV_DATA_TILESETS, table);
    }

    QVEditorWallPatternsMenu& Open(const char* inName)
    {
        return OpenMenu<QVEditorWallPatternsMenu>(QV_OBJECT_TYPE_INTERIOR_WALL_PATTERNS, inName);
    }

    // The point of the preview image over the centre of a cell (columns along x, rows along z,
    // the camera 20 in front of the grid's middle with a 60 degree view), as the last frame laid
    // the image out: below the mode buttons at the top of the "Right Frame".
    bool FindCell(const QVEditorWallPatternsMenu& inMenu, float inColumn, float inRow, float& outX, float& outY) const
    {
        const std::string prefix = std::string(inMenu.GetTitle().c_str()) + "/Right Frame_";
        for (ImGuiWindow* window : GImGui->Windows)
        {
            if (std::strncmp(window->Name, prefix.c_str(), prefix.size()) != 0)
                continue;
            const ImVec2 min(window->DC.CursorStartPos.x,
                             window->DC.CursorStartPos.y + ImGui::GetFrameHeight() + GImGui->Style.ItemSpacing.y);
            const float reach = 40.0f * std::tan(3.14159265f / 6.0f);
            const float x = ((inColumn + 0.5f) * 3.0f - 1.5f * inMenu.GetPattern().GetWidth()) / reach;
            const float y = ((inRow + 0.5f) * 3.0f - 1.5f * inMenu.GetPattern().GetHeight()) / reach;
            outX = min.x + (x + 0.5f) * 500.0f;
            outY = min.y + (0.5f - y) * 500.0f;
            return true;
        }
        return false;
    }
};

// Opened and left alone, "BridgePanels" is not written back. A click on a cell of the preview
// paints the chosen piece into the pattern the game reads at once, the other cells as they were;
// a click just left of the grid paints nothing. A new width is stored with the new cells of the
// chosen piece; test sizes below 0 are refused and a test of 4 x 5 solves 5 x 6 cells.
TEST_F(QVEditorWallPatternsMenuTest, APaintedCellIsInThePatternTheGameReads)
{
    MarkStoredTable(kPatterns, "BridgePanels");
    auto& menu = Open("BridgePanels");
    Frame(3);
    EXPECT_TRUE(IsStoredTableMarked(kPatterns, "BridgePanels"));
    ASSERT_EQ(menu.GetPattern().GetWidth(), 4);
    ASSERT_EQ(menu.GetPattern().GetHeight(), 2);
    EXPECT_EQ(menu.GetPattern().GetTile(0, 0).mDecoration, QVEnum("Panel"));
    EXPECT_FALSE(menu.GetChoice().CanPaint()) << "the first tileset has no record";
    ASSERT_TRUE(menu.GetChoice().SelectTileset(1));
    ASSERT_TRUE(menu.GetChoice().SelectDecoration(2));
    ASSERT_TRUE(menu.GetChoice().SelectRotation(1));
    Frame();

    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(FindCell(menu, 1.0f, 1.0f, x, y));
    Click(x, y);
    QVSmartReference<QVDataWallPattern> stored = mContent.GetWallPattern(QVEnum("BridgePanels"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetTile(1, 1), (QVWallPatternTile{QVEnum("Bridge"), QVEnum("Vent"), 1}));
    EXPECT_EQ(stored->GetTile(0, 0), (QVWallPatternTile{QVEnum("Bridge"), QVEnum("Panel"), 0}));
    EXPECT_EQ(stored->GetTile(1, 0).mDecoration, QVEnum("Plain"));

    // x = -1: a third of a cell left of the grid (truncated towards zero it would be column 0).
    ASSERT_TRUE(FindCell(menu, -5.0f / 6.0f, 0.0f, x, y));
    Click(x, y);
    stored = mContent.GetWallPattern(QVEnum("BridgePanels"));
    EXPECT_EQ(stored->GetTile(0, 0).mDecoration, QVEnum("Panel")) << "a click beside the grid";
    EXPECT_FALSE(menu.PaintCell(-1, 0));
    EXPECT_FALSE(menu.PaintCell(4, 0));

    ASSERT_TRUE(menu.Resize(5, 2));
    stored = mContent.GetWallPattern(QVEnum("BridgePanels"));
    EXPECT_EQ(stored->GetWidth(), 5);
    EXPECT_EQ(stored->GetTile(4, 1), (QVWallPatternTile{QVEnum("Bridge"), QVEnum("Vent"), 0}));
    EXPECT_EQ(stored->GetTile(1, 1).mDecoration, QVEnum("Vent"));
    EXPECT_FALSE(menu.Resize(300, 2));
    EXPECT_EQ(menu.GetPattern().GetWidth(), 5);
    ASSERT_TRUE(menu.Resize(-3, 2));
    EXPECT_EQ(mContent.GetWallPattern(QVEnum("BridgePanels"))->GetWidth(), 0) << "below 0 counts as 0";
    ASSERT_TRUE(menu.Resize(4, 2));

    menu.SetMode(QVEditorWallPatternsMenu::QV_MODE_TESTING);
    EXPECT_EQ(menu.GetTestGrid().mWidth, 5);
    EXPECT_EQ(menu.GetTestGrid().mHeight, 6);
    const struct
    {
        int32_t mWidth;
        int32_t mHeight;
        bool mTaken;
    } sizes[] = {{-1, 5, false}, {4, -2, false}, {257, 5, false}, {0, 0, true}, {2, 3, true}};
    for (const auto& size : sizes)
    {
        EXPECT_EQ(menu.SetTest(7, size.mWidth, size.mHeight), size.mTaken) << size.mWidth << " x " << size.mHeight;
        if (size.mTaken)
        {
            EXPECT_EQ(menu.GetTestGrid().mWidth, size.mWidth == 0 ? 0 : size.mWidth + 1);
            EXPECT_EQ(menu.GetTestGrid().mHeight, size.mHeight == 0 ? 0 : size.mHeight + 1);
        }
    }
    Frame(2);
}

// The tileset, decoration and rotation choices over lists that may be empty or shrink: each
// step's index taken or refused, and what is chosen after it.
TEST_F(QVEditorWallPatternsMenuTest, ChoicesStayInsideTheirLists)
{
    QVEditorWallPatternChoice choice(mContent);
    ASSERT_EQ(choice.GetTilesetNames().GetCount(), 3);
    enum Op
    {
        Tileset,
        Decoration,
        Rotation
    };
    const struct
    {
        Op mOp;
        int32_t mIndex;
        bool mTaken;
        const char* mTileset;
        const char* mDecoration;
    } steps[] = {
        {Decoration, 0, false, "Bare", ""}, // no record: no decorations
        {Tileset, 1, true, "Bridge", "Panel"},
        {Decoration, 2, true, "Bridge", "Vent"},
        {Decoration, 3, false, "Bridge", "Vent"},
        {Decoration, -1, false, "Bridge", "Vent"},
        {Tileset, 2, true, "Lone", "Plain"}, // the list shrank under index 2
        {Tileset, 3, false, "Lone", "Plain"},
        {Tileset, -1, false, "Lone", "Plain"},
        {Rotation, 4, false, "Lone", "Plain"},
        {Rotation, 3, true, "Lone", "Plain"},
        {Tileset, 0, true, "Bare", ""},
    };
    for (const auto& step : steps)
    {
        const bool taken = step.mOp == Tileset      ? choice.SelectTileset(step.mIndex)
                           : step.mOp == Decoration ? choice.SelectDecoration(step.mIndex)
                                                    : choice.SelectRotation(step.mIndex);
        EXPECT_EQ(taken, step.mTaken) << step.mOp << " " << step.mIndex;
        EXPECT_EQ(choice.GetTileset(), QVEnum(step.mTileset)) << step.mOp << " " << step.mIndex;
        EXPECT_EQ(choice.GetDecoration(), QVEnum(step.mDecoration)) << step.mOp << " " << step.mIndex;
        EXPECT_EQ(choice.CanPaint(), step.mDecoration[0] != '\0');
    }
    EXPECT_EQ(choice.GetRotation(), 3);

    // No tileset stored at all: nothing is chosen and a menu paints nothing.
    QVContentManager empty;
    QVEditorWallPatternChoice none(empty);
    EXPECT_TRUE(none.GetTileset().IsEmpty());
    EXPECT_FALSE(none.SelectTileset(0));
    EXPECT_FALSE(none.CanPaint());
    empty.Cleanup();
}

// The tileset scan stores the plain pieces (no style) before the styled ones, and the record lists
// every style it stores pieces under, the empty one first: the menu offered that empty name as the
// first decoration and could paint nothing with the default tilesets. It offers the named ones.
TEST_F(QVEditorWallPatternsMenuTest, ThePlainPiecesEmptyStyleIsNoDecoration)
{
    AddTileset("Plated", std::initializer_list<const char*>{});
    for (const char* style : {"", "GlyphBand", "", "Plain"})
        mContent.SetTilesetGeometry(QVTilesetPieceKey{QVEnum("Plated"), 0, 1, QVEnum(style), true, true}, false, nullptr);
    QVInteriorTileset stored;
    ASSERT_TRUE(mContent.FindInteriorTileset(QVEnum("Plated"), stored));
    ASSERT_EQ(stored.mStyles.GetCount(), 3);
    EXPECT_TRUE(stored.mStyles[0].IsEmpty());

    QVEditorWallPatternChoice choice(mContent);
    ASSERT_TRUE(choice.SelectTileset(3));
    ASSERT_EQ(choice.GetTileset(), QVEnum("Plated"));
    ASSERT_EQ(choice.GetDecorationNames().GetCount(), 2);
    EXPECT_EQ(choice.GetDecorationNames()[0], QVEnum("GlyphBand"));
    EXPECT_EQ(choice.GetDecorationNames()[1], QVEnum("Plain"));
    EXPECT_TRUE(choice.CanPaint());
    EXPECT_FALSE(choice.SelectDecoration(2));
}

// A name without a stored pattern opens as the record's defaults (12 x 6 empty cells), and a
// pattern holding rotation values outside the menu's steps (degrees) is shown without a fault.
TEST_F(QVEditorWallPatternsMenuTest, APatternWithoutARecordOrWithDegreesOpens)
{
    auto& fresh = Open("NoSuchPattern");
    EXPECT_EQ(fresh.GetPattern().GetWidth(), 12);
    EXPECT_EQ(fresh.GetPattern().GetHeight(), 6);
    EXPECT_TRUE(fresh.GetPattern().GetTile(0, 0).mTileset.IsEmpty());
    auto& pipes = Open("BridgePipes");
    EXPECT_EQ(pipes.GetPattern().GetTile(1, 0).mRotation, 180);
    Frame(2);
    EXPECT_TRUE(pipes.GetPreviewPartID().IsValid());
}
