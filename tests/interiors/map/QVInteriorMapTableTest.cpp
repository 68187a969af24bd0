// Interior maps in the table form (and as QVON map files): what Encode writes decodes back the
// same, defaults stand in for missing keys, and damaged tables are refused with a report.

#include "interiors/map/QVInteriorMapFiles.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

namespace
{
// Each test builds a table or a map in memory, passes it through Encode and Decode or through a
// file on disk, and checks what comes back. FilledMap supplies a map with one entry in nearly
// every kind of list, and ExpectSameContent compares it with its decoded copy. The tests of
// defaults and damage write a table by hand instead and give it to Decode, which starts from a
// fresh map and yields null when the table is refused. Reports gather in the fixture's mReports,
// so a test that counts them clears it first if its setup has reported or if it runs several
// cases.
class QVInteriorMapTableTest : public QVInteriorMapFixture
{
protected:
    static QVSmartReference<QVSLTable> NewTable() { return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool()); }
    // Gathers the key names into a set, dropping values and order, so that one comparison finds
    // both a missing key and an unexpected one.
    static std::set<std::string> Keys(const QVSLTable& inTable)
    {
        std::set<std::string> keys;
        inTable.ForEachPair([&](const QVSLAtom& inKey, const QVSLAtom&) { keys.insert(QVString(inKey.GetString().GetString()).GetStd()); });
        return keys;
    }
    // The name passed along is the source that the reports quote, which is why the damage test
    // looks for "Test.qvi" in them. A refused map is dropped here, so callers test the result for
    // null instead of looking at a half-filled map.
    QVSmartReference<QVInteriorMap> Decode(const QVSLTable& inTable)
    {
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
        return map->Decode(inTable, "Test.qvi") ? map : nullptr;
    }
    // A map with a room of two cells, a diagonal door, a crate and a character.
    QVSmartReference<QVInteriorMap> FilledMap()
    {
        QVSmartReference<QVInteriorMap> map = MakeMap(6, 4, 1);
        map->SetOriginCoord(3, 0, 0);
        // The fixture cannot build these bounds and reports that, so a caller that counts reports
        // has to clear them after calling FilledMap.
        map->SetBoundsPath(QVEnum("Hull"));
        QVInteriorRoom& room = AddRoom(*map, 21, {{1, 1, 0}, {2, 1, 0}});
        room.mFogType = QVEnum("Smoke");
        room.mFloor[{2, 1, 0}] = -1;
        room.mCoordPortion[{1, 1, 0}] = 7;
        room.mTileset[{2, 1, 0}] = QVEnum("Engineering");
        room.mDecorationsEast[{2, 1, 0}] = QVWallDecorationEntry{QVEnum("Bridge"), QVEnum("Pipe"), 1};
        room.mRoomInteriorWalls.Add(QVWallSegment{{1, 1, 0}, {1, 2, 0}});
        // The link names door 31, added below, and a side of 3. ExpectSameContent wants the side
        // back as NoDirection, so a decode that kept the 3 would fail.
        room.mRoomDoors.Add(QVRoomDoorLink{0, 31, 3});
        // There is no room 22 in this map. The connection must still come back, as decoding keeps
        // the seed without looking for its room.
        room.mOpenConnections.Add(22);
        QVGridCoord3D cell(2, 1, 0);
        map->AddDoor("Door", 31, cell, QVInteriorDoor::QV_DIAGONAL, false);
        map->AddObject(QVEnum("Crate"), 41, QVVector(1.5f, 2.0f, 0.0f), QVVector(0.0f, 0.5f, 0.0f), true);
        QVInteriorObject& character = map->GetCharacters().AddDefault();
        character.mInfo.mType = QVEnum("Guard");
        // The same seed as the crate's on purpose: decoding has to notice the clash and draw
        // another seed for the character.
        character.mInfo.mSeed = 41;
        // Not a float: a decoded character stands where single precision puts it.
        character.mInfo.mPosition = QVPreciseVector(1000000.1, -2.5, 0.1);
        return map;
    }

    QVTempFolder mFolder;
};

