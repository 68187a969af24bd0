/*
 * Builds object trees for the rooms of an interior map: a room object holds one object per cell,
 * and a cell object holds the floor, ceiling, wall, corner and cap pieces fetched for it. The
 * entry points differ in which rooms they pick and how high they build, and meet in
 * ConstructRoomCells, which walks the room's cells and adds the wall caps. ConstructCell works out
 * what a cell needs through QVCellAnalysis, and PlaceWallPiece sets a wall as one piece or as a
 * grid of decoration tiles. Cells are placed in grid space; the room object carries the map's
 * origin transform.
 */
#include "interiors/construction/QVInteriorConstructor.h"

#include "content/interiors/QVInteriorTileset.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "interiors/construction/QVCellAnalysis.h"
#include "interiors/construction/QVCellInfo.h"
#include "interiors/construction/QVWallCaps.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVMathConstants.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr float QV_SQRT2 = 1.41421356f;
// The map view shows a room that lies wholly above the chosen storey faded out.
constexpr float QV_ROOM_ABOVE_ALPHA = 0.15f;

// One row of the wall placement table: the wall's yaw, its face (size) and place (offset, in
// half cells) relative to the cell object, the decoration map its tiles come from and the
// decoration grid's steps along the face (horizontal, horizontal, vertical).
struct QVWallPlacement
{
    int32_t mSide;
    float mYaw;
    // A negative size reverses the direction in which decoration tiles are laid, while the lookup
    // steps still count upwards. On the south row, with cells 200 wide and r = 2, step 0 lands at
    // x = 50 and step 1 at x = -50.
    float mSizeX, mSizeY; // in cell sizes; z is always one storey
    float mOffsetX, mOffsetY; // in half cells
    int32_t mDecorationSide;
    // x and y are multiplied by the step along the wall and z by the step upwards; the diagonals
    // step along x.
    QVGridCoord3D mAxisSteps;
};

// Indexed by QVCompassDir.
const QVWallPlacement QV_WALL_PLACEMENTS[8] = {
    {QVCompassDir::North, 3.0f * QV_PI / 2.0f, 1, 0, 0, 1, QVCompassDir::North, {1, 0, 1}},
    {QVCompassDir::East, QV_PI, 0, 1, 1, 0, QVCompassDir::East, {0, 1, 1}},
    {QVCompassDir::South, QV_PI / 2.0f, -1, 0, 0, -1, QVCompassDir::South, {1, 0, 1}},
    {QVCompassDir::West, 0.0f, 0, 1, -1, 0, QVCompassDir::West, {0, 1, 1}},
    {QVCompassDir::NorthEast, QV_PI / 4.0f, 1, -1, 0, 0, QVCompassDir::South, {1, 0, 1}},
    {QVCompassDir::SouthEast, 7.0f * QV_PI / 4.0f, 1, 1, 0, 0, QVCompassDir::North, {1, 0, 1}},
    {QVCompassDir::SouthWest, 5.0f * QV_PI / 4.0f, 1, -1, 0, 0, QVCompassDir::North, {1, 0, 1}},
    {QVCompassDir::NorthWest, 3.0f * QV_PI / 4.0f, 1, 1, 0, 0, QVCompassDir::South, {1, 0, 1}},
};

// The corners of a cell: the two sides meeting there, and where a corner piece or inner cap sits.
struct QVCellCorner
{
    int32_t mSideA, mSideB;
    float mX, mY; // in half cells
    float mYaw;
};

// The yaws grow by a quarter turn from corner to corner, from 0 at the south-west through
// south-east and north-east to north-west.
const QVCellCorner QV_NORTH_EAST = {QVCompassDir::North, QVCompassDir::East, 1, 1, QV_PI};
const QVCellCorner QV_NORTH_WEST = {QVCompassDir::North, QVCompassDir::West, -1, 1, 3.0f * QV_PI / 2.0f};
const QVCellCorner QV_SOUTH_WEST = {QVCompassDir::South, QVCompassDir::West, -1, -1, 0.0f};
const QVCellCorner QV_SOUTH_EAST = {QVCompassDir::South, QVCompassDir::East, 1, -1, QV_PI / 2.0f};

// Floor and ceiling kinds and yaw by portion (0 to 4).
struct QVPortionPiece
{
    int32_t mFloor, mCeiling;
    float mYaw;
};

