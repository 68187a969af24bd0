// Hand-made interior grid files (text maps below version 6): the rows of cell characters, the
// optional tileset, decoration, door and entity blocks, and the rooms built from them.

#include "interiors/map/QVInteriorMapFiles.h"
#include "interiors/map/QVInteriorMapFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class QVInteriorMapGridLoadTest : public QVInteriorMapFixture
{
protected:
    void SetUp() override
    {
        QVInteriorMapFixture::SetUp();
        for (const char* table : {"{ ClassName = 'Items.CeilingLight1' }", "{ ClassName = 'CeilingLight1' }",
                                  "{ ClassName = 'CeilingLight2' }", "{ ClassName = 'DoorAngled', IsDoor = true }"})
        {
            ASSERT_TRUE(mScript.RunString((std::string("__type = ") + table).c_str()));
            mpContent->RegisterEntityType(mScript.GetGlobal("__type"));
        }
    }

    QVSmartReference<QVInteriorMap> Load(const std::vector<std::string>& inLines, int32_t inVersion = 5)
    {
        std::string text = "QVG\n" + std::to_string(inVersion) + "\nSTART OBJECT\nINTERIOR\n";
        for (const std::string& line : inLines)
            text += line + "\n";
        mPath = QVString(mFolder.WriteFile("Grid.qvi", text).string());
        return QVLoadInteriorMap(*mpContent, mPath);
    }

    // Six rows of six cells: a room of 3 x 3 cells closed by its walls, a light in its middle.
    static std::vector<std::string> Rows()
    {
        return {"6", "xxxxxx", "x789xx", "x4*6xx", "x123xx", "......", "......", "false", "", "0"};
    }
    // One value per cell (rows from y = 5 down to 0), inValues[{x, y}] where given.
    static void AddCells(std::vector<std::string>& ioLines, const char* inWord,
                         const std::vector<std::pair<std::pair<int, int>, std::string>>& inValues)
    {
        ioLines.push_back(inWord);
        for (int y = 5; y >= 0; --y)
            for (int x = 0; x < 6; ++x)
            {
                std::string value;
                for (const auto& [cell, text] : inValues)
                    if (cell == std::pair{x, y})
                        value = text;
                ioLines.push_back(value);
            }
    }

    QVTempFolder mFolder;
    QVString mPath;
};

int32_t CountObjects(const QVInteriorMap& inMap, const char* inType, bool inIsEntrance)
{
    return static_cast<int32_t>(std::count_if(inMap.GetObjects().begin(), inMap.GetObjects().end(),
                                              [&](const QVInteriorObject& inObject) {
                                                  return inObject.mInfo.mType == QVEnum(inType) &&
                                                         inObject.mIsEntrance == inIsEntrance;
                                              }));
}
} // namespace

TEST_F(QVInteriorMapGridLoadTest, AFileEndingAfterItsRowsBuildsTheEnclosedRoom)
{
    const QVSmartReference<QVInteriorMap> map = Load(Rows());
    ASSERT_TRUE(map);
    EXPECT_EQ(mReports.GetCount(), 0u) << testing::PrintToString(mReports.GetTexts());
    EXPECT_EQ(map->GetGridWidth(), 6);
    EXPECT_EQ(map->GetGridDepth(), 6);
    EXPECT_EQ(map->GetGridCellWidth(), 2);
    EXPECT_EQ(map->GetGridCellHeight(), 3);
    ASSERT_EQ(map->GetRooms().GetCount(), 1);
    EXPECT_EQ(map->GetRooms()[0].mCoords.GetCount(), 9);
    // The "*" cell's light, placed by the row itself.
    EXPECT_EQ(CountObjects(*map, "Items.CeilingLight1", false), 1);
}

