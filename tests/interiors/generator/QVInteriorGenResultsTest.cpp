// The interior generator's result passes on hand-drawn grids: rooms and hallways from the owners
// and corridors of the cells, doors where the wall suits them, the door type each side asks for,
// corner marks and the side cells of wide doors.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/generator/QVInteriorGen.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
class QVInteriorGenResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScript.Open());
        for (const char* table : {"{ ClassName = 'Door', IsDoor = true, DoorSize = 1 }",
                                  "{ ClassName = 'XenoDoor', IsDoor = true, DoorSize = 2 }",
                                  "{ ClassName = 'Hatch', IsDoor = true, DoorSize = 1 }"})
        {
            ASSERT_TRUE(mScript.RunString((std::string("__type = ") + table).c_str()));
            mpContent->RegisterEntityType(mScript.GetGlobal("__type"));
        }
        mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
    }

    // One level drawn row by row, the first row the northmost: '#' closed, '.' open and free,
    // a capital letter a cell of that room, a digit a free cell of that corridor, '%' a cell of
    // the hand-made entrance and a small letter such a cell that the room of the capital letter
    // holds (a soft entrance cell); the entrance's cells are the generator's entrance cells.
    // Every letter and digit gets its node or path (paths join the rooms given in inLinks, by
    // digit).
    void Draw(const std::vector<std::string>& inRows, const std::map<char, std::pair<char, char>>& inLinks = {})
    {
        const int32_t depth = static_cast<int32_t>(inRows.size());
        const int32_t width = static_cast<int32_t>(inRows.front().size());
        mpGen->SetSize(width, depth, 1);
        for (const std::string& row : inRows)
        {
            for (char c : row)
            {
                const char room = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                if (room >= 'A' && room <= 'Z' && !mIDs.count(room))
                    AddNode(room);
            }
        }
        for (const auto& [digit, ends] : inLinks)
            AddPath(digit, ends.first, ends.second);
        for (int32_t y = 0; y < depth; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                const char drawn = inRows[depth - 1 - y][x];
                const bool entrance = drawn == '%' || (drawn >= 'a' && drawn <= 'z');
                const char c = drawn >= 'a' && drawn <= 'z' ? static_cast<char>(drawn - 'a' + 'A') : drawn;
                QVInteriorGenCell& cell = mpGen->GetCell(QVGridCoord3D(x, y, 0));
                cell.mOpen = c == '#' || entrance ? 0 : 1;
                cell.mEntrance = entrance ? 1 : 0;
                if (entrance)
                    mpGen->GetEntranceCells().push_back(QVGridCoord3D(x, y, 0));
                if (c >= 'A' && c <= 'Z')
                    cell.mOwner = mIDs.at(c);
                else if (c >= '0' && c <= '9')
                    cell.mCorridor = mIDs.at(c);
            }
        }
    }

    QVInteriorGenRoom& AddNode(char inName, QVEnum inDoorType = QVEnum())
    {
        QVInteriorGenRoom& node = mpGen->GetNodes().emplace_back();
        node.mpAgent = QVSmartReference<QVGenAgent>(new QVGenAgent());
        node.mpAgent->Load(nullptr, nullptr);
        node.mpInfo = QVSmartReference<QVRoomGenInfo>(new QVRoomGenInfo());
        node.mpInfo->mDoorTypeName = inDoorType;
        mIDs[inName] = node.GetID();
        return node;
    }

    // The entrance room's node 'E' (tagged as the entrance; it holds no cell of the grid).
    void AddEntranceNode()
    {
        QVInteriorGenRoom& node = AddNode('E');
        mpGen->AddTag(*node.mpAgent, QVEnum("Entrance"));
    }

    void AddPath(char inDigit, char inA, char inB)
    {
        QVInteriorGenConnection& path = mpGen->GetPaths().emplace_back();
        path.mpAgent = QVSmartReference<QVGenAgent>(new QVGenAgent());
        path.mpAgent->Load(nullptr, nullptr);
        path.mpInfo = QVSmartReference<QVRoomGenInfo>(new QVRoomGenInfo());
        path.mEndA = mIDs.at(inA);
        path.mEndB = mIDs.at(inB);
        mIDs[inDigit] = path.GetID();
    }

    void RunResultPasses()
    {
        mpGen->BuildRoomResults();
        mpGen->BuildRoomGeometry();
        mpGen->PlaceDoors();
        mpGen->ApplyCornersAndWideDoors();
    }

    const QVInteriorGenCell& Cell(int32_t inX, int32_t inY) const { return mpGen->GetCell(QVGridCoord3D(inX, inY, 0)); }
    int32_t ID(char inName) const { return mIDs.at(inName); }

    QVReportRecorder mReports;
    QVScript mScript;
    std::unique_ptr<QVContentManager> mpContent = std::make_unique<QVContentManager>();
    QVSmartReference<QVInteriorGen> mpGen;
    std::map<char, int32_t> mIDs;
};
} // namespace