// The row order must follow the values QVCellAnalysis::GetPortion returns. Two half pieces serve
// four halves: rows 2 and 1 are the pieces of rows 0 and 3 given half a turn. There is no row for
// -1, so the portion has to be checked before indexing.
const QVPortionPiece QV_PORTION_PIECES[5] = {
    {QV_PIECE_FLOOR_NE, QV_PIECE_CEILING_NE, 0.0f},
    {QV_PIECE_FLOOR_NW, QV_PIECE_CEILING_NW, QV_PI},
    {QV_PIECE_FLOOR_NE, QV_PIECE_CEILING_NE, QV_PI},
    {QV_PIECE_FLOOR_NW, QV_PIECE_CEILING_NW, 0.0f},
    {QV_PIECE_FLOOR, QV_PIECE_CEILING, 0.0f},
};

QVTilesetPieceKey PlainKey(QVEnum inTileset, int32_t inKind, bool inTop = true, bool inBottom = true)
{
    QVTilesetPieceKey key;
    key.mTileset = inTileset;
    key.mKind = inKind;
    key.mVariant = 1;
    key.mTop = inTop;
    key.mBottom = inBottom;
    return key;
}

// The position is relative to the middle of the cell's bottom: with a half width of 100 the
// north-west corner is at (-100, 100).
void PlaceAtCellCorner(QVObject& ioPiece, const QVCellCorner& inCorner, float inHalf)
{
    ioPiece.SetTranslate(inCorner.mX * inHalf, inCorner.mY * inHalf, 0.0);
    ioPiece.SetYawPitchRoll(QVVector(inCorner.mYaw, 0.0f, 0.0f));
}

bool IsAngledKind(int32_t inKind)
{
    return inKind == QV_PIECE_WALL_ANGLED || inKind == QV_PIECE_DOOR_FRAME_ANGLED;
}

bool IsDoorKind(int32_t inKind)
{
    return inKind == QV_PIECE_DOOR_FRAME || inKind == QV_PIECE_DOOR_FRAME_ANGLED;
}

// Whether a portion (of a floor or ceiling) reaches the corner between the two sides of a pair:
// the portions that cover both sides' halves.
bool PortionCoversCorner(int32_t inPortion, const int32_t (&inPortions)[3])
{
    return std::find(std::begin(inPortions), std::end(inPortions), inPortion) != std::end(inPortions);
}
} // namespace

// The root gets no transform, because each room object already brings the map's origin transform.
QVSmartReference<QVObject> QVInteriorConstructor::ConstructInteriorPhysics(QVInteriorMap& ioMap)
{
    QVSmartReference<QVObject> root(new QVObject());
    for (QVInteriorRoom& room : ioMap.GetRooms())
        ConstructRoom(room, true, ioMap)->SetParent(root.Get());
    return root;
}

// The storey passed here matters to the wall caps alone; the cells ignore it when the build is not
// limited.
QVSmartReference<QVObject> QVInteriorConstructor::ConstructRoom(QVInteriorRoom& ioRoom, bool inPhysics,
                                                                QVInteriorMap& ioMap)
{
    return ConstructRoomCells(ioRoom, inPhysics, ioMap, false, QVWallCaps::QV_NO_STOREY_LIMIT);
}

QVSmartReference<QVObject> QVInteriorConstructor::ConstructRoomToFloor(QVInteriorRoom& ioRoom, int32_t inStorey,
                                                                       QVInteriorMap& ioMap)
{
    return ConstructRoomCells(ioRoom, false, ioMap, true, inStorey);
}