// Compares the first room, and the entries FilledMap puts in its lists, with the original or with
// literals where decoding changes the value. Counts are asserted before an element is read, since
// indexing an empty list would be invalid. A failed ASSERT leaves only this function, so the
// calling test runs on after it.
void ExpectSameContent(const QVInteriorMap& inA, const QVInteriorMap& inB)
{
    EXPECT_EQ(inA.GetGridWidth(), inB.GetGridWidth());
    EXPECT_EQ(inA.GetGridDepth(), inB.GetGridDepth());
    EXPECT_EQ(inA.GetOriginCoord(), inB.GetOriginCoord());
    EXPECT_EQ(inA.GetBoundsPath(), inB.GetBoundsPath());
    ASSERT_EQ(inA.GetRooms().GetCount(), inB.GetRooms().GetCount());
    const QVInteriorRoom& a = inA.GetRooms()[0];
    const QVInteriorRoom& b = inB.GetRooms()[0];
    EXPECT_EQ(a.mSeed, b.mSeed);
    EXPECT_EQ(a.mFogType, b.mFogType);
    EXPECT_EQ(a.mCoords.GetCount(), b.mCoords.GetCount());
    EXPECT_EQ(a.mFloor, b.mFloor);
    EXPECT_EQ(a.mCoordPortion, b.mCoordPortion);
    EXPECT_EQ(a.mTileset, b.mTileset);
    ASSERT_EQ(b.mDecorationsEast.size(), 1u);
    EXPECT_EQ(b.mDecorationsEast.begin()->second.mDecoration, QVEnum("Pipe"));
    EXPECT_EQ(b.mDecorationsEast.begin()->second.mDirection, 1);
    ASSERT_EQ(b.mRoomInteriorWalls.GetCount(), 1);
    EXPECT_EQ(a.mRoomInteriorWalls[0], b.mRoomInteriorWalls[0]);
    ASSERT_EQ(b.mRoomDoors.GetCount(), 1);
    EXPECT_EQ(b.mRoomDoors[0], (QVRoomDoorLink{0, 31, QVCompassDir::NoDirection}));
    EXPECT_EQ(b.mOpenConnections.GetCount(), 1);
    ASSERT_EQ(inB.GetDoors().GetCount(), 1);
    EXPECT_EQ(inB.GetDoors()[0].mDirection, QVInteriorDoor::QV_DIAGONAL);
    ASSERT_EQ(inB.GetObjects().GetCount(), 1);
    EXPECT_TRUE(inB.GetObjects()[0].mIsEntrance);
    EXPECT_EQ(inB.GetObjects()[0].mInfo.mRotation, QVVector(0.0f, 0.5f, 0.0f));
    ASSERT_EQ(inB.GetCharacters().GetCount(), 1);
    EXPECT_EQ(inB.GetCharacters()[0].mInfo.mType, QVEnum("Guard"));
    // Floats near 1000000 lie 0.0625 apart, so 1000000.1 rounds to 1000000.125. -2.5 is exact in a
    // float and comes back unchanged, while 0.1 comes back as the double nearest to nothing but
    // 0.1f itself.
    EXPECT_EQ(inB.GetCharacters()[0].mInfo.mPosition,
              QVPreciseVector(1000000.125, -2.5, static_cast<double>(0.1f)));
}
} // namespace