TEST_F(QVInteriorGenResultsTest, TouchingRoomsGetOneDoorAndTheirSingleCorridorIsDropped)
{
    // A and B touch along x = 2 | 3; the path's corridor lies north of them.
    Draw({"#1111#",
          "AAABBB",
          "AAABBB",
          "AAABBB"},
         {{'1', {'A', 'B'}}});
    RunResultPasses();

    ASSERT_EQ(mpGen->GetDoors().size(), 1u);
    const QVGenDoor& door = mpGen->GetDoors()[0];
    EXPECT_EQ(door.mRoomA, ID('A'));
    EXPECT_EQ(door.mRoomB, ID('B'));
    EXPECT_EQ(door.mDirection, QVCompassDir::East);
    // The wall's middle row: both cells have a run of one cell on either side.
    EXPECT_EQ(door.mCell, QVGridCoord3D(2, 1, 0));
    // Neither room names a type: the generator's default, whose size both cells carry.
    EXPECT_EQ(door.mType, QVEnum("Door"));
    EXPECT_EQ(door.mSize, 1);
    EXPECT_EQ(Cell(2, 1).mDoorSizes[QVCompassDir::East], 1);
    EXPECT_EQ(Cell(3, 1).mDoorSizes[QVCompassDir::West], 1);

    // The corridor's hallway left the results; the rooms remain, with their extents.
    ASSERT_EQ(mpGen->GetResults().size(), 2u);
    EXPECT_EQ(mpGen->FindResult(ID('1')), nullptr);
    const QVRoomGenResult& a = *mpGen->FindResult(ID('A'));
    EXPECT_EQ(a.mCells.size(), 9u);
    EXPECT_EQ(a.mCentroid, QVGridCoord3D(1, 1, 0));
    EXPECT_EQ(a.mMinimum, QVGridCoord3D(0, 0, 0));
    EXPECT_EQ(a.mMaximum, QVGridCoord3D(2, 2, 0));
    // Scan order: z, then y, then x.
    EXPECT_EQ(a.mCells[1], QVGridCoord3D(1, 0, 0));
    EXPECT_EQ(a.mCells[3], QVGridCoord3D(0, 1, 0));
}