QVSmartReference<QVObject> QVInteriorConstructor::ConstructRoomCells(QVInteriorRoom& ioRoom, bool inPhysics,
                                                                     QVInteriorMap& ioMap, bool inLimited,
                                                                     int32_t inStorey)
{
    QVSmartReference<QVObject> roomObject(new QVObject());
    // Wide arithmetic: a script may pass any storey.
    const int64_t topStorey = static_cast<int64_t>(ioMap.GetOriginCoord().z) + inStorey;
    for (const QVGridCoord3D& cell : ioRoom.mCoords)
    {
        int32_t limit = INT_MAX;
        if (inLimited)
        {
            if (cell.z > topStorey)
                continue;
            // The storey counts from the map's origin. With the origin at z 2 and storey 1 the top
            // storey is 3: a cell at z 4 is skipped, one at z 3 gets a limit of 1 and one at z 1 a
            // limit of 3, so tall walls end at the same height wherever they start.
            limit = static_cast<int32_t>(std::min<int64_t>(topStorey - cell.z + 1, INT_MAX));
        }
        if (QVSmartReference<QVObject> cellObject = ConstructCell(ioMap, cell.x, cell.y, cell.z, ioRoom, inPhysics, limit))
            cellObject->SetParent(roomObject.Get());
    }
    // The caps take the storey itself rather than a per-cell limit, and hang under the room object
    // so that its transform moves them too.
    QVWallCaps caps(ioMap, mPieces);
    caps.ConstructWallCaps(ioRoom, inStorey)->SetParent(roomObject.Get());
    roomObject->SetLocalTransform(ioMap.GetOriginTransform());
    return roomObject;
}

// The ID is compared with the room's seed. A null map or an unknown seed gives an empty reference,
// so the result needs a check before use. The room is built at full height from the visible
// pieces.
QVSmartReference<QVObject> QVInteriorConstructor::ConstructRoomID(QVInteriorMap* ioMap, int32_t inRoomID)
{
    if (!ioMap)
        return QVSmartReference<QVObject>();
    for (QVInteriorRoom& room : ioMap->GetRooms())
    {
        if (room.mSeed == inRoomID)
            return ConstructRoom(room, false, *ioMap);
    }
    return QVSmartReference<QVObject>();
}

QVSmartReference<QVObject> QVInteriorConstructor::ConstructFloorRoomIndex(QVInteriorMap* ioMap, int32_t inIndex,
                                                                          int32_t inStorey)
{
    QVSmartReference<QVObject> root(new QVObject());
    // The index counts from 1; anything outside the map's rooms leaves the root empty.
    if (!ioMap || inIndex < 1 || inIndex > ioMap->GetRooms().GetCount())
        return root;
    QVInteriorRoom& room = ioMap->GetRooms()[inIndex - 1];
    const int64_t topStorey = static_cast<int64_t>(ioMap->GetOriginCoord().z) + inStorey;
    // Asks for a cell exactly on the storey. With one, the room is built together with the rooms
    // open to it; without one, whether it lies higher or lower, it is built alone and faded.
    const bool onStorey = std::any_of(room.mCoords.begin(), room.mCoords.end(),
                                      [topStorey](const QVGridCoord3D& inCell) { return inCell.z == topStorey; });
    if (onStorey)
    {
        QVArray<const QVInteriorRoom*> visited;
        ConstructConnectedRooms(*root, *ioMap, &room, inStorey, visited);
    }
    else
    {
        QVSmartReference<QVObject> faded = ConstructRoomToFloor(room, inStorey, *ioMap);
        faded->SetAlpha(QV_ROOM_ABOVE_ALPHA);
        faded->SetParent(root.Get());
    }
    return root;
}

// Walks the open connections depth first. The visited list is shared by the whole walk, and a room
// must be added to it before the recursion, or two rooms open to each other would call one another
// without end.
void QVInteriorConstructor::ConstructConnectedRooms(QVObject& ioRoot, QVInteriorMap& ioMap, QVInteriorRoom* ioRoom,
                                                    int32_t inStorey, QVArray<const QVInteriorRoom*>& ioVisited)
{
    if (!ioRoom)
        return;
    // A room without cells never stops here (its first storey counts as the lowest possible).
    const int64_t firstZ = ioRoom->mCoords.IsEmpty() ? INT_MIN : ioRoom->mCoords[0].z;
    // The z of the first cell stands for the room's lowest storey. A room starting above the
    // chosen storey is neither built nor walked through, so rooms behind it appear only if another
    // way leads to them.
    if (firstZ > static_cast<int64_t>(ioMap.GetOriginCoord().z) + inStorey)
        return;
    if (ioVisited.Contains(ioRoom))
        return;
    ConstructRoomToFloor(*ioRoom, inStorey, ioMap)->SetParent(&ioRoot);
    ioVisited.Add(ioRoom);
    for (const int32_t connected : ioRoom->mOpenConnections)
        ConstructConnectedRooms(ioRoot, ioMap, ioMap.FindRoom(connected), inStorey, ioVisited);
}

