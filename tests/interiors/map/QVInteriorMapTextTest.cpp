// Interior map files in the text form: what Save writes reads back the same, the older layouts
// read by their version, and damaged files are refused with a report naming the file and line.

#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "runtime/io/QVTextFileStream.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Each test makes an interior map file in a temporary folder, loads it through QVLoadInteriorMap
// and checks the map or the reports. OneRoomMap lists the lines of a small valid map in the layout
// of a given version, and LoadLines puts the object frame before them, so a test can damage a file
// by replacing one line by its index. RoundTrip goes the other way and saves a built map before
// loading it. Both ways leave the file's path in mPath, which SavedText and the checks of report
// texts read afterwards.
class QVInteriorMapTextTest : public QVInteriorMapFixture
{
protected:
    // The file of the lines (one value each) under the object frame of the version.
    QVSmartReference<QVInteriorMap> LoadLines(int32_t inVersion, const std::vector<std::string>& inLines)
    {
        std::string text = "QVG\n" + std::to_string(inVersion) + "\nSTART OBJECT\nINTERIOR\n";
        for (const std::string& line : inLines)
            text += line + "\n";
        // The lines end in a bare "\n" while saved files use "\r\n", so the tests cover the
        // reading of both.
        return LoadText(text);
    }
    // Each call overwrites the same Map.qvi, so only the last text can be looked at again.
    QVSmartReference<QVInteriorMap> LoadText(const std::string& inText)
    {
        mPath = QVString(mFolder.WriteFile("Map.qvi", inText).string());
        return QVLoadInteriorMap(*mpContent, mPath);
    }
    // The save is checked with EXPECT because an ASSERT cannot be used in a function that returns
    // a value. If saving fails, the load that follows decides what the caller gets.
    QVSmartReference<QVInteriorMap> RoundTrip(QVInteriorMap& ioMap)
    {
        mPath = QVString((mFolder.GetPath() / "Saved.qvi").string());
        EXPECT_TRUE(QVSaveInteriorMapText(mPath, ioMap));
        return QVLoadInteriorMap(*mpContent, mPath);
    }
    // Gives the raw bytes of the last file, so the "\r\n" line ends stay visible. Call it after
    // RoundTrip, which sets the path.
    std::string SavedText() const { return QVReadFileBytes(mPath.GetStd()); }