TEST_F(QVInteriorMapTableTest, AnEncodedMapDecodesWithTheSameContent)
{
    QVSmartReference<QVInteriorMap> map = FilledMap();
    // The fixture's content has no bounds maker: naming the bounds reported that none can be
    // built. Only the decode's reports count here.
    mReports.Clear();
    QVSmartReference<QVSLTable> table = NewTable();
    map->Encode(*table);
    const QVSmartReference<QVInteriorMap> back = Decode(*table);
    ASSERT_TRUE(back);
    ExpectSameContent(*map, *back);
    // The character's seed was taken by the crate: it is drawn again.
    EXPECT_NE(back->GetCharacters()[0].GetSeed(), 41);
    // Drawing a new seed for the character counts as normal decoding and leaves no report.
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The same content as in the test above, but through a file on disk. Reports are not counted,
// because the one about the bounds from FilledMap is still in the list.
TEST_F(QVInteriorMapTableTest, AQVONMapFileReadsBackTheSame)
{
    QVSmartReference<QVInteriorMap> map = FilledMap();
    const QVString path((mFolder.GetPath() / "Map.qvi").string());
    ASSERT_TRUE(QVSaveInteriorMap(path, *map));
    const QVSmartReference<QVInteriorMap> back = QVLoadInteriorMap(*mpContent, path);
    ASSERT_TRUE(back);
    ExpectSameContent(*map, *back);
}

TEST_F(QVInteriorMapTableTest, AnEmptyMapWritesOnlyItsSizesAndNames)
{
    QVSmartReference<QVSLTable> table = NewTable();
    MakeMap(6, 2, 1)->Encode(*table);
    // The sets must be equal, so an empty list has to leave out its key altogether: a "Rooms" or
    // "Doors" table with Length 0 would fail here.
    EXPECT_EQ(Keys(*table), (std::set<std::string>{"GridWidth", "GridDepth", "GridHeight", "GridCellWidth",
                                                   "GridCellHeight", "OriginCoord", "BoundsPath", "Generated"}));

    // A room without decorations still has its four decoration tables, each only "Count" 0.
    QVSmartReference<QVInteriorMap> map = MakeMap(6, 2, 1);
    AddRoom(*map, 5, {{0, 0, 0}});
    table = NewTable();
    map->Encode(*table);
    // List elements are stored under number keys starting at 0, so the only room is element 0. The
    // raw pointer stays usable because the outer table is held until the test ends.
    const QVSLTable* room = table->GetTable("Rooms")->AsSLTable()->GetTable(0);
    ASSERT_NE(room, nullptr);
    for (const char* key : {"DecorationsNorth", "DecorationsSouth", "DecorationsEast", "DecorationsWest"})
    {
        const QVSmartReference<QVTable> decorations = room->GetTable(key);
        ASSERT_TRUE(decorations) << key;
        EXPECT_EQ(Keys(*decorations->AsSLTable()), std::set<std::string>{"Count"});
    }
}

// The table has just the three grid sizes and one door with a type and an ID. Everything checked
// below except the door count is therefore a default, among them the cell size of 2 by 3, which a
// zero-initialised map would get wrong.
TEST_F(QVInteriorMapTableTest, MissingKeysTakeTheirDefaults)
{
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetInt("GridWidth", 6);
    table->SetInt("GridDepth", 2);
    table->SetInt("GridHeight", 1);
    QVSmartReference<QVSLTable> doors = NewTable();
    // Length has to be set by hand, as it tells the decoder how many numbered elements to read;
    // the door itself goes in under key 0.
    doors->SetInt("Length", 1);
    QVSmartReference<QVSLTable> door = NewTable();
    door->SetEnum("Type", QVEnum("Door"));
    door->SetUInt("LocalID", 3);
    doors->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(door.Get()));
    table->SetTable("Doors", doors.Get());
    const QVSmartReference<QVInteriorMap> map = Decode(*table);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(0, 0, 0));
    EXPECT_EQ(map->GetGridCellWidth(), 2);
    EXPECT_EQ(map->GetGridCellHeight(), 3);
    ASSERT_EQ(map->GetDoors().GetCount(), 1);
    EXPECT_EQ(map->GetDoors()[0].mDirection, 8);
}

// Each case damages one list in an otherwise valid 4 x 4 x 1 map, so the refusal can only come
// from that list.
TEST_F(QVInteriorMapTableTest, DamagedTablesAreRefusedWithTheirSource)
{
    struct Case
    {
        const char* what;
        const char* key;
        int32_t length;
        bool elementIsTable;
        const char* report;
    };
    // The list table holds its "Length" key and element 0, which makes the 2 entries named in the
    // first report. A Length of 1000000000 is compared with that number, so the claimed size is
    // refused instead of being used.
    const Case cases[] = {
        {"a length beyond the entries", "Doors", 1000000000, true, "\"Doors\" Length 1000000000 for 2 entries"},
        {"a negative length", "InteriorObject", -4, true, "\"InteriorObject\" Length -4"},
        {"an element that is not a table", "Rooms", 1, false, "\"Rooms\" element 0: Not a table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mReports.Clear();
        QVSmartReference<QVSLTable> table = NewTable();
        table->SetInt("GridWidth", 4);
        table->SetInt("GridDepth", 4);
        table->SetInt("GridHeight", 1);
        QVSmartReference<QVSLTable> list = NewTable();
        list->SetInt("Length", c.length);
        if (c.elementIsTable)
        {
            QVSmartReference<QVSLTable> element = NewTable();
            list->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(element.Get()));
        }
        else
            list->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom::MakeNumber(7));
        table->SetTable(c.key, list.Get());
        EXPECT_FALSE(Decode(*table));
        // The opening with the source and the reason are looked for separately, so the test does
        // not depend on the words between them.
        EXPECT_TRUE(mReports.Contains("Interior map Test.qvi is damaged: "));
        EXPECT_TRUE(mReports.Contains(c.report)) << testing::PrintToString(mReports.GetTexts());
    }

    mReports.Clear();
    QVSmartReference<QVSLTable> table = NewTable();
    // The product is 343000000000000 cells, and two sides alone give 4900000000, past what 32 bits
    // hold. A cell count multiplied in 32 bits would wrap and could look acceptable.
    table->SetInt("GridWidth", 70000);
    table->SetInt("GridDepth", 70000);
    table->SetInt("GridHeight", 70000);
    EXPECT_FALSE(Decode(*table));
    EXPECT_TRUE(mReports.Contains("a grid of 70000 x 70000 x 70000 cells"));
}