// Gives an empty reference when the cell cannot be gathered. Otherwise floor and ceiling come
// first, then the diagonal walls, then either one corner piece or the cardinal walls with their
// inner caps.
QVSmartReference<QVObject> QVInteriorConstructor::ConstructCell(QVInteriorMap& ioMap, int32_t inX, int32_t inY,
                                                                int32_t inZ, QVInteriorRoom& ioRoom, bool inPhysics,
                                                                int32_t inLimit)
{
    QVCellAnalysis analysis(ioMap, mrContent);
    QVCellInfo info;
    if (!analysis.GatherCellInfo(inX, inY, inZ, ioRoom, info))
        return QVSmartReference<QVObject>();
    QVCellInfo below;
    // With nothing usable below, the cleared entry shows no walls, so this cell's walls start
    // their own pieces.
    below.Clear();
    if (inZ > 0 && !analysis.GatherCellInfo(inX, inY, inZ - 1, ioRoom, below))
        below.Clear();

    const QVVector& size = ioMap.GetGridSize();
    // Taken from x but used for y as well, so the placement relies on square cells.
    const float half = size.x / 2.0f;
    QVSmartReference<QVObject> cellObject(new QVObject());
    // Centred horizontally but resting on the cell's bottom: with a size of 200 x 200 x 300, cell
    // (3, 0, 1) goes to (700, 100, 300).
    cellObject->SetTranslate((inX + 0.5) * size.x, (inY + 0.5) * size.y, static_cast<double>(inZ) * size.z);

    QVInteriorTileset tileset;
    // A tileset that is not found does not count as single-storey, so its walls may still get tall
    // keys.
    const bool singleStorey = mrContent.FindInteriorTileset(info.mTileset, tileset) && !tileset.mHasTallWalls;

    auto attach = [&cellObject](QVSmartReference<QVObject> inPiece, float inYaw) {
        if (!inPiece)
            return;
        if (inYaw != 0.0f)
            inPiece->SetYawPitchRoll(QVVector(inYaw, 0.0f, 0.0f));
        inPiece->SetParent(cellObject.Get());
    };
    if (info.mFloorPortion >= 0 && info.mFloorPortion <= 4)
    {
        const QVPortionPiece& piece = QV_PORTION_PIECES[info.mFloorPortion];
        attach(mPieces.FetchTilesetPiece(PlainKey(info.mTileset, piece.mFloor), inPhysics), piece.mYaw);
    }
    // Disabling ceilings drops these pieces only; the top trims of walls and caps still follow the
    // ceiling portion.
    if (!ioMap.IsCeilingDisabled() && info.mCeilingPortion >= 0 && info.mCeilingPortion <= 4)
    {
        const QVPortionPiece& piece = QV_PORTION_PIECES[info.mCeilingPortion];
        attach(mPieces.FetchTilesetPiece(PlainKey(info.mTileset, piece.mCeiling), inPhysics), piece.mYaw);
    }

    const int32_t resolution = ioRoom.GetDecorationResolution(mrContent);
    const QVGridCoord3D cell{inX, inY, inZ};
    auto placeWall = [&](int32_t inSide) {
        if (!info.mSides[inSide].mWall)
            return;
        const QVWallPlacement& row = QV_WALL_PLACEMENTS[inSide];
        const QVTilesetPieceKey key =
            analysis.WallPieceKey(ioRoom, inX, inY, inZ, info, below, inSide, inLimit, singleStorey);
        // Diagonal rows name the north or south map, the same one GatherCellInfo used to mark them
        // as decorated.
        const DecorationMap& decorations = row.mDecorationSide == QVCompassDir::North  ? ioRoom.mDecorationsNorth
                                           : row.mDecorationSide == QVCompassDir::South ? ioRoom.mDecorationsSouth
                                           : row.mDecorationSide == QVCompassDir::East  ? ioRoom.mDecorationsEast
                                                                                        : ioRoom.mDecorationsWest;
        PlaceWallPiece(decorations, resolution, cell, row.mAxisSteps, key, inPhysics,
                       QVVector(row.mOffsetX * half, row.mOffsetY * half, 0.0f),
                       QVVector(row.mSizeX * size.x, row.mSizeY * size.y, size.z), row.mYaw, *cellObject);
    };
    // The diagonals go first because the corner branch below returns early and would leave them
    // out.
    for (const int32_t side : {QVCompassDir::NorthEast, QVCompassDir::NorthWest, QVCompassDir::SouthWest,
                               QVCompassDir::SouthEast})
        placeWall(side);

    // A corner piece covers two marked walls (the other two cardinal sides open) and finishes the
    // cell, whether or not its piece was found.
    const QVCellInfo::Side* sides = info.mSides;
    const auto marked = [sides](int32_t inSide) { return sides[inSide].mCornerMark; };
    const auto open = [sides](int32_t inSide) { return !sides[inSide].mWall; };
    const bool candidate =
        (marked(QVCompassDir::North) &&
         ((marked(QVCompassDir::East) && open(QVCompassDir::South) && open(QVCompassDir::West)) ||
          (marked(QVCompassDir::West) && open(QVCompassDir::South) && open(QVCompassDir::East)))) ||
        (marked(QVCompassDir::South) &&
         ((marked(QVCompassDir::East) && open(QVCompassDir::North) && open(QVCompassDir::West)) ||
          (marked(QVCompassDir::West) && open(QVCompassDir::North) && open(QVCompassDir::East))));
    // Marks are set from the visible corner geometry, so a physics build has to ask for its own.
    // Where there is none, the marked walls are placed one by one further down.
    if (candidate && mrContent.HasTilesetGeometry(PlainKey(info.mTileset, QV_PIECE_CORNER), inPhysics))
    {
        for (const QVCellCorner* corner : {&QV_NORTH_EAST, &QV_NORTH_WEST, &QV_SOUTH_WEST, &QV_SOUTH_EAST})
        {
            if (!marked(corner->mSideA) || !marked(corner->mSideB))
                continue;
            const QVTilesetPieceKey key =
                analysis.CornerPieceKey(ioRoom, inX, inY, inZ, info, below, corner->mSideA, corner->mSideB, inLimit);
            if (QVSmartReference<QVObject> piece = mPieces.FetchTilesetPiece(key, inPhysics))
            {
                PlaceAtCellCorner(*piece, *corner, half);
                piece->SetParent(cellObject.Get());
            }
            break;
        }
        return cellObject;
    }

    if (open(QVCompassDir::North) && open(QVCompassDir::East) && open(QVCompassDir::South) && open(QVCompassDir::West))
        return cellObject;
    for (const int32_t side : {QVCompassDir::West, QVCompassDir::South, QVCompassDir::East, QVCompassDir::North})
        placeWall(side);

    // Inner caps trim the inside corner of two cardinal walls without doors; their trims follow
    // whether the floor and ceiling reach that corner.
    if (!mrContent.HasTilesetGeometry(PlainKey(info.mTileset, QV_PIECE_INNER_CAP), inPhysics))
        return cellObject;
    struct QVInnerCapPair
    {
        const QVCellCorner* mCorner;
        // A cell whose floor portion is 1 keeps the bottom trim on its south-east and north-east
        // caps and loses it on the other two.
        int32_t mPortions[3];
    };
    const QVInnerCapPair pairs[4] = {{&QV_SOUTH_WEST, {2, 3, 4}},
                                     {&QV_SOUTH_EAST, {1, 2, 4}},
                                     {&QV_NORTH_EAST, {0, 1, 4}},
                                     {&QV_NORTH_WEST, {0, 3, 4}}};
    // Each corner is judged alone: four walls without doors give four caps, two facing walls give
    // none.
    for (const QVInnerCapPair& pair : pairs)
    {
        const QVCellInfo::Side& a = sides[pair.mCorner->mSideA];
        const QVCellInfo::Side& b = sides[pair.mCorner->mSideB];
        if (!a.mWall || !b.mWall || a.mDoor || b.mDoor)
            continue;
        // Inner caps are one storey high, so each cell of a tall wall brings its own and the
        // storey limit needs no handling here.
        const QVTilesetPieceKey key =
            PlainKey(info.mTileset, QV_PIECE_INNER_CAP, PortionCoversCorner(info.mCeilingPortion, pair.mPortions),
                     PortionCoversCorner(info.mFloorPortion, pair.mPortions));
        if (QVSmartReference<QVObject> piece = mPieces.FetchTilesetPiece(key, inPhysics))
        {
            PlaceAtCellCorner(*piece, *pair.mCorner, half);
            piece->SetParent(cellObject.Get());
        }
    }
    return cellObject;
}