    // The lines of a room of one cell at (1, 1, 0), in the layout of the version (9 to 19).
    static std::vector<std::string> OneCellRoom(int32_t inVersion, const std::string& inFloor,
                                                const std::vector<std::string>& inOutline = {})
    {
        std::vector<std::string> lines = {"BEGIN ROOM", "7", "Bridge", "true", "false"};
        // The fog type has a line from version 17 on and the wall pattern from version 19 on. Both
        // are empty here.
        if (inVersion >= 17)
            lines.push_back("");
        if (inVersion >= 19)
            lines.push_back("");
        for (const char* line : {"BEGIN ROOM COORDS", "1", "1", "1", "0"})
            lines.push_back(line);
        // Versions before 18 have one more line for each cell whose content does not matter, so a
        // word that fits no value is put there.
        if (inVersion < 18)
            lines.push_back("ignored");
        lines.push_back("None");
        lines.push_back(inFloor);
        // The cell's portion has its own line from version 11 on. In earlier files it is worked
        // out from the diagonal outline walls.
        if (inVersion >= 11)
            lines.push_back("8");
        // Four decoration sections, each with a count of 0; their order N, S, E, W is part of the
        // layout.
        if (inVersion >= 18)
            for (const char* side : {"N", "S", "E", "W"})
            {
                lines.push_back(std::string("WALL DECORATIONS ") + side);
                lines.push_back("0");
            }
        lines.push_back("BEGIN ROOM WALLS OUTLINE");
        // A wall takes six lines, x, y and z of both ends, so twelve lines give a count of 2. The
        // list must hold whole walls, or the count would not cover its last lines.
        lines.push_back(std::to_string(inOutline.size() / 6));
        lines.insert(lines.end(), inOutline.begin(), inOutline.end());
        for (const char* line : {"BEGIN ROOM WALLS INTERIOR", "0", "BEGIN ROOM DOORS", "0", "BEGIN OPEN CONNECTIONS",
                                 "0"})
            lines.push_back(line);
        return lines;
    }
    // A whole map of the version: a 4 x 3 x 1 grid and the room above.
    static std::vector<std::string> OneRoomMap(int32_t inVersion, const std::string& inFloor,
                                               const std::vector<std::string>& inOutline = {})
    {
        std::vector<std::string> lines = {"4", "3", "1"};
        // The cell size is in the file from version 15 on and the origin from version 8 on.
        // Leaving out a version's lines, or adding them too early, would shift every value after
        // them.
        if (inVersion >= 15)
            lines.insert(lines.end(), {"2", "3"});
        if (inVersion >= 8)
            lines.insert(lines.end(), {"2", "0", "0"});
        lines.insert(lines.end(), {"ROOMS", "1"});
        const std::vector<std::string> room = OneCellRoom(inVersion, inFloor, inOutline);
        lines.insert(lines.end(), room.begin(), room.end());
        // The door has ID 55, lies in cell (1, 1, 0) and has direction 3. Its entrance flag
        // follows from version 14 on.
        lines.insert(lines.end(), {"GENERATOR", "false", "", "0", "DOORS", "1", "55", "0", "0", "Door", "1", "1", "0",
                                   "3"});
        if (inVersion >= 14)
            lines.push_back("false");
        if (inVersion >= 10)
            lines.insert(lines.end(), {"CUSTOM LIGHTS", "0"});
        // One crate with seed 9, then three lines of position and three of rotation. Like the
        // door, it has an entrance flag from version 14 on.
        lines.insert(lines.end(), {"ENTITIES", "1", "Crate", "9", "1.0", "2.0", "0.0", "0.0", "0.0", "0.0"});
        if (inVersion >= 14)
            lines.push_back("true");
        // The last section that depends on the version, so version 6 gives the shortest file of
        // all.
        if (inVersion >= 7)
            lines.insert(lines.end(), {"TILESETS", "0"});
        return lines;
    }

    QVTempFolder mFolder;
    QVString mPath;
};
} // namespace