TEST_F(QVInteriorGenResultsTest, RoomsApartGetADoorEachToTheHallwayBetweenThem)
{
    Draw({"AA11BB",
          "AA#1BB",
          "AA#1BB"},
         {{'1', {'A', 'B'}}});
    RunResultPasses();

    const QVRoomGenResult* hallway = mpGen->FindResult(ID('1'));
    ASSERT_NE(hallway, nullptr);
    EXPECT_TRUE(hallway->mHallway);
    EXPECT_EQ(hallway->mNames, std::vector<int32_t>{ID('1')});
    EXPECT_EQ(hallway->mColor, QVVector(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(hallway->mCells.size(), 4u);
    EXPECT_EQ(mpGen->GetResults().size(), 3u);

    ASSERT_EQ(mpGen->GetDoors().size(), 2u);
    EXPECT_EQ(mpGen->GetDoors()[0].mRoomA, hallway->mID);
    EXPECT_EQ(mpGen->GetDoors()[0].mRoomB, ID('A'));
    EXPECT_EQ(mpGen->GetDoors()[0].mCell, QVGridCoord3D(2, 2, 0));
    EXPECT_EQ(mpGen->GetDoors()[0].mDirection, QVCompassDir::West);
    EXPECT_EQ(mpGen->GetDoors()[1].mRoomB, ID('B'));
    EXPECT_EQ(mpGen->GetDoors()[1].mDirection, QVCompassDir::East);
}

TEST_F(QVInteriorGenResultsTest, CorridorsThatMeetMakeOneHallway)
{
    Draw({"A#####",
          "A1122B",
          "A#####",
          "C#####"},
         {{'1', {'A', 'C'}}, {'2', {'C', 'B'}}});
    RunResultPasses();

    const QVRoomGenResult* hallway = mpGen->FindResult(ID('1'));
    ASSERT_NE(hallway, nullptr);
    EXPECT_EQ(mpGen->FindResult(ID('2')), hallway);
    EXPECT_EQ(mpGen->FindResult(hallway->mID), hallway);
    EXPECT_EQ(hallway->mNames, (std::vector<int32_t>{ID('1'), ID('2')}));
    EXPECT_EQ(hallway->mCells.size(), 4u);
    // A and C touch: the first path gets its direct door; its corridor stays, shared by two.
    EXPECT_EQ(mpGen->GetResults().size(), 4u);
}

TEST_F(QVInteriorGenResultsTest, HallwaySeedsFollowFromTheInteriorSeedInScanOrder)
{
    const auto seeds = [this](int32_t inSeed)
    {
        mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
        mIDs.clear();
        Draw({"A1#B", "A#2B"}, {{'1', {'A', 'B'}}, {'2', {'A', 'B'}}});
        mpGen->SetSeed(inSeed);
        mpGen->BuildRoomResults();
        std::vector<int32_t> out;
        for (const auto& result : mpGen->GetResults())
        {
            if (result->mHallway)
                out.push_back(result->mSeed);
        }
        return out;
    };
    const std::vector<int32_t> first = seeds(77);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(seeds(77), first);
    EXPECT_NE(seeds(78), first);
    QVRandom random(77, 982383);
    // Corridor 2 lies on row 0, so its hallway comes first.
    EXPECT_EQ(first[0], random.NextInt(0, QVRandom::QV_DRAW_MAX));
    EXPECT_EQ(first[1], random.NextInt(0, QVRandom::QV_DRAW_MAX));
}

TEST_F(QVInteriorGenResultsTest, ARoomWithoutCellsIsMarked)
{
    Draw({"AA", "AA"});
    AddNode('Z');
    RunResultPasses();
    ASSERT_EQ(mpGen->GetMarkers().size(), 1u);
    EXPECT_EQ(mpGen->GetMarkers()[0].mName, QVEnum("Room Size 0"));
    EXPECT_EQ(mpGen->GetStatistic("Room Size 0"), 1.0f);
    EXPECT_TRUE(mpGen->FindResult(ID('Z'))->mCells.empty());
    // A second pass replaces the first one's count.
    RunResultPasses();
    EXPECT_EQ(mpGen->GetStatistic("Room Size 0"), 1.0f);
}

TEST_F(QVInteriorGenResultsTest, TheDoorTypeIsTheLargerRegisteredOneOfTheTwoSides)
{
    struct Case
    {
        const char* own;
        const char* other;
        const char* type;
        int32_t size;
    };
    const Case cases[] = {
        {"", "", "Door", 1},                // neither names one: the default
        {"Hatch", "", "Hatch", 1},          // the door's own room
        {"", "XenoDoor", "XenoDoor", 2},    // the other room
        {"Hatch", "XenoDoor", "XenoDoor", 2}, // the larger wins
        {"XenoDoor", "Hatch", "XenoDoor", 2},
        {"Door", "Hatch", "Door", 1},       // equal sizes: the door's own room
        {"Unknown", "Hatch", "Hatch", 1},   // unregistered: size -1 loses
        {"Unknown", "", "Unknown", -1},     // still taken over an empty other side
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.own) + " / " + c.other);
        mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
        mIDs.clear();
        AddNode('A', c.own[0] ? QVEnum(c.own) : QVEnum());
        AddNode('B', c.other[0] ? QVEnum(c.other) : QVEnum());
        Draw({"AABB", "AABB", "AABB"}, {{'1', {'A', 'B'}}});
        RunResultPasses();
        ASSERT_EQ(mpGen->GetDoors().size(), 1u);
        EXPECT_EQ(mpGen->GetDoors()[0].mType, QVEnum(c.type));
        EXPECT_EQ(mpGen->GetDoors()[0].mSize, c.size);
    }
}