void QVInteriorConstructor::PlaceWallPiece(const DecorationMap& inDecorations, int32_t inResolution,
                                           const QVGridCoord3D& inCell, const QVGridCoord3D& inAxisSteps,
                                           const QVTilesetPieceKey& inKey, bool inPhysics, const QVVector& inOffset,
                                           const QVVector& inSize, float inYaw, QVObject& ioParent)
{
    // Physics takes a decorated wall as one piece, and a door frame stays whole even on a
    // decorated side.
    const bool tiled = !inPhysics && !inKey.mStyle.IsEmpty() && !IsDoorKind(inKey.mKind);
    if (!tiled)
    {
        QVSmartReference<QVObject> piece = mPieces.FetchTilesetPiece(inKey, inPhysics);
        if (!piece)
            return;
        piece->SetTranslate(inOffset.x, inOffset.y, inOffset.z);
        piece->SetYawPitchRoll(QVVector(inYaw, 0.0f, 0.0f));
        // The diagonal of a cell is sqrt(2) cell widths; physics pieces were built that long.
        if (!inPhysics && IsAngledKind(inKey.mKind))
            piece->SetGeometryScale(1.0f, QV_SQRT2, 1.0f);
        piece->SetParent(&ioParent);
        return;
    }

    // A decorated wall is a grid of r x r tiles, each the decoration chosen for its place.
    const int32_t r = inResolution;
    // r is at least 1 here: a wall key gets a style only on a decorated side, and GatherCellInfo
    // marks sides as decorated only at a resolution of 1 or more.
    const QVVector sub(inSize.x / r, inSize.y / r, inSize.z / r);
    // Centre of the first tile. For a north wall 200 wide with r = 2, sub.x is 100 and startX is
    // 50 - 100 = -50, so the tiles sit at -50 and 50, while y has no extent and stays at the
    // offset.
    const float startX = inOffset.x + sub.x / 2.0f - inSize.x / 2.0f;
    const float startY = inOffset.y + sub.y / 2.0f - inSize.y / 2.0f;
    for (int32_t i = 0; i < r; ++i)
    {
        for (int32_t j = 0; j < r; ++j)
        {
            // The decoration grid has r steps to a cell. With r = 2, cell (3, 4, 1), i = 1 and j =
            // 0 give (7, 8, 2) on a north wall and (6, 9, 2) on an east wall.
            const QVGridCoord3D at{inCell.x * r + inAxisSteps.x * i, inCell.y * r + inAxisSteps.y * i,
                                   inCell.z * r + inAxisSteps.z * j};
            const auto found = inDecorations.find(at);
            // A place without an entry is tried with a default one, and stays bare if that yields
            // no piece.
            const QVWallDecorationEntry entry = found != inDecorations.end() ? found->second : QVWallDecorationEntry();
            QVTilesetPieceKey key = inKey;
            key.mTileset = entry.mTileset;
            key.mStyle = entry.mDecoration;
            QVSmartReference<QVObject> tile = mPieces.FetchTilesetPiece(key, false);
            if (!tile)
                continue;
            tile->SetTranslate(startX + i * sub.x, startY + i * sub.y, inOffset.z + (j + 0.5f) * sub.z);
            tile->SetYawPitchRoll(QVVector(inYaw, QVCompassDir::GetAngle(entry.mDirection), 0.0f));
            if (IsAngledKind(inKey.mKind))
            {
                // The stretch has to follow the wall's length. A tile turned to East or West lies
                // on its side, so its own z axis takes the factor instead of y.
                const bool sideways =
                    entry.mDirection == QVCompassDir::East || entry.mDirection == QVCompassDir::West;
                tile->SetGeometryScale(1.0f, sideways ? 1.0f : QV_SQRT2, sideways ? QV_SQRT2 : 1.0f);
            }
            // Shrinks the tile to its share of the cell: r = 2 halves it, so that r of them fill
            // the wall in each direction.
            tile->GetLocalTransform().SetScale(1.0f / r);
            tile->SetParent(&ioParent);
        }
    }
}
