#include "content/QVContentTestSupport.h"

#include "content/interiors/QVInteriorTileset.h"
#include "content/records/QVDataWallPattern.h"

#include <string>
#include <vector>

namespace
{
using QVWallPatternTest = QVContentScriptTest;

QVWallPatternTile Tile(const char* inTileset, const char* inDecoration = "", int32_t inRotation = 0)
{
    return QVWallPatternTile{QVEnum(inTileset), QVEnum(inDecoration), inRotation};
}

// A pattern of one row (height 1) of the given tiles, compiled.
QVSmartReference<QVDataWallPattern> MakeRow(const std::vector<QVWallPatternTile>& inTiles)
{
    QVSmartReference<QVDataWallPattern> pattern(new QVDataWallPattern());
    pattern->Resize(static_cast<int32_t>(inTiles.size()), 1, QVEnum(), QVEnum());
    for (size_t x = 0; x < inTiles.size(); ++x)
        pattern->SetTile(static_cast<int32_t>(x), 0, inTiles[x]);
    pattern->Compile();
    return pattern;
}

std::vector<int32_t> Masks(const QVWallPatternNeighbourhood& inEntry)
{
    return std::vector<int32_t>(inEntry.mMasks, inEntry.mMasks + QVWallPatternNeighbourhood::QV_MASK_COUNT);
}
} // namespace

// Sizes default to 12 x 6; missing array entries give empty names and rotation 0; tile key i
// is tile i - 1, row by row.
TEST_F(QVWallPatternTest, LoadFillsTheGridFromTheArrays)
{
    QVDataWallPattern pattern;
    pattern.SetName("Kept");
    pattern.Load(Eval("{}"));
    EXPECT_EQ(pattern.GetName(), QVEnum("Kept"));
    EXPECT_EQ(pattern.GetWidth(), 12);
    EXPECT_EQ(pattern.GetHeight(), 6);
    EXPECT_EQ(pattern.GetTiles().GetCount(), 72);

    pattern.Load(Eval("{ Name = 'Square', Width = 2, Height = 2, Tilesets = { 'A', 'B' }, Rotations = { 0, 0, 90, 'x' } }"));
    EXPECT_EQ(pattern.GetName(), QVEnum("Square"));
    EXPECT_EQ(pattern.GetTile(0, 0), Tile("A"));
    EXPECT_EQ(pattern.GetTile(1, 0), Tile("B"));
    EXPECT_EQ(pattern.GetTile(0, 1), Tile("", "", 90));
    EXPECT_EQ(pattern.GetTile(1, 1), Tile(""));
    EXPECT_EQ(pattern.GetTile(2, 0), QVWallPatternTile::MakeNull()) << "outside the grid";
    EXPECT_EQ(pattern.GetTileList().GetCount(), 5) << "null, A, B, the empty tile, the turned one";
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The tile list and the neighbourhoods of small grids.
TEST_F(QVWallPatternTest, CompileCountsDistinctNeighbourhoods)
{
    const QVSmartReference<QVDataWallPattern> single = MakeRow({Tile("A")});
    ASSERT_EQ(single->GetTileList().GetCount(), 2);
    EXPECT_EQ(single->GetTileList()[0], QVWallPatternTile::MakeNull());
    EXPECT_EQ(single->GetTileList()[1], Tile("A"));
    ASSERT_EQ(single->GetNeighbourhoods().GetCount(), 1);
    EXPECT_EQ(single->GetNeighbourhoods()[0].mCount, 1.0f);
    EXPECT_EQ(Masks(single->GetNeighbourhoods()[0]), (std::vector<int32_t>{1, 1, 1, 1, 2, 1, 1, 1, 1}));

    const struct
    {
        std::vector<QVWallPatternTile> tiles;
        int32_t tileCount;
        int32_t neighbourhoods;
    } cases[] = {
        {{Tile("A"), Tile("A")}, 2, 2},
        {{Tile("A"), Tile("A"), Tile("A")}, 2, 3},
        {{Tile("A"), Tile("A"), Tile("A"), Tile("A")}, 2, 3},
        {{Tile("A", "", 0), Tile("A", "", 90)}, 3, 2},
        {{Tile("A", "Vent"), Tile("A")}, 3, 2},
    };
    for (const auto& entry : cases)
    {
        const QVSmartReference<QVDataWallPattern> row = MakeRow(entry.tiles);
        EXPECT_EQ(row->GetTileList().GetCount(), entry.tileCount);
        EXPECT_EQ(row->GetNeighbourhoods().GetCount(), entry.neighbourhoods);
    }

    // Four in a row: the two inner positions share one neighbourhood.
    const QVSmartReference<QVDataWallPattern> four = MakeRow({Tile("A"), Tile("A"), Tile("A"), Tile("A")});
    EXPECT_EQ(four->GetNeighbourhoods()[1].mCount, 2.0f);
    EXPECT_EQ(Masks(four->GetNeighbourhoods()[1]), (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 1, 1, 1}));
}

