// The construction of rooms and cells from hand-made maps: which pieces a cell gets, where they
// sit, the corner and inner cap rules, the fallbacks, the physics tree and the map view's
// per-storey build.

#include "interiors/construction/QVInteriorConstructorTestFixture.h"

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVWallDecorationEntry.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVMathConstants.h"

namespace
{
using Flags = QVInteriorCellFlags;
using NameList = std::vector<std::string>;

class QVInteriorConstructorTest : public QVInteriorConstructorTestFixture
{
protected:
    // One cell (1, 1, 0) of room 1 in a 3 x 3 x 2 map.
    QVInteriorRoom& OneCell(const char* inTileset, uint32_t inFlags)
    {
        MakeMap(3, 3, 2);
        return AddRoom(1, inTileset, {{{1, 1, 0}, inFlags}});
    }

    QVSmartReference<QVObject> Cell(QVInteriorRoom& ioRoom, int32_t inX, int32_t inY, int32_t inZ, bool inPhysics = false,
                                    int32_t inLimit = INT_MAX)
    {
        return Constructor().ConstructCell(*mpMap, inX, inY, inZ, ioRoom, inPhysics, inLimit);
    }
};
} // namespace

// No cell object for a cell outside the grid or an empty one.
TEST_F(QVInteriorConstructorTest, NoCellObjectOutsideTheGridOrForAnEmptyCell)
{
    StoreKit("Kit", true, true);
    QVInteriorRoom& room = OneCell("Kit", Flags::QV_WALL_N);
    const QVGridCoord3D cells[] = {{0, 0, 0}, {-1, 1, 0}, {3, 1, 0}, {1, 1, 2}, {1, -1, 0}};
    for (const QVGridCoord3D& cell : cells)
        EXPECT_FALSE(Cell(room, cell.x, cell.y, cell.z)) << cell.x << " " << cell.y << " " << cell.z;
    QVSmartReference<QVObject> object = Cell(room, 1, 1, 0);
    ASSERT_TRUE(object);
    // The cell object sits at the centre of its cell at floor level.
    ExpectPlaced(object.Get(), 3.0, 3.0, 0.0, 0.0f);
}