// The origin cell is kept as floats: one that no integer holds (what fuzz_interior_table found:
// -4.15e+34, a cast without a range check) or a NaN refuses the map with one report; the largest
// allowed value either way is still a map.
TEST_F(QVInteriorMapTableTest, AnOriginNoIntegerHoldsRefusesTheMap)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        QVVector origin;
        // 3.0e9 is an ordinary float but lies above 2147483647, the largest int32_t. 16777216 is 2
        // to the power 24, up to which a float holds each integer exactly, so both signs of it
        // must load.
        bool loads;
    } cases[] = {{QVVector(-4.15e+34f, 0.0f, 0.0f), false}, {QVVector(0.0f, 3.0e9f, 0.0f), false},
                 {QVVector(0.0f, 0.0f, kNaN), false}, {QVVector(16777216.0f, -16777216.0f, 0.0f), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.origin.x);
        mReports.Clear();
        QVSmartReference<QVSLTable> table = NewTable();
        table->SetInt("GridWidth", 4);
        table->SetInt("GridDepth", 4);
        table->SetInt("GridHeight", 1);
        table->SetVector("OriginCoord", c.origin);
        // The decode runs inside this check, so the reports counted on the next line are those of
        // this case.
        EXPECT_EQ(static_cast<bool>(Decode(*table)), c.loads);
        EXPECT_EQ(mReports.GetCount(), c.loads ? 0u : 1u) << testing::PrintToString(mReports.GetTexts());
        if (!c.loads)
            EXPECT_TRUE(mReports.Contains("an origin coordinate of ")) << testing::PrintToString(mReports.GetTexts());
    }
}

TEST_F(QVInteriorMapTableTest, AFileThatIsNeitherFormIsNotLoaded)
{
    // The text is neither QVON nor does it start with the "QVG" line of the text form, so both
    // readers have to turn it down.
    const QVString path((mFolder.WriteFile("Junk.qvi", "not a map at all")).string());
    EXPECT_FALSE(QVLoadInteriorMap(*mpContent, path));
    EXPECT_TRUE(mReports.Contains("is not an interior map file"));
}

TEST_F(QVInteriorMapTableTest, TheHandEncodedFuzzSeedReadsAsAMap)
{
    // QV_SOURCE_DIR must be set in the environment, as the path is built straight from what getenv
    // returns.
    const std::filesystem::path file = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "tests" / "fuzz" /
                                       "corpus" / "fuzz_interior_table" / "entrance-map.qvi";
    const QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(*mpContent, QVString(file.string()));
    ASSERT_TRUE(map);
    EXPECT_EQ(mReports.GetCount(), 0u);
    // These numbers are the content of the stored file: whoever changes the seed file has to
    // change them too.
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(2, 0, 0));
    ASSERT_EQ(map->GetRooms().GetCount(), 1);
    EXPECT_EQ(map->GetRooms()[0].mCoords.GetCount(), 4);
    EXPECT_EQ(map->GetRooms()[0].mDecorationsNorth.size(), 1u);
    EXPECT_EQ(map->GetDoors().GetCount(), 1);
    EXPECT_EQ(map->GetObjects().GetCount(), 1);
    EXPECT_EQ(map->GetCharacters().GetCount(), 1);
}
