// The wall decoration solver on preview runs of learned patterns, and the wall runs of rooms on
// a hand-drawn generator grid.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVWallDecorationGen.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class QVWallDecorationGenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mScript.Open()); }
    void TearDown() override { QVContentManager::Get().RemoveInteriorTileset(QVEnum("WallGenTestTiles")); }

    // A pattern learned from a grid of decorations, the rows given top first ('.' the empty tile).
    QVSmartReference<QVDataWallPattern> Learn(const std::vector<std::string>& inRows)
    {
        const int32_t height = static_cast<int32_t>(inRows.size());
        const int32_t width = static_cast<int32_t>(inRows.front().size());
        std::string tilesets = "{";
        std::string decorations = "{";
        for (int32_t y = 0; y < height; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                const char c = inRows[height - 1 - y][x];
                const std::string tileset = c == '.' ? "QV_WALL_PATTERN_NULL_TYPE" : "WallGenTestTiles";
                const std::string decoration = c == '.' ? "QV_WALL_PATTERN_NULL_TYPE" : std::string("Glyph") + c;
                tilesets += "'" + tileset + "',";
                decorations += "'" + decoration + "',";
            }
        }
        const std::string table = "__pattern = { Width = " + std::to_string(width) + ", Height = " +
                                  std::to_string(height) + ", Tilesets = " + tilesets + "}, Decorations = " +
                                  decorations + "} }";
        EXPECT_TRUE(mScript.RunString(table.c_str()));
        QVSmartReference<QVDataWallPattern> pattern(new QVDataWallPattern());
        pattern->Load(mScript.GetGlobal("__pattern"));
        return pattern;
    }

    // The decorations of a solved preview run, row by row from the top ('.' for none).
    static std::vector<std::string> Preview(QVDataWallPattern* inPattern, int32_t inWidth, int32_t inHeight,
                                            int32_t inSeed)
    {
        QVWallDecorationGen gen(nullptr);
        gen.AddPreviewRun(inWidth, inHeight, inPattern);
        QVRandom random(inSeed, 92749);
        gen.SolveRun(gen.GetRuns().front(), random);
        std::vector<std::vector<QVWallPatternTile>> tiles;
        gen.GetPreviewTiles(tiles);
        std::vector<std::string> rows;
        for (int32_t v = static_cast<int32_t>(tiles.front().size()) - 1; v >= 0; --v)
        {
            std::string row;
            for (const auto& column : tiles)
            {
                const std::string name = column[v].mDecoration.GetString().GetStd();
                row += name.size() == 6 ? name[5] : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    QVReportRecorder mReports;
    QVScript mScript;
};
} // namespace

TEST_F(QVWallDecorationGenTest, APatternOfOneGlyphFillsEveryTileWithoutADraw)
{
    const QVSmartReference<QVDataWallPattern> pattern = Learn({"AAA", "AAA", "AAA"});
    QVWallDecorationGen gen(nullptr);
    gen.AddPreviewRun(4, 2, pattern.Get());
    QVRandom random(5, 92749);
    gen.SolveRun(gen.GetRuns().front(), random);
    // Every tile decided by propagation alone: no collapse or resolve drew from the generator.
    QVRandom fresh(5, 92749);
    EXPECT_EQ(random.NextInt(), fresh.NextInt());
    // The grid has one more column and row than the run, which hold no tile and stay empty.
    EXPECT_EQ(Preview(pattern.Get(), 4, 2, 5), (std::vector<std::string>{".....", "AAAA.", "AAAA."}));
}

TEST_F(QVWallDecorationGenTest, ALearnedPatternIsReproducedFromItsSeed)
{
    // Glyphs A and B side by side in every arrangement: many rules fit, the draws decide.
    const QVSmartReference<QVDataWallPattern> pattern = Learn({"AABBA", "BABAB", "ABBAA", "BBAAB", "AAABB"});
    const std::vector<std::string> first = Preview(pattern.Get(), 6, 3, 11);
    EXPECT_EQ(Preview(pattern.Get(), 6, 3, 11), first);
    bool anotherSeedDiffers = false;
    for (int32_t seed = 12; seed < 20; ++seed)
        anotherSeedDiffers = anotherSeedDiffers || Preview(pattern.Get(), 6, 3, seed) != first;
    EXPECT_TRUE(anotherSeedDiffers);
    for (const std::string& row : first)
        EXPECT_EQ(row.find_first_not_of("AB."), std::string::npos) << row;
    EXPECT_EQ(first.front(), ".......");
}

TEST_F(QVWallDecorationGenTest, RunsFollowEachWallLineAtTheTilesetsResolution)
{
    QVInteriorTileset tileset;
    tileset.mDecorationResolution = 2;
    QVContentManager::Get().SetInteriorTileset(QVEnum("WallGenTestTiles"), tileset);
    QVSmartReference<QVDataWallPattern> pattern = Learn({"AA", "AA"});
    ASSERT_EQ(pattern->GetDecorationResolution(), 2);

    // Room 7 holds (1, 1) and (2, 1), room 8 holds (3, 1); everything else is closed.
    QVSmartReference<QVInteriorGen> generator(new QVInteriorGen(&QVContentManager::Get()));
    generator->SetSize(5, 3, 1);
    const int32_t owners[3] = {7, 7, 8};
    for (int32_t x = 1; x <= 3; ++x)
    {
        QVInteriorGenCell& cell = generator->GetCell(QVGridCoord3D(x, 1, 0));
        cell.mOpen = 1;
        cell.mOwner = owners[x - 1];
    }
    ASSERT_TRUE(mScript.RunString("__table = { Width = 1, Height = 1, Tilesets = { 'WallGenTestTiles' }, "
                                  "Decorations = { 'GlyphA' } }"));
    QVContentManager::Get().SetWallPattern(mScript.GetGlobal("__table"), QVEnum("WallGenTestGlyphs"));

    QVRoomGenResult room;
    room.mWallPattern = QVEnum("WallGenTestGlyphs");
    room.mCells = {QVGridCoord3D(1, 1, 0), QVGridCoord3D(2, 1, 0)};
    QVWallDecorationGen gen(&QVContentManager::Get());
    gen.Generate(*generator, room);

    // North, south, west and east: the east wall is that of cell (2, 1), where room 8 begins.
    ASSERT_EQ(gen.GetRuns().size(), 4u);
    const QVWallDecorationRun& north = gen.GetRuns()[0];
    EXPECT_EQ(north.mSide, QVCompassDir::North);
    // The north wall line runs on over room 8's cell: three cells of two by two tiles.
    EXPECT_EQ(north.mTiles.size(), 12u);
    EXPECT_EQ(north.mMinU, 2);
    EXPECT_EQ(north.mMaxU, 7);
    EXPECT_EQ(north.mMinV, 0);
    EXPECT_EQ(north.mMaxV, 1);
    EXPECT_EQ(north.mTiles.count(QVGridCoord3D(6, 2, 1)), 1u);
    EXPECT_EQ(gen.GetRuns()[1].mSide, QVCompassDir::South);
    EXPECT_EQ(gen.GetRuns()[2].mSide, QVCompassDir::West);
    EXPECT_EQ(gen.GetRuns()[2].mTiles.size(), 4u);
    EXPECT_EQ(gen.GetRuns()[3].mSide, QVCompassDir::East);
    EXPECT_EQ(gen.GetRuns()[3].mMinU, 2);

    QVRandom random(room.mSeed, 92749);
    for (QVWallDecorationRun& run : gen.GetRuns())
        gen.SolveRun(run, random);
    gen.WriteToRoom(room);
    EXPECT_EQ(room.GetWallDecorations(QVCompassDir::North).size(), 12u);
    EXPECT_EQ(room.GetWallDecorations(QVCompassDir::West).size(), 4u);
    ASSERT_EQ(room.GetWallDecorations(QVCompassDir::North).count(QVGridCoord3D(2, 2, 0)), 1u);
    EXPECT_EQ(room.GetWallDecorations(QVCompassDir::North).at(QVGridCoord3D(2, 2, 0)).mDecoration, QVEnum("GlyphA"));
}

TEST_F(QVWallDecorationGenTest, ARunWithoutTilesIsLeftEmpty)
{
    // No tileset gives the pattern a resolution: the room's runs have no tiles, nothing to solve.
    QVSmartReference<QVInteriorGen> generator(new QVInteriorGen(&QVContentManager::Get()));
    generator->SetSize(1, 1, 1);
    generator->GetCell(QVGridCoord3D(0, 0, 0)).mOpen = 1;
    generator->GetCell(QVGridCoord3D(0, 0, 0)).mOwner = 3;
    ASSERT_TRUE(mScript.RunString("__table = { Width = 1, Height = 1, Tilesets = { 'NoSuchTiles' }, "
                                  "Decorations = { 'GlyphA' } }"));
    QVContentManager::Get().SetWallPattern(mScript.GetGlobal("__table"), QVEnum("WallGenTestUntiled"));
    QVRoomGenResult room;
    room.mWallPattern = QVEnum("WallGenTestUntiled");
    room.mCells = {QVGridCoord3D(0, 0, 0)};
    QVWallDecorationGen gen(&QVContentManager::Get());
    gen.Generate(*generator, room);
    ASSERT_EQ(gen.GetRuns().size(), 4u);
    QVRandom random(1, 92749);
    for (QVWallDecorationRun& run : gen.GetRuns())
    {
        gen.SolveRun(run, random);
        EXPECT_TRUE(run.mTiles.empty());
        EXPECT_EQ(run.mGridWidth, 0);
        EXPECT_TRUE(run.mGrid.empty());
    }
    gen.WriteToRoom(room);
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_TRUE(room.GetWallDecorations(side).empty());
}