// Rows above: the masks run from the top row (dy = +1) down.
TEST_F(QVWallPatternTest, MasksReadTheRowAboveFirst)
{
    QVDataWallPattern pattern;
    pattern.Load(Eval("{ Width = 1, Height = 2, Tilesets = { 'Low', 'High' } }"));
    ASSERT_EQ(pattern.GetNeighbourhoods().GetCount(), 2);
    const int32_t low = 1 << pattern.GetTileIndex(Tile("Low"));
    const int32_t high = 1 << pattern.GetTileIndex(Tile("High"));
    EXPECT_EQ(Masks(pattern.GetNeighbourhoods()[0]), (std::vector<int32_t>{1, high, 1, 1, low, 1, 1, 1, 1}));
    EXPECT_EQ(Masks(pattern.GetNeighbourhoods()[1]), (std::vector<int32_t>{1, 1, 1, 1, high, 1, 1, low, 1}));
}

// Sixteen distinct tiles besides the null tile: the last one found (x outer, y inner) gets no
// index, is reported once and counts as the null tile in every mask.
TEST_F(QVWallPatternTest, TheSixteenthDistinctTileCountsAsNull)
{
    std::vector<QVWallPatternTile> tiles;
    for (int32_t i = 0; i < 16; ++i)
        tiles.push_back(Tile(("T" + std::to_string(i)).c_str()));
    tiles.push_back(Tile("T15"));
    const QVSmartReference<QVDataWallPattern> row = MakeRow(tiles);
    EXPECT_EQ(row->GetTileList().GetCount(), QVDataWallPattern::QV_MAX_TILE_COUNT);
    EXPECT_EQ(mReports.GetCount(), 1u) << "once, though the tile occurs twice";
    EXPECT_TRUE(mReports.Contains("Wall Pattern has more than maximum tile count of: 16"));
    EXPECT_EQ(row->GetTileIndex(Tile("T14")), 15);
    EXPECT_EQ(row->GetTileIndex(Tile("T15")), 0);
    EXPECT_FALSE(row->GetTileList().Contains(Tile("T15")));
    // T14 (x = 14) has T15 to its right, T15 (x = 15) has T14 to its left.
    const std::vector<int32_t> t14 = Masks(row->GetNeighbourhoods()[14]);
    EXPECT_EQ(t14[4], 1 << 15);
    EXPECT_EQ(t14[5], 1);
    const std::vector<int32_t> t15 = Masks(row->GetNeighbourhoods()[15]);
    EXPECT_EQ(t15, (std::vector<int32_t>{1, 1, 1, 1 << 15, 1, 1, 1, 1, 1}));
}