// Walls on North and East only with a Corner piece in the tileset: the floor, the ceiling and one
// corner piece at the NorthEast corner turned by pi; no wall pieces and no inner cap.
TEST_F(QVInteriorConstructorTest, TwoWallsMeetingInACornerGetTheCornerPieceOnly)
{
    StoreKit("Kit", true, true);
    QVInteriorRoom& room = OneCell("Kit", Flags::QV_WALL_N | Flags::QV_WALL_E);
    QVSmartReference<QVObject> cell = Cell(room, 1, 1, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(Names(*cell), (NameList{"Floor", "Ceiling", "Corner"}));
    ExpectPlaced(Child(*cell, "Corner"), 1.0, 1.0, 0.0, QV_PI);
}

// The same cell without a Corner piece: the West-South-East-North loop places the East and North
// walls, and the inner cap sits at the NorthEast corner; without an inner cap piece there is none.
TEST_F(QVInteriorConstructorTest, WithoutACornerPieceTheWallsAndAnInnerCapArePlaced)
{
    StoreKit("Kit", false, true);
    QVInteriorRoom& room = OneCell("Kit", Flags::QV_WALL_N | Flags::QV_WALL_E);
    QVSmartReference<QVObject> cell = Cell(room, 1, 1, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(Names(*cell), (NameList{"Floor", "Ceiling", "Wall", "Wall", "InnerCap"}));
    ExpectPlaced(cell->GetChild(2), 1.0, 0.0, 0.0, QV_PI);              // East
    ExpectPlaced(cell->GetChild(3), 0.0, 1.0, 0.0, 3.0f * QV_PI / 2.0f); // North
    ExpectPlaced(Child(*cell, "InnerCap"), 1.0, 1.0, 0.0, QV_PI);

    StoreKit("Bare", false, false);
    QVInteriorRoom& bare = OneCell("Bare", Flags::QV_WALL_N | Flags::QV_WALL_E);
    EXPECT_EQ(Names(*Cell(bare, 1, 1, 0)), (NameList{"Floor", "Ceiling", "Wall", "Wall"}));
}

// Every side's wall at its place and yaw; the diagonal walls come first and are stretched by
// sqrt(2) along the diagonal in the render tree only.
TEST_F(QVInteriorConstructorTest, EachSideHasItsPlaceAndYaw)
{
    StoreKit("Kit", false, false);
    struct Case
    {
        uint32_t mBit;
        const char* mName;
        double mX, mY;
        float mYaw;
    };
    const Case cases[] = {
        {Flags::QV_WALL_N, "Wall", 0, 1, 3.0f * QV_PI / 2.0f},
        {Flags::QV_WALL_E, "Wall", 1, 0, QV_PI},
        {Flags::QV_WALL_S, "Wall", 0, -1, QV_PI / 2.0f},
        {Flags::QV_WALL_W, "Wall", -1, 0, 0.0f},
        {Flags::QV_DIAG_NWSE_NE, "WallAngled", 0, 0, QV_PI / 4.0f},
        {Flags::QV_DIAG_SWNE_SE, "WallAngled", 0, 0, 7.0f * QV_PI / 4.0f},
        {Flags::QV_DIAG_NWSE_SW, "WallAngled", 0, 0, 5.0f * QV_PI / 4.0f},
        {Flags::QV_DIAG_SWNE_NW, "WallAngled", 0, 0, 3.0f * QV_PI / 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mBit);
        QVInteriorRoom& room = OneCell("Kit", c.mBit);
        QVSmartReference<QVObject> cell = Cell(room, 1, 1, 0);
        ASSERT_TRUE(cell);
        const QVObject* wall = Child(*cell, c.mName);
        ExpectPlaced(wall, c.mX, c.mY, 0.0, c.mYaw);
        const float stretch = std::string(c.mName) == "WallAngled" ? std::sqrt(2.0f) : 1.0f;
        EXPECT_NEAR(dynamic_cast<const QVGeometry*>(wall)->GetGeometryScale().y, stretch, 1e-5f);

        QVSmartReference<QVObject> physics = Cell(room, 1, 1, 0, true);
        const QVObject* body = Child(*physics, std::string("Physics ") + c.mName);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(dynamic_cast<const QVGeometry*>(body)->GetGeometryScale().y, 1.0f, 1e-5f);
    }
}

// Floor and ceiling by portion: half tiles turned by pi where the table says, none at -1, and no
// ceiling at all when the map disables ceilings.
TEST_F(QVInteriorConstructorTest, FloorAndCeilingFollowTheirPortion)
{
    StoreKit("Kit", false, false);
    struct Case
    {
        uint32_t mFloorBits;
        const char* mFloor;
        float mYaw;
    };
    // Missing-half bits give portion 0 (0x800), 3 (0x200), 1 (0x400), 2 (0x100), -1 (all four).
    const Case cases[] = {{0x000, "Floor", 0.0f},  {0x800, "FloorNE", 0.0f}, {0x400, "FloorNW", QV_PI},
                          {0x100, "FloorNE", QV_PI}, {0x200, "FloorNW", 0.0f}, {0xF00, nullptr, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFloorBits);
        QVInteriorRoom& room = OneCell("Kit", c.mFloorBits | (c.mFloorBits << 4));
        QVSmartReference<QVObject> cell = Cell(room, 1, 1, 0);
        ASSERT_TRUE(cell);
        if (!c.mFloor)
        {
            EXPECT_EQ(cell->GetChildCount(), 0);
            continue;
        }
        ExpectPlaced(Child(*cell, c.mFloor), 0, 0, 0, c.mYaw);
        const std::string ceiling = std::string("Ceiling") + (c.mFloor + 5);
        ExpectPlaced(Child(*cell, ceiling), 0, 0, 0, c.mYaw);
    }
    QVInteriorRoom& room = OneCell("Kit", 0);
    mpMap->SetDisableCeiling();
    EXPECT_EQ(Names(*Cell(room, 1, 1, 0)), (NameList{"Floor"}));
}

// A tileset without a record is not single-storey (a wall runs up through an open floor as one
// piece) and its pieces come from "Bridge"; a tileset whose record has no tall walls builds every
// storey on its own.
TEST_F(QVInteriorConstructorTest, SingleStoreyTilesetsAndTheBridgeFallback)
{
    StoreKit("Bridge", false, false);
    StorePiece(Key("Bridge", QV_PIECE_WALL, 2), "Bridge Wall 2");
    StorePiece(Key("Bridge", QV_PIECE_WALL, 1, nullptr, false, true), "Wall without top");
    MakeMap(3, 3, 2);
    QVInteriorRoom& room = AddRoom(1, "Unregistered", {{{1, 1, 0}, Flags::QV_WALL_N | Flags::QV_NO_CEILING},
                                                       {{1, 1, 1}, Flags::QV_WALL_N | Flags::QV_NO_FLOOR}});
    QVSmartReference<QVObject> lower = Cell(room, 1, 1, 0);
    QVSmartReference<QVObject> upper = Cell(room, 1, 1, 1);
    EXPECT_EQ(Names(*lower), (NameList{"Floor", "Bridge Wall 2"}));
    EXPECT_EQ(Names(*upper), (NameList{"Ceiling"}));
    // A limit of one storey keeps the lower wall to its own storey.
    EXPECT_EQ(Names(*Cell(room, 1, 1, 0, false, 1)), (NameList{"Floor", "Wall without top"}));

    StoreTileset("Short", "Short");
    StorePiece(Key("Short", QV_PIECE_WALL, 1, nullptr, false, true), "Short bottom");
    StorePiece(Key("Short", QV_PIECE_WALL, 1, nullptr, true, false), "Short top");
    room.mDefaultTileset = QVEnum("Short");
    EXPECT_EQ(Names(*Cell(room, 1, 1, 0)), (NameList{"Floor", "Short bottom"}));
    EXPECT_EQ(Names(*Cell(room, 1, 1, 1)), (NameList{"Ceiling", "Short top"}));
}

// A corner that continues from the storey below gives the upper cell neither a corner piece nor
// walls on those sides.
TEST_F(QVInteriorConstructorTest, ACornerContinuingFromBelowLeavesTheUpperCellBare)
{
    StoreKit("Kit", true, false);
    StorePiece(Key("Kit", QV_PIECE_CORNER, 2), "Corner 2");
    MakeMap(3, 3, 2);
    const uint32_t walls = Flags::QV_WALL_N | Flags::QV_WALL_E;
    QVInteriorRoom& room =
        AddRoom(1, "Kit", {{{1, 1, 0}, walls | Flags::QV_NO_CEILING}, {{1, 1, 1}, walls | Flags::QV_NO_FLOOR}});
    EXPECT_EQ(Names(*Cell(room, 1, 1, 0)), (NameList{"Floor", "Corner 2"}));
    EXPECT_EQ(Names(*Cell(room, 1, 1, 1)), (NameList{"Ceiling"}));
}

// The physics tree: one child per room in map order, each placed by the map's origin transform
// and built from the physics store.
TEST_F(QVInteriorConstructorTest, ThePhysicsTreeHasOneRoomPerMapRoom)
{
    StoreKit("Kit", false, false);
    MakeMap(4, 3, 1);
    mpMap->SetOriginCoord(1, 0, 0);
    AddRoom(7, "Kit", {{{0, 1, 0}, Flags::QV_WALL_W}});
    AddRoom(8, "Kit", {{{2, 1, 0}, 0}, {{3, 1, 0}, Flags::QV_WALL_E}});
    QVSmartReference<QVObject> root = Constructor().ConstructInteriorPhysics(*mpMap);
    ASSERT_EQ(root->GetChildCount(), 2);
    const QVTransform origin = mpMap->GetOriginTransform();
    for (int32_t i = 0; i < 2; ++i)
    {
        const QVObject* roomObject = root->GetChild(i);
        EXPECT_NEAR(roomObject->GetLocalTransform().mTranslation.x, origin.mTranslation.x, 1e-9);
        EXPECT_NEAR(roomObject->GetLocalTransform().mTranslation.y, origin.mTranslation.y, 1e-9);
        // The cells, then the object holding the wall caps.
        EXPECT_EQ(roomObject->GetChildCount(), i + 2);
    }
    EXPECT_EQ(Names(*root->GetChild(0)->GetChild(0)), (NameList{"Physics Floor", "Physics Ceiling", "Physics Wall"}));
}

// By room ID: the first room of the ID, nothing for an unknown ID or without a map.
TEST_F(QVInteriorConstructorTest, RoomByID)
{
    StoreKit("Kit", false, false);
    MakeMap(3, 3, 1);
    AddRoom(5, "Kit", {{{0, 0, 0}, 0}});
    AddRoom(6, "Kit", {{{1, 0, 0}, 0}, {{2, 0, 0}, 0}});
    QVSmartReference<QVObject> room = Constructor().ConstructRoomID(mpMap.Get(), 6);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->GetChildCount(), 3);
    EXPECT_EQ(Names(*room->GetChild(0)), (NameList{"Floor", "Ceiling"}));
    EXPECT_FALSE(Constructor().ConstructRoomID(mpMap.Get(), 9));
    EXPECT_FALSE(Constructor().ConstructRoomID(nullptr, 6));
}

// The map view of one storey: an index outside 1 .. room count (or no map) gives an empty root;
// a room on the storey brings the rooms connected to it (each once, also in a cycle) up to that
// storey; a room wholly above it is shown faded.
TEST_F(QVInteriorConstructorTest, MapViewPerStorey)
{
    StoreKit("Kit", false, false);
    MakeMap(4, 3, 3);
    AddRoom(1, "Kit", {{{0, 0, 0}, 0}, {{0, 0, 1}, 0}});
    AddRoom(2, "Kit", {{{1, 0, 0}, 0}});
    AddRoom(3, "Kit", {{{2, 0, 2}, 0}});
    AddRoom(4, "Kit", {{{3, 0, 0}, 0}});
    // Taken once all rooms are added (adding may move them).
    QVInteriorRoom& a = *mpMap->FindRoom(1);
    QVInteriorRoom& b = *mpMap->FindRoom(2);
    QVInteriorRoom& c = *mpMap->FindRoom(3);
    a.mOpenConnections.Add(2);
    b.mOpenConnections.Add(1);
    b.mOpenConnections.Add(3);
    b.mOpenConnections.Add(99);
    c.mOpenConnections.Add(1);

    for (const int32_t index : {0, -1, 5, INT_MAX, INT_MIN})
        EXPECT_EQ(Constructor().ConstructFloorRoomIndex(mpMap.Get(), index, 0)->GetChildCount(), 0) << index;
    EXPECT_EQ(Constructor().ConstructFloorRoomIndex(nullptr, 1, 0)->GetChildCount(), 0);

    // Storey 0 from room 1: rooms 1 and 2 (room 3 starts above), room 1 only up to storey 0.
    QVSmartReference<QVObject> view = Constructor().ConstructFloorRoomIndex(mpMap.Get(), 1, 0);
    ASSERT_EQ(view->GetChildCount(), 2);
    EXPECT_EQ(view->GetChild(0)->GetChildCount(), 2); // one cell and the caps
    EXPECT_EQ(view->GetChild(1)->GetChildCount(), 2);
    // Storey 2 from room 3: the cycle 3, 1, 2 built once each.
    view = Constructor().ConstructFloorRoomIndex(mpMap.Get(), 3, 2);
    ASSERT_EQ(view->GetChildCount(), 3);
    EXPECT_EQ(view->GetChild(1)->GetChildCount(), 3); // room 1: both cells and the caps

    // Room 3 lies wholly above storey 0: shown alone and faded, without its cells.
    view = Constructor().ConstructFloorRoomIndex(mpMap.Get(), 3, 0);
    ASSERT_EQ(view->GetChildCount(), 1);
    EXPECT_EQ(view->GetChild(0)->GetChildCount(), 1);
    // A room on the storey is drawn as it is.
    view = Constructor().ConstructFloorRoomIndex(mpMap.Get(), 4, 0);
    ASSERT_EQ(view->GetChildCount(), 1);
    const auto* floor = dynamic_cast<const QVGeometry*>(view->GetChild(0)->GetChild(0)->GetChild(0));
    ASSERT_NE(floor, nullptr);
    EXPECT_FLOAT_EQ(floor->GetAlpha(), 1.0f);
    // Room 1 has no cell on storey 2: both its cells, faded.
    view = Constructor().ConstructFloorRoomIndex(mpMap.Get(), 1, 2);
    ASSERT_EQ(view->GetChildCount(), 1);
    EXPECT_EQ(view->GetChild(0)->GetChildCount(), 3);
    const auto* faded = dynamic_cast<const QVGeometry*>(view->GetChild(0)->GetChild(1)->GetChild(0));
    ASSERT_NE(faded, nullptr);
    EXPECT_FLOAT_EQ(faded->GetAlpha(), 0.15f);
    // Any storey a script passes: the highest takes every cell, the lowest none.
    EXPECT_EQ(Constructor().ConstructFloorRoomIndex(mpMap.Get(), 1, INT_MAX)->GetChild(0)->GetChildCount(), 3);
    EXPECT_EQ(Constructor().ConstructFloorRoomIndex(mpMap.Get(), 1, INT_MIN)->GetChild(0)->GetChildCount(), 1);
}

// A decorated wall with decoration resolution 2 is laid as 4 tiles, each scaled 1/2 at the centre
// of a quarter of the wall face, turned by the wall's yaw; a tile whose place has no entry in the
// side's decoration map gets the "Bridge" tileset's plain piece of the same kind and trims.
TEST_F(QVInteriorConstructorTest, ADecoratedWallIsLaidAsTiles)
{
    // The wall pattern's resolution comes from its first tile's tileset record, which the game's
    // content manager keeps.
    QVInteriorTileset tiles;
    tiles.mName = QVEnum("ConstructorTestTiles");
    tiles.mDecorationResolution = 2;
    QVContentManager::Get().SetInteriorTileset(tiles.mName, tiles);
    ASSERT_TRUE(mScript.RunString(
        "__table = { Width = 1, Height = 1, Tilesets = { 'ConstructorTestTiles' }, Decorations = { 'Panel' } }"));
    mpContent->SetWallPattern(mScript.GetGlobal("__table"), QVEnum("ConstructorTestPattern"));
    StoreKit("Bridge", false, false);
    StorePiece(Key("Kit", QV_PIECE_WALL, 1, "Panel"), "Panel");
    StorePiece(Key("Kit", QV_PIECE_WALL), "Kit Physics Wall", true);
    QVInteriorRoom& room = OneCell("Kit", Flags::QV_WALL_N);
    room.mWallPattern = QVEnum("ConstructorTestPattern");
    room.mDecorationsNorth[QVGridCoord3D(2, 2, 0)] = QVWallDecorationEntry{QVEnum("Kit"), QVEnum("Panel"), 0};

    QVSmartReference<QVObject> cell = Cell(room, 1, 1, 0);
    QVContentManager::Get().RemoveInteriorTileset(tiles.mName);
    ASSERT_TRUE(cell);
    ASSERT_EQ(Names(*cell), (NameList{"Floor", "Ceiling", "Panel", "Wall", "Wall", "Wall"}));
    // i (along the wall) outer, j (up the wall) inner; the North face spans x -1 .. 1 at y = 1.
    const double places[4][3] = {{-0.5, 1.0, 0.75}, {-0.5, 1.0, 2.25}, {0.5, 1.0, 0.75}, {0.5, 1.0, 2.25}};
    for (int32_t t = 0; t < 4; ++t)
    {
        const QVObject* tile = cell->GetChild(2 + t);
        ExpectPlaced(tile, places[t][0], places[t][1], places[t][2], 3.0f * QV_PI / 2.0f);
        EXPECT_FLOAT_EQ(tile->GetLocalTransform().GetScale(), 0.5f);
    }
    // The physics tree keeps the single plain wall of the tileset.
    EXPECT_EQ(Names(*Cell(room, 1, 1, 0, true)), (NameList{"Physics Floor", "Physics Ceiling", "Kit Physics Wall"}));
}