TEST_F(QVInteriorMapTextTest, ASavedMapReadsBackWithAllItsContent)
{
    QVSmartReference<QVInteriorMap> map = MakeMap(6, 5, 2);
    // Neither number is the default of 2 by 3, so a size that was not saved or not read cannot
    // pass unseen.
    map->SetCellSize(3, 4);
    map->SetOriginCoord(3, 0, 0);
    map->SetGenerated(true);
    QVInteriorRoom& room = AddRoom(*map, 11, {{1, 1, 0}, {2, 1, 0}, {2, 2, 1}});
    room.mDefaultTileset = QVEnum("Engineering");
    room.mIsEntrance = true;
    room.mLeftHanded = true;
    room.mWallPattern = QVEnum("Stripes");
    room.mTileset[{2, 1, 0}] = QVEnum("Bridge");
    // An entry with an empty name differs from no entry at all: the maps are compared whole below,
    // so it has to survive the file.
    room.mTileset[{1, 1, 0}] = QVEnum();
    room.mFloor[{2, 2, 1}] = -1;
    room.mCoordPortion[{2, 1, 0}] = 5;
    room.mDecorationsNorth[{1, 1, 0}] = QVWallDecorationEntry{QVEnum("Bridge"), QVEnum("Pipe"), 2};
    room.mDecorationsWest[{2, 1, 0}] = QVWallDecorationEntry{QVEnum(), QVEnum("Vent"), 0};
    room.mRoomInteriorWalls.Add(QVWallSegment{{1, 1, 0}, {2, 1, 0}});
    room.mRoomDoors.Add(QVRoomDoorLink{12, 55, 2});
    room.mOpenConnections.Add(12);
    // This wall must not come back, as outlines are not kept from a file of the current version.
    // The check below wants a count of 0.
    room.mOutlineWalls.Add(QVWallSegment{{0, 0, 0}, {1, 0, 0}});
    QVGridCoord3D doorCell(2, 1, 0);
    map->AddDoor("Door", 55, doorCell, QVInteriorDoor::QV_DIAGONAL, true);
    ASSERT_TRUE(map->AddObject(QVEnum("Crate"), 77, QVVector(5.25f, 0.5f, -3.0f), QVVector(0.0f, 1.5f, 0.0f), true));
    map->GetCharacters().AddDefault();

    const QVSmartReference<QVInteriorMap> loaded = RoundTrip(*map);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(mReports.GetCount(), 0u);
    EXPECT_EQ(loaded->GetGridWidth(), 6);
    EXPECT_EQ(loaded->GetGridDepth(), 5);
    EXPECT_EQ(loaded->GetGridHeight(), 2);
    EXPECT_EQ(loaded->GetGridCellWidth(), 3);
    EXPECT_EQ(loaded->GetGridCellHeight(), 4);
    EXPECT_EQ(loaded->GetOriginCoord(), QVGridCoord3D(3, 0, 0));
    EXPECT_TRUE(loaded->IsGenerated());
    // Characters are not part of the text form.
    EXPECT_EQ(loaded->GetCharacters().GetCount(), 0);

    ASSERT_EQ(loaded->GetRooms().GetCount(), 1);
    const QVInteriorRoom& back = loaded->GetRooms()[0];
    EXPECT_EQ(back.mSeed, 11);
    EXPECT_EQ(back.mDefaultTileset, QVEnum("Engineering"));
    EXPECT_TRUE(back.mIsEntrance);
    EXPECT_TRUE(back.mLeftHanded);
    EXPECT_TRUE(back.mFogType.IsEmpty());
    EXPECT_EQ(back.mWallPattern, QVEnum("Stripes"));
    EXPECT_EQ(back.mCoords.GetCount(), 3);
    EXPECT_EQ(back.mTileset, room.mTileset);
    EXPECT_EQ(back.mFloor, room.mFloor);
    EXPECT_EQ(back.mCoordPortion, room.mCoordPortion);
    ASSERT_EQ(back.mDecorationsNorth.size(), 1u);
    EXPECT_EQ(back.mDecorationsNorth.begin()->second.mDecoration, QVEnum("Pipe"));
    EXPECT_EQ(back.mDecorationsNorth.begin()->second.mDirection, 2);
    EXPECT_EQ(back.mDecorationsWest.size(), 1u);
    EXPECT_TRUE(back.mDecorationsSouth.empty());
    ASSERT_EQ(back.mRoomInteriorWalls.GetCount(), 1);
    EXPECT_EQ(back.mRoomInteriorWalls[0], room.mRoomInteriorWalls[0]);
    ASSERT_EQ(back.mRoomDoors.GetCount(), 1);
    // A link's side is derived: it reads back as no direction.
    EXPECT_EQ(back.mRoomDoors[0], (QVRoomDoorLink{12, 55, QVCompassDir::NoDirection}));
    ASSERT_EQ(back.mOpenConnections.GetCount(), 1);
    EXPECT_EQ(back.mOutlineWalls.GetCount(), 0);
    // Room cells of the grid are room cells (flags 0) after loading.
    EXPECT_EQ(loaded->GetCellFlags(1, 1, 0), 0u);
    EXPECT_EQ(loaded->GetCellFlags(0, 0, 0), QVInteriorCellFlags::QV_BLOCKED);

    ASSERT_EQ(loaded->GetDoors().GetCount(), 1);
    EXPECT_EQ(loaded->GetDoors()[0].mLocalID, 55);
    EXPECT_EQ(loaded->GetDoors()[0].mDirection, QVInteriorDoor::QV_DIAGONAL);
    EXPECT_TRUE(loaded->GetDoors()[0].mIsEntrance);
    ASSERT_EQ(loaded->GetObjects().GetCount(), 1);
    EXPECT_EQ(loaded->GetObjects()[0].mInfo.mType, QVEnum("Crate"));
    EXPECT_EQ(loaded->GetObjects()[0].GetSeed(), 77);
    EXPECT_TRUE(loaded->GetObjects()[0].mIsEntrance);
    // A diagonal door is written as direction -1, followed by its entrance flag and then at once
    // by the next section.
    EXPECT_NE(SavedText().find("\n-1\r\ntrue\r\nCUSTOM LIGHTS"), std::string::npos) << SavedText();
    // Coordinates are written with six decimals, each on its own line.
    EXPECT_NE(SavedText().find("5.250000\r\n0.500000\r\n-3.000000\r\n"), std::string::npos);
}