// Resize keeps the tiles inside the new grid and fills the rest; the derived data waits.
TEST_F(QVWallPatternTest, ResizeKeepsTheOverlapAndLeavesTheStatistics)
{
    QVDataWallPattern pattern;
    pattern.Load(Eval("{ Width = 2, Height = 2, Tilesets = { 'A', 'B', 'C', 'D' } }"));
    pattern.Resize(3, 1, "T", "D");
    EXPECT_EQ(pattern.GetWidth(), 3);
    EXPECT_EQ(pattern.GetHeight(), 1);
    EXPECT_EQ(pattern.GetTile(0, 0), Tile("A"));
    EXPECT_EQ(pattern.GetTile(1, 0), Tile("B"));
    EXPECT_EQ(pattern.GetTile(2, 0), Tile("T", "D"));
    EXPECT_EQ(pattern.GetTileList().GetCount(), 5) << "still the 2 x 2 grid's list";
    EXPECT_EQ(pattern.GetNeighbourhoods().GetCount(), 4);
    pattern.Compile();
    EXPECT_EQ(pattern.GetNeighbourhoods().GetCount(), 3);
}

// Save writes what Load reads; sizes out of range are reported and clamped.
TEST_F(QVWallPatternTest, SaveRoundTripsAndSizesAreBounded)
{
    QVDataWallPattern pattern;
    const QVScriptVar source =
        Eval("{ Name = 'Stripe', Width = 3, Height = 1, Tilesets = { 'A', 'B', 'A' }, Decorations = { 'Vent', '', "
             "'Pipes' }, Rotations = { 0, 90, 180 } }");
    pattern.Load(source);
    QVScriptVar saved = mScript.NewTable();
    pattern.Save(saved);
    EXPECT_TRUE(DeepEqual(saved, source));

    pattern.Load(Eval("{ Width = -3, Height = 100000 }"));
    EXPECT_EQ(pattern.GetWidth(), 0);
    EXPECT_EQ(pattern.GetHeight(), QVDataWallPattern::QV_MAX_SIDE);
    EXPECT_TRUE(pattern.GetTiles().IsEmpty());
    EXPECT_EQ(pattern.GetNeighbourhoods().GetCount(), 0);
    EXPECT_EQ(mReports.GetCount(), 2u);
}

// The decoration resolution comes from the interior tileset of tile 0.
TEST_F(QVWallPatternTest, DecorationResolutionComesFromTheFirstTilesTileset)
{
    QVDataWallPattern pattern;
    EXPECT_EQ(pattern.GetDecorationResolution(), -1) << "no tiles";
    pattern.Load(Eval("{ Width = 1, Height = 1, Tilesets = { 'PatternTestTileset' } }"));
    EXPECT_EQ(pattern.GetDecorationResolution(), -1) << "no such tileset";
    QVInteriorTileset tileset;
    tileset.mName = "PatternTestTileset";
    tileset.mDecorationResolution = 4;
    QVContentManager::Get().SetInteriorTileset(tileset.mName, tileset);
    EXPECT_EQ(pattern.GetDecorationResolution(), 4);
    QVContentManager::Get().RemoveInteriorTileset(tileset.mName);
}

// A stored pattern is replaced, not changed under a reader that holds it.
TEST_F(QVWallPatternTest, SettingAPatternReplacesTheStoredObject)
{
    mpManager->SetWallPattern(Eval("{ Name = 'Wall', Width = 1, Height = 1, Tilesets = { 'A' } }"), "Wall");
    const QVSmartReference<QVDataWallPattern> held = mpManager->GetWallPattern("Wall");
    mpManager->SetWallPattern(Eval("{ Width = 2, Height = 1 }"), "Wall");
    EXPECT_EQ(held->GetWidth(), 1);
    const QVSmartReference<QVDataWallPattern> current = mpManager->GetWallPattern("Wall");
    EXPECT_NE(current.Get(), held.Get());
    EXPECT_EQ(current->GetWidth(), 2);
    EXPECT_EQ(current->GetName(), QVEnum("Wall")) << "the name is kept from the stored pattern";
    EXPECT_FALSE(mpManager->GetWallPattern("Other"));
}