TEST_F(QVInteriorGenResultsTest, ConvexCornersAreMarkedWhereTheRoomAllowsIt)
{
    // A 3 x 3 room: its four corner cells are its convex corners.
    Draw({"AAA", "AAA", "AAA"});
    mpGen->BuildRoomResults();
    mpGen->BuildRoomGeometry();
    struct Case
    {
        int32_t x, y, corner;
    };
    // The room's own corners on row 0 and column 0 are found like any other.
    const Case cases[] = {{0, 0, QVCompassDir::NorthEast}, {2, 0, QVCompassDir::NorthWest},
                          {0, 2, QVCompassDir::SouthEast}, {2, 2, QVCompassDir::SouthWest},
                          {1, 1, -1}, {1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(mpGen->CornerDirection(c.x, c.y, 0), c.corner) << c.x << ", " << c.y;

    mpGen->ApplyCornersAndWideDoors();
    EXPECT_EQ(Cell(0, 0).mCorner, QVCompassDir::NorthEast);
    EXPECT_EQ(Cell(1, 1).mCorner, -1);

    // No mark on a cell with a door, a soft entrance cell or a room without angled corners.
    mpGen->GetCell(QVGridCoord3D(2, 0, 0)).mDoorSizes[QVCompassDir::South] = 1;
    mpGen->GetCell(QVGridCoord3D(0, 2, 0)).mSoftEntrance = 1;
    mpGen->ApplyCornersAndWideDoors();
    EXPECT_EQ(Cell(2, 0).mCorner, -1);
    EXPECT_EQ(Cell(0, 2).mCorner, -1);
    mpGen->FindResult(ID('A'))->mAngledCorners = false;
    mpGen->ApplyCornersAndWideDoors();
    EXPECT_EQ(Cell(0, 0).mCorner, -1);
}

TEST_F(QVInteriorGenResultsTest, AWideDoorTakesItsSideCellIntoItsRoom)
{
    struct Case
    {
        int32_t x, y, side;
        // The side cell that joins the door's room; none on column or row 0.
        bool joins;
        int32_t sideX, sideY;
    };
    const Case cases[] = {
        {2, 1, QVCompassDir::North, true, 1, 1}, {2, 1, QVCompassDir::South, true, 1, 1},
        {2, 1, QVCompassDir::East, true, 2, 0},  {2, 1, QVCompassDir::West, true, 2, 0},
        {0, 1, QVCompassDir::North, false, 0, 0}, {0, 1, QVCompassDir::South, false, 0, 0},
        {2, 0, QVCompassDir::East, false, 0, 0}, {2, 0, QVCompassDir::West, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " side " + std::to_string(c.side));
        mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
        mIDs.clear();
        Draw({"BBB", "BBB", "BBB"});
        AddNode('A');
        mpGen->BuildRoomResults();
        QVRoomGenResult& a = *mpGen->FindResult(ID('A'));
        // The door's cell is A's (one cell taken from B by hand).
        mpGen->GetCell(QVGridCoord3D(c.x, c.y, 0)).mOwner = ID('A');
        mpGen->FindResult(ID('B'))->RemoveCell(QVGridCoord3D(c.x, c.y, 0));
        a.mCells.push_back(QVGridCoord3D(c.x, c.y, 0));
        mpGen->GetCell(QVGridCoord3D(c.x, c.y, 0)).mDoorSizes[c.side] = 2;
        mpGen->ApplyCornersAndWideDoors();

        const size_t bCells = mpGen->FindResult(ID('B'))->mCells.size();
        if (c.joins)
        {
            EXPECT_EQ(Cell(c.sideX, c.sideY).mOwner, ID('A'));
            EXPECT_EQ(a.mCells.back(), QVGridCoord3D(c.sideX, c.sideY, 0));
            EXPECT_EQ(a.mCells.size(), 2u);
            EXPECT_EQ(bCells, 7u);
        }
        else
        {
            EXPECT_EQ(a.mCells.size(), 1u);
            EXPECT_EQ(bCells, 8u);
        }
    }
    EXPECT_TRUE(mReports.GetReports().empty());
}

// A wide door spreads into the cells at x - 1 (y - 1) beside its own, which join its two rooms.
// Where the best-scoring place would spread it into a cell that cannot end in its room (one
// across the hand-made entrance's edge, or one an earlier wide door spreads into for another
// room), it moves one cell the other way, still covering the best cell.
TEST_F(QVInteriorGenResultsTest, AWideDoorBesideTheEntranceSpreadsOnlyAlongTheEntrancesEdge)
{
    // B's south wall is best at x = 2 (both sides have a cell of their own room either way),
    // where a door would spread to x = 1, outside the entrance that A's soft cells lie in.
    mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
    AddNode('B', QVEnum("XenoDoor"));
    Draw({".BBB.",
          ".BBB.",
          ".Aaa.",
          "..%%."},
         {{'1', {'B', 'A'}}});
    RunResultPasses();

    ASSERT_EQ(mpGen->GetDoors().size(), 1u);
    const QVGenDoor& door = mpGen->GetDoors()[0];
    EXPECT_EQ(door.mSize, 2);
    EXPECT_EQ(door.mDirection, QVCompassDir::South);
    EXPECT_EQ(door.mCell, QVGridCoord3D(3, 2, 0));
    // Both halves open onto the entrance's cells; A keeps its own cell at x = 1.
    EXPECT_EQ(Cell(2, 2).mOwner, ID('B'));
    EXPECT_EQ(Cell(2, 1).mOwner, ID('A'));
    EXPECT_EQ(Cell(1, 1).mOwner, ID('A'));
    EXPECT_EQ(Cell(2, 1).mEntrance, 1);
}

TEST_F(QVInteriorGenResultsTest, AWideDoorKeepsOffTheCellAnEarlierWideDoorSpreadsInto)
{
    // B meets A at x = 3 only: its door spreads into (2, 1), which joins B. C's wall with B is
    // best on row 2, where its door would spread into (2, 1) for C.
    mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
    AddNode('B', QVEnum("XenoDoor"));
    AddNode('C', QVEnum("XenoDoor"));
    Draw({"DDDDDD",
          "CCCBBB",
          "CCCBBB",
          "CCCBBB",
          "..AA.."},
         {{'1', {'B', 'A'}}, {'2', {'C', 'B'}}});
    RunResultPasses();

    ASSERT_EQ(mpGen->GetDoors().size(), 2u);
    const QVGenDoor& first = mpGen->GetDoors()[0];
    const QVGenDoor& second = mpGen->GetDoors()[1];
    EXPECT_EQ(first.mCell, QVGridCoord3D(3, 1, 0));
    EXPECT_EQ(first.mDirection, QVCompassDir::South);
    EXPECT_EQ(second.mCell, QVGridCoord3D(2, 3, 0));
    EXPECT_EQ(second.mDirection, QVCompassDir::East);
    // The first door's side cells: (2, 1) left C for B; A took (2, 0).
    EXPECT_EQ(Cell(2, 1).mOwner, ID('B'));
    EXPECT_EQ(Cell(2, 0).mOwner, ID('A'));
    // The second door's: its rooms already held them.
    EXPECT_EQ(Cell(2, 2).mOwner, ID('C'));
    EXPECT_EQ(Cell(3, 2).mOwner, ID('B'));
}

TEST_F(QVInteriorGenResultsTest, AWideDoorWithNowhereToSpreadStaysWhereItScoresBest)
{
    // One cell each on column 0: no side cell at x = -1. The rooms still get their door.
    mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
    AddNode('B', QVEnum("XenoDoor"));
    Draw({"B#",
          "A#"},
         {{'1', {'B', 'A'}}});
    RunResultPasses();

    ASSERT_EQ(mpGen->GetDoors().size(), 1u);
    EXPECT_EQ(mpGen->GetDoors()[0].mCell, QVGridCoord3D(0, 1, 0));
    EXPECT_EQ(mpGen->GetDoors()[0].mSize, 2);
    EXPECT_EQ(Cell(0, 1).mOwner, ID('B'));
    EXPECT_EQ(Cell(0, 0).mOwner, ID('A'));
    EXPECT_TRUE(mReports.GetReports().empty());
}

// The entrance room holds no cell of the grid, so no path's door reaches it; the hand-made
// entrance map laid over its cells has no inner door either. The airlock path's room (its
// hallway, or its far room) gets a door from the entrance where it touches the entrance's cells,
// and when no door opens from the entrance, the best room touching it gets one. A door two
// generated rooms share on a soft entrance cell already opens from the entrance: nothing is
// added then (the default buildings keep their doors).
TEST_F(QVInteriorGenResultsTest, TheEntranceGetsADoorIntoTheBuilding)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        // Paths by digit; '0' is the airlock path (from the entrance).
        std::map<char, std::pair<char, char>> links;
        // The room the entrance's door leads into ('1' for the airlock's hallway, 0 for none
        // added); its door's cell (an entrance cell) and side.
        char into;
        QVGridCoord3D cell;
        int32_t side;
        size_t doors;
    };
    const Case cases[] = {
        // The airlock's room stands in front of the entrance and holds its soft cells; its door
        // to C is elsewhere: the entrance's door is the only way in.
        {"airlock room in front", {"CCCC", "BBBB", ".bb.", ".%%."}, {{'0', {'E', 'B'}}, {'2', {'C', 'B'}}}, 'B',
         QVGridCoord3D(2, 1, 0), QVCompassDir::North, 2},
        // The airlock's room lies behind A, away from the entrance: A, in front, gets the door.
        {"another room in front", {"BB..", "AAAA", ".%%."}, {{'0', {'E', 'B'}}, {'2', {'A', 'B'}}}, 'A',
         QVGridCoord3D(2, 0, 0), QVCompassDir::North, 2},
        // The airlock's corridor is a hallway of its own: the hallway gets the door.
        {"airlock hallway", {"BBBB", ".11.", ".%%."}, {{'1', {'E', 'B'}}}, '1', QVGridCoord3D(2, 0, 0),
         QVCompassDir::North, 2},
        // A's door to the airlock's room B stands on B's soft cells, so it opens from the
        // entrance into A: nothing is added.
        {"door on the soft cells", {"AAAA", ".bb.", ".%%."}, {{'0', {'E', 'B'}}, {'2', {'A', 'B'}}}, 0,
         QVGridCoord3D(), 0, 1},
        // A wide door needs two cells of the entrance's edge beside the room's: one is not
        // enough, and no door is made that would take a cell across the edge.
        {"one cell of the edge", {"#B##", "#%%#"}, {{'0', {'E', 'B'}}}, 0, QVGridCoord3D(), 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
        mIDs.clear();
        AddEntranceNode();
        AddNode('A', QVEnum("XenoDoor"));
        AddNode('B', QVEnum("XenoDoor"));
        Draw(c.rows, c.links);
        // Hallways take their door type from their path, as rooms from their node.
        for (QVInteriorGenConnection& path : mpGen->GetPaths())
            path.mpInfo->mDoorTypeName = QVEnum("XenoDoor");
        RunResultPasses();

        ASSERT_EQ(mpGen->GetDoors().size(), c.doors);
        const QVGenDoor* entranceDoor = nullptr;
        for (const QVGenDoor& door : mpGen->GetDoors())
            entranceDoor = door.mRoomA == ID('E') ? &door : entranceDoor;
        if (c.into == 0)
        {
            EXPECT_EQ(entranceDoor, nullptr);
            continue;
        }
        ASSERT_NE(entranceDoor, nullptr);
        const int32_t into = c.into == '1' ? mpGen->FindResult(ID('1'))->mID : ID(c.into);
        EXPECT_EQ(entranceDoor->mRoomB, into);
        EXPECT_EQ(entranceDoor->mType, QVEnum("XenoDoor"));
        EXPECT_EQ(entranceDoor->mSize, 2);
        EXPECT_EQ(entranceDoor->mCell, c.cell);
        EXPECT_EQ(entranceDoor->mDirection, c.side);
        // Both halves of the wide door open from the entrance onto the room's cells.
        const QVGridCoord3D inside = c.cell.GetNeighbour(c.side);
        EXPECT_EQ(Cell(inside.x, inside.y).mOwner, into);
        EXPECT_EQ(Cell(inside.x - 1, inside.y).mOwner, into);
        EXPECT_EQ(Cell(c.cell.x - 1, c.cell.y).mEntrance, 1);
        EXPECT_EQ(Cell(inside.x, inside.y).mDoorSizes[QVCompassDir::GetOpposite(c.side)], 2);
    }
    EXPECT_TRUE(mReports.GetReports().empty());
}

// A room that the paths' doors leave shut off from the entrance gets a door where one fits. A
// and B touch only beside the entrance, where a wide door would spread across the entrance's
// edge: none stands there. C's door to B keeps its side cells in its own rooms (at row 4, not
// at row 3, where it would take A's cell (3, 2)), so A, the airlock path's room, which the
// entrance cannot open onto (the cell below (3, 1) is closed), gets a door to C.
TEST_F(QVInteriorGenResultsTest, ARoomThePathsLeaveShutOffGetsADoorWhereOneFits)
{
    AddEntranceNode();
    AddNode('A', QVEnum("XenoDoor"));
    AddNode('B', QVEnum("XenoDoor"));
    AddNode('C', QVEnum("XenoDoor"));
    Draw({"BBBCC",
          "BBBCC",
          "BBBAA",
          "#%%AA",
          "#%%##"},
         {{'0', {'E', 'A'}}, {'1', {'B', 'A'}}, {'2', {'C', 'B'}}});
    RunResultPasses();

    struct Expected
    {
        char a, b;
        QVGridCoord3D cell;
        int32_t side;
    };
    const Expected expected[] = {{'C', 'B', QVGridCoord3D(3, 4, 0), QVCompassDir::West},
                                 {'E', 'B', QVGridCoord3D(2, 1, 0), QVCompassDir::North},
                                 {'A', 'C', QVGridCoord3D(4, 2, 0), QVCompassDir::North}};
    ASSERT_EQ(mpGen->GetDoors().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const QVGenDoor& door = mpGen->GetDoors()[i];
        SCOPED_TRACE(std::string(1, expected[i].a) + "-" + expected[i].b);
        EXPECT_EQ(door.mRoomA, ID(expected[i].a));
        EXPECT_EQ(door.mRoomB, ID(expected[i].b));
        EXPECT_EQ(door.mCell, expected[i].cell);
        EXPECT_EQ(door.mDirection, expected[i].side);
        EXPECT_EQ(door.mSize, 2);
    }
    // No cell changed rooms, and no entrance cell was taken.
    EXPECT_EQ(Cell(3, 2).mOwner, ID('A'));
    EXPECT_EQ(Cell(3, 3).mOwner, ID('C'));
    EXPECT_EQ(Cell(2, 2).mOwner, ID('B'));
    EXPECT_EQ(Cell(2, 1).mOwner, 0);
    EXPECT_TRUE(mReports.GetReports().empty());
}

// A room where no door fits (D touches B only where a wide door would spread across the
// entrance's edge, and the entrance cannot open onto it) joins the reached room beside it.
TEST_F(QVInteriorGenResultsTest, ARoomNoDoorCanReachJoinsTheReachedRoomBesideIt)
{
    AddEntranceNode();
    AddNode('B', QVEnum("XenoDoor"));
    AddNode('D', QVEnum("XenoDoor"));
    Draw({"BBBB",
          "BBBB",
          "#%%D",
          "#%%#"},
         {{'0', {'E', 'D'}}, {'1', {'B', 'D'}}});
    RunResultPasses();
    ASSERT_EQ(mpGen->GetDoors().size(), 1u);
    EXPECT_EQ(mpGen->GetDoors()[0].mRoomA, ID('E'));
    EXPECT_EQ(mpGen->GetDoors()[0].mRoomB, ID('B'));
    EXPECT_EQ(Cell(3, 1).mOwner, ID('D'));

    mpGen->MergeSealedRooms();
    EXPECT_EQ(Cell(3, 1).mOwner, ID('B'));
    EXPECT_TRUE(mpGen->FindResult(ID('D'))->mCells.empty());
    const QVRoomGenResult& b = *mpGen->FindResult(ID('B'));
    EXPECT_EQ(b.mCells.back(), QVGridCoord3D(3, 1, 0));
    EXPECT_EQ(b.mMinimum, QVGridCoord3D(0, 1, 0));
    EXPECT_EQ(b.mMaximum, QVGridCoord3D(3, 3, 0));
    // The entrance's cells stay unowned; a second pass changes nothing.
    EXPECT_EQ(Cell(2, 1).mOwner, 0);
    mpGen->MergeSealedRooms();
    EXPECT_EQ(b.mCells.size(), 9u);
    EXPECT_TRUE(mReports.GetReports().empty());
}