TEST_F(QVInteriorMapTextTest, NullStringKeepsTheDefaultNamesAndNoneGivesNoCellTileset)
{
    // With version 19 the room starts at index 10, which puts its default tileset at 12 and its
    // fog type and wall pattern at 15 and 16. A change in the order of OneRoomMap's lines moves
    // these indices.
    std::vector<std::string> lines = OneRoomMap(19, "8");
    // The room's DefaultTileset, FogType and WallPattern lines.
    lines[12] = "NULL STRING";
    lines[15] = "NULL STRING";
    lines[16] = "NULL STRING";
    const QVSmartReference<QVInteriorMap> map = LoadLines(19, lines);
    ASSERT_TRUE(map);
    const QVInteriorRoom& room = map->GetRooms()[0];
    // "NULL STRING" is not taken as a name: the room keeps the value it was created with, "Bridge"
    // for the tileset and empty for the other two.
    EXPECT_EQ(room.mDefaultTileset, QVEnum("Bridge"));
    EXPECT_TRUE(room.mFogType.IsEmpty());
    EXPECT_TRUE(room.mWallPattern.IsEmpty());
    // The cell's tileset line says "None", which adds no entry, so the cell falls under the room's
    // default.
    EXPECT_TRUE(room.mTileset.empty());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVInteriorMapTextTest, OlderLayoutsReadByTheirVersion)
{
    struct Case
    {
        int32_t version;
        std::string floor;
        int32_t expectedFloor; // 8: no entry
        bool entrance;         // the room's and object's IsEntrance
        QVGridCoord3D origin;
        int32_t cellWidth;
    };
    // Floor values are kept as they are in the rows from version 13 up. The rows for 9 to 11 use
    // another numbering: 0 becomes 6, 2 becomes 4, 3 becomes 5, 4 becomes -1, and -1 means no
    // entry. Up to version 8 the line is a flag, where "true" becomes -1 and "false" gives no
    // entry. The same text "-1" therefore gives -1 in version 19 but 8 in version 10.
    const Case cases[] = {
        {19, "-1", -1, true, {2, 0, 0}, 2},  {17, "6", 6, true, {2, 0, 0}, 2},
        {14, "4", 4, true, {2, 0, 0}, 2},    {13, "7", 7, false, {2, 0, 0}, 2},
        {11, "2", 4, false, {2, 0, 0}, 2},   {10, "3", 5, false, {2, 0, 0}, 2},
        {10, "4", -1, false, {2, 0, 0}, 2},  {10, "-1", 8, false, {2, 0, 0}, 2},
        {9, "0", 6, false, {2, 0, 0}, 2},    {8, "true", -1, false, {2, 0, 0}, 2},
        {7, "false", 8, false, {2, 0, 0}, 2}, {6, "false", 8, false, {2, 0, 0}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " floor " << c.floor);
        const QVSmartReference<QVInteriorMap> map = LoadLines(c.version, OneRoomMap(c.version, c.floor));
        ASSERT_TRUE(map);
        ASSERT_EQ(map->GetRooms().GetCount(), 1);
        const QVInteriorRoom& room = map->GetRooms()[0];
        EXPECT_EQ(room.GetFloor({1, 1, 0}), c.expectedFloor);
        // The room's lines are the same on this point in every version, but they make an entrance
        // room only from version 14 on.
        EXPECT_EQ(room.mIsEntrance, c.entrance);
        // The files of versions 6 and 7 have no origin lines, and still the origin must come out
        // as (2, 0, 0).
        EXPECT_EQ(map->GetOriginCoord(), c.origin);
        EXPECT_EQ(map->GetGridCellWidth(), c.cellWidth);
        ASSERT_EQ(map->GetDoors().GetCount(), 1);
        ASSERT_EQ(map->GetObjects().GetCount(), 1);
        EXPECT_EQ(map->GetObjects()[0].mIsEntrance, c.entrance);
        EXPECT_EQ(mReports.GetCount(), 0u);
    }
}