TEST_F(QVInteriorMapGridLoadTest, TheBlocksGiveTilesetsLightsOnRoomCellsDoorsAndEntities)
{
    std::vector<std::string> lines = Rows();
    AddCells(lines, "TILESETS", {{{2, 3}, "Engineering"}, {{1, 4}, "NULL STRING"}});
    AddCells(lines, "DECORATIONS", {{{1, 4}, "LIGHT_1"}, {{0, 0}, "LIGHT_2"}, {{3, 2}, "NONE"}});
    lines.push_back("DOORS");
    for (int y = 6; y >= 0; --y)
        for (int x = 0; x <= 6; ++x)
        {
            // A door on the W wall of (1, 3); one on (3, 3)'s S edge, which has no wall there.
            lines.push_back(x == 1 && y == 3 ? "5" : "0");
            lines.push_back(x == 3 && y == 3 ? "6" : "0");
            lines.push_back("0");
        }
    lines.insert(lines.end(), {"ENTITIES", "5"});
    for (const char* turn : {"3.1415927", "1.5707964", "0.3"})
        lines.insert(lines.end(), {"Door", "0.0", "8.0", "0.0", turn, "0.0", "0.0", "0.0", "0.0", "0.0", "17"});
    lines.insert(lines.end(), {"Crate", "1.0", "7.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "18"});
    // A door entity of a type the game never registered: asking whether it is a door must not
    // register it, so it is dropped like any unknown type.
    lines.insert(lines.end(), {"UnknownDoor", "0.0", "8.0", "0.0", "3.1415927", "0.0", "0.0", "0.0", "0.0", "0.0",
                               "19"});

    const QVSmartReference<QVInteriorMap> map = Load(lines);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetRooms().GetCount(), 1);
    const QVInteriorRoom& room = map->GetRooms()[0];
    ASSERT_EQ(room.mTileset.count({2, 3, 0}), 1u);
    EXPECT_EQ(room.mTileset.at({2, 3, 0}), QVEnum("Engineering"));
    EXPECT_EQ(room.mTileset.count({1, 4, 0}), 0u);

    // LIGHT_1 on a room cell; LIGHT_2 on an empty cell places nothing.
    EXPECT_EQ(CountObjects(*map, "CeilingLight1", true), 1);
    EXPECT_EQ(CountObjects(*map, "CeilingLight2", true), 0);
    EXPECT_EQ(CountObjects(*map, "Crate", false), 1);

    // The block's one door on a wall, then the three door entities: S, W and diagonal.
    std::vector<int32_t> directions;
    for (const QVInteriorDoor& door : map->GetDoors())
        directions.push_back(door.mDirection);
    EXPECT_EQ(directions, (std::vector<int32_t>{3, 2, 3, -1}));
    EXPECT_FALSE(mpContent->HasEntityType(QVEnum("UnknownDoor")));
    EXPECT_EQ(CountObjects(*map, "UnknownDoor", false), 0);
    ASSERT_FALSE(map->GetDoors().IsEmpty());
    EXPECT_EQ(map->GetDoors()[0].mCoordX, 1);
    EXPECT_EQ(map->GetDoors()[0].mCoordY, 3);
}

TEST_F(QVInteriorMapGridLoadTest, AnUnknownCharacterIsReportedWithItsPositionAndLeftEmpty)
{
    std::vector<std::string> lines = Rows();
    lines[5] = "..5...";
    const QVSmartReference<QVInteriorMap> map = Load(lines);
    ASSERT_TRUE(map);
    EXPECT_TRUE(mReports.Contains(
        (std::string("Unrecognized interior grid value [5] in file [") + mPath.GetStd() + "] at position [2,1]")
            .c_str()))
        << testing::PrintToString(mReports.GetTexts());
}

// A damaged grid file makes a bounded number of reports, each of which costs a call stack: a
// grid of 1000 rows of 500 characters without a meaning (before: one report per cell, 482,612
// of them and a 123 MB log before the first frame), and 2,800 rows longer than the line buffer
// (before: one report per line). The first three are reported each, the rest counted in one.
TEST_F(QVInteriorMapGridLoadTest, ADamagedGridFileMakesABoundedNumberOfReports)
{
    std::vector<std::string> unknown = {"1000"};
    unknown.insert(unknown.end(), 1000, std::string(500, '?'));
    unknown.insert(unknown.end(), {"false", "", "0"});
    EXPECT_TRUE(Load(unknown));
    EXPECT_EQ(mReports.GetCount(), 4u) << testing::PrintToString(mReports.GetTexts());
    EXPECT_TRUE(mReports.Contains("Unrecognized interior grid values: 499997 more in file ["))
        << testing::PrintToString(mReports.GetTexts());

    mReports.Clear();
    std::vector<std::string> longLines = {"2800"};
    longLines.insert(longLines.end(), 2800, std::string(1100, 'x'));
    Load(longLines);
    const std::vector<std::string> texts = mReports.GetTexts();
    const auto longLineReports = std::count_if(texts.begin(), texts.end(), [](const std::string& inText) {
        return inText.find("characters; it is skipped") != std::string::npos;
    });
    EXPECT_EQ(longLineReports, 3);
    EXPECT_TRUE(mReports.Contains("2797 more lines of ")) << testing::PrintToString(texts);
    EXPECT_LE(texts.size(), 6u) << testing::PrintToString(texts);
}

TEST_F(QVInteriorMapGridLoadTest, DamagedGridFilesAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> lines;
        const char* report;
    };
    std::vector<std::string> missingWord = Rows();
    missingWord.push_back("TILESET");
    std::vector<std::string> tooManyRows = {"400000000", "xx"};
    std::vector<std::string> negativeRows = {"-2"};
    std::vector<std::string> noDecorations = Rows();
    AddCells(noDecorations, "TILESETS", {});
    noDecorations.push_back("DOORS");
    std::vector<std::string> hugeEntities = Rows();
    AddCells(hugeEntities, "TILESETS", {});
    AddCells(hugeEntities, "DECORATIONS", {});
    hugeEntities.push_back("DOORS");
    for (int i = 0; i < 49 * 3; ++i)
        hugeEntities.push_back("0");
    hugeEntities.insert(hugeEntities.end(), {"ENTITIES", "900000000", "Crate"});
    const Case cases[] = {
        {"a misspelt block word", missingWord, "expected \"TILESETS\" but found \"TILESET\""},
        {"more rows than the file holds", tooManyRows, "the file ends after 2 of its 400000000 rows"},
        {"a negative row count", negativeRows, "a negative row count -2"},
        {"a missing block", noDecorations, "expected \"DECORATIONS\""},
        {"more entities than the file holds", hugeEntities, "of its 900000000 entities"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mReports.Clear();
        EXPECT_FALSE(Load(c.lines));
        EXPECT_TRUE(mReports.Contains(c.report)) << testing::PrintToString(mReports.GetTexts());
        EXPECT_TRUE(mReports.Contains((std::string("Interior grid file ") + mPath.GetStd()).c_str()));
    }
}