TEST_F(QVInteriorMapTextTest, BeforeVersion11DiagonalOutlinesBecomeHalfCells)
{
    // South-east from (2, 2, 0) to (3, 1, 0): the south half-cell (2, 1, 0) keeps its SW half.
    const QVSmartReference<QVInteriorMap> map =
        LoadLines(10, OneRoomMap(10, "-1", {"2", "2", "0", "3", "1", "0", "0", "0", "0", "1", "0", "0"}));
    ASSERT_TRUE(map);
    const QVInteriorRoom& room = map->GetRooms()[0];
    // Of the two outline walls only the first is diagonal, so the straight one from (0, 0, 0) to
    // (1, 0, 0) adds nothing. The entry is made although the room's only cell is (1, 1, 0).
    ASSERT_EQ(room.mCoordPortion.size(), 1u);
    EXPECT_EQ(room.mCoordPortion.at({2, 1, 0}), 6);
    // The walls serve only to find the half-cells and are then dropped.
    EXPECT_EQ(room.mOutlineWalls.GetCount(), 0);
}

TEST_F(QVInteriorMapTextTest, DamagedFilesAreRefusedWithTheFileAndLine)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> lines;
        const char* report;
    };
    // Indices into the version 19 lines: 0 to 2 are the grid sizes, 3 the cell width, 9 the room
    // count, 10 the room's opening word and 18 its cell count.
    std::vector<std::string> hugeRooms = OneRoomMap(19, "8");
    hugeRooms[9] = "2000000000";
    std::vector<std::string> hugeCells = OneRoomMap(19, "8");
    hugeCells[18] = "1500000000";
    std::vector<std::string> negative = OneRoomMap(19, "8");
    negative[9] = "-3";
    std::vector<std::string> missingWord = OneRoomMap(19, "8");
    missingWord[10] = "BEGIN HALL";
    std::vector<std::string> hugeGrid = OneRoomMap(19, "8");
    hugeGrid[0] = hugeGrid[1] = hugeGrid[2] = "100000";
    std::vector<std::string> noCells = OneRoomMap(19, "8");
    noCells[3] = "0";
    // The huge counts are refused by what is read, not by their size. With 2000000000 rooms the
    // reader takes the one there is and then meets "GENERATOR" where a second room should begin.
    // With 1500000000 cells it goes on through the remaining lines until the file ends.
    const Case cases[] = {
        {"a room count past the rooms there are", hugeRooms, "expected \"BEGIN ROOM\""},
        {"a cell count past the end", hugeCells, "the file ends inside the room cells"},
        {"a negative count", negative, "negative count of rooms"},
        {"a wrong section word", missingWord, "expected \"BEGIN ROOM\""},
        {"a grid too large", hugeGrid, "a grid of 100000 x 100000 x 100000 cells"},
        {"a cell width of 0", noCells, "a cell size of 0 x 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mReports.Clear();
        EXPECT_FALSE(LoadLines(19, c.lines));
        EXPECT_TRUE(mReports.Contains(c.report)) << testing::PrintToString(mReports.GetTexts());
        // The text stops before the number, so the exact line is left open and only the file's
        // name and the presence of a line are checked.
        EXPECT_TRUE(mReports.Contains((std::string("Interior map ") + mPath.GetStd() + " is damaged at line ").c_str()));
    }
}

TEST_F(QVInteriorMapTextTest, AFileThatIsNotATextMapOrOfAnotherTagIsNotLoaded)
{
    // The frame and version are valid and only the tag is foreign, so the report has to name that
    // tag.
    EXPECT_FALSE(LoadText("QVG\n19\nSTART OBJECT\nGEOMETRY\n"));
    EXPECT_TRUE(mReports.Contains("Loading: Not recognizing interior map type: GEOMETRY"));
    mReports.Clear();
    EXPECT_FALSE(QVLoadInteriorMap(*mpContent, QVString((mFolder.GetPath() / "Missing.qvi").string())));
    EXPECT_TRUE(mReports.Contains("cannot be read; not loaded"));
}

TEST_F(QVInteriorMapTextTest, TheDefaultEntranceMapLoads)
{
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Interiors" / "XenoEntrance.qvi";
    const QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(*mpContent, QVString(file.string()));
    ASSERT_TRUE(map);
    EXPECT_EQ(mReports.GetCount(), 0u);
    ASSERT_EQ(map->GetRooms().GetCount(), 1);
    EXPECT_EQ(map->GetRooms()[0].mCoords.GetCount(), 4);
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(2, 0, 0));
}
