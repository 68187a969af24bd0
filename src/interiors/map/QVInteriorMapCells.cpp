/*
 * Converts between cell flags and room ownership, in both directions. For a map without rooms,
 * CreateRoomsFromGrid flood-fills the open cells and ClaimGridCell writes each room's seed into
 * mOwners, triangle by triangle. BuildCellFlags goes the other way and derives walls, diagonals
 * and ceilings from the owners, while BuildRoomOutlines turns the same owner changes into wall
 * segments. OpenEntrance has to follow BuildCellFlags, which would otherwise put the south walls
 * of the entrance back. An owner of 0 means that no room holds the triangle.
 */
#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVID.h"

#include <vector>

using Flags = QVInteriorCellFlags;

namespace
{
// Which sides of a cell its neighbours close toward it.
struct ClosedSides
{
    bool mNorth, mEast, mSouth, mWest;
};
} // namespace

// Turns a diagonal marker into the face bits of the half or halves that the room occupies. The p
// sides border one half of the cut cell and the q sides the other. For an NWSE marker with north
// and east open but south and west closed, p is open and q is not, so the result is the NE face. A
// cell without a marker gives 0.
uint32_t QVInteriorMap::ResolveDiagonalMarker(int32_t inX, int32_t inY, int32_t inZ, uint32_t inFlags) const
{
    const ClosedSides closed{!IsOpenToward(inX, inY + 1, inZ, QVCompassDir::South),
                             !IsOpenToward(inX + 1, inY, inZ, QVCompassDir::West),
                             !IsOpenToward(inX, inY - 1, inZ, QVCompassDir::North),
                             !IsOpenToward(inX - 1, inY, inZ, QVCompassDir::East)};
    bool p1, p2, q1, q2;
    uint32_t pFace, qFace;
    if (inFlags & Flags::QV_MARK_NWSE)
    {
        p1 = closed.mNorth, p2 = closed.mEast, q1 = closed.mSouth, q2 = closed.mWest;
        pFace = Flags::QV_DIAG_NWSE_NE, qFace = Flags::QV_DIAG_NWSE_SW;
    }
    else if (inFlags & Flags::QV_MARK_SWNE)
    {
        p1 = closed.mNorth, p2 = closed.mWest, q1 = closed.mSouth, q2 = closed.mEast;
        pFace = Flags::QV_DIAG_SWNE_NW, qFace = Flags::QV_DIAG_SWNE_SE;
    }
    else
        return 0;
    // A half with one open and one closed side is neither open nor closed, which is why both pairs
    // of values are needed.
    const bool pOpen = !p1 && !p2, qOpen = !q1 && !q2;
    const bool pClosed = p1 && p2, qClosed = q1 && q2;
    // The room lies on the side(s) of the marked diagonal that the neighbours leave open.
    if (pOpen)
        return qOpen ? pFace | qFace : pFace;
    if (qOpen)
        return qFace;
    // From here neither half is fully open. A closed q half leaves the room to p, even if p is
    // closed too; a closed p half alone leaves it to q, and two mixed halves fall back to p.
    if (qClosed)
        return pFace;
    return pClosed ? qFace : pFace;
}

// Needs the owners to be filled in first. The work takes two passes because the second compares
// each room cell with its neighbours and must see the walls the first pass has given to all of
// them.
void QVInteriorMap::BuildCellFlags()
{
    const int32_t width = GetGridWidth(), depth = GetGridDepth(), height = GetGridHeight();
    for (int32_t z = 0; z < height; ++z)
        for (int32_t y = 0; y < depth; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                if (IsRoomCell(x, y, z))
                {
                    AddCellBits(x, y, z, ResolveDiagonalMarker(x, y, z, GetCellFlags(x, y, z)));
                    // Walls wherever the triangle across an edge belongs to another room.
                    const QVCellOwners o = GetOwners(x, y, z);
                    uint32_t walls = 0;
                    // Each test compares the two triangles that touch the shared edge, such as
                    // this cell's north and the next cell's south. Owner 0 differs from a room's
                    // seed, so a room also gets a wall toward unowned space.
                    if (GetOwners(x, y + 1, z).mSouth != o.mNorth)
                        walls |= Flags::QV_WALL_N;
                    if (GetOwners(x + 1, y, z).mWest != o.mEast)
                        walls |= Flags::QV_WALL_E;
                    if (GetOwners(x, y - 1, z).mNorth != o.mSouth)
                        walls |= Flags::QV_WALL_S;
                    if (GetOwners(x - 1, y, z).mEast != o.mWest)
                        walls |= Flags::QV_WALL_W;
                    // A diagonal wherever the two halves of the cell belong to different rooms.
                    if (o.mNorth == o.mEast && o.mNorth != o.mSouth && o.mNorth != o.mWest)
                        walls |= Flags::QV_DIAG_NWSE;
                    // Owners N = W = 5 and S = E = 7 give this diagonal, while N = E = 5 and S = W
                    // = 7 give the other. Both cannot apply at once, since one needs N equal to E
                    // and the other needs them to differ.
                    if (o.mNorth == o.mWest && o.mNorth != o.mSouth && o.mNorth != o.mEast)
                        walls |= Flags::QV_DIAG_SWNE;
                    AddCellBits(x, y, z, walls);
                }
                // The ceiling opens where the floor of the cell above is missing.
                const uint32_t current = GetCellFlags(x, y, z);
                // A blocked cell must keep exactly this value: the flood fill and the bounds code
                // recognise it by equality, which an added ceiling bit would break.
                if (current == Flags::QV_BLOCKED)
                    continue;
                const uint32_t above = GetCellFlagsWithOpenings(x, y, z + 1);
                // The complete mask is tested before the single corners, which would otherwise
                // match first. If several corner bits are set, the first in the order NE, NW, SE,
                // SW decides.
                uint32_t ceiling = 0;
                if ((above & Flags::QV_NO_FLOOR) == Flags::QV_NO_FLOOR)
                    ceiling = Flags::QV_NO_CEILING;
                else if (above & Flags::QV_FLOOR_NE)
                    ceiling = Flags::QV_CEILING_NE;
                else if (above & Flags::QV_FLOOR_NW)
                    ceiling = Flags::QV_CEILING_NW;
                else if (above & Flags::QV_FLOOR_SE)
                    ceiling = Flags::QV_CEILING_SE;
                else if (above & Flags::QV_FLOOR_SW)
                    ceiling = Flags::QV_CEILING_SW;
                if (ceiling)
                    AddCellBits(x, y, z, ceiling);
            }

    // A room cell open toward a neighbour that is closed toward it gets the wall on that side.
    for (int32_t z = 0; z < height; ++z)
        for (int32_t y = 0; y < depth; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                if (!IsRoomCell(x, y, z))
                    continue;
                struct Side
                {
                    int32_t mDx, mDy, mSide, mFacing;
                    uint32_t mWall;
                };
                // Each row pairs a step to a neighbour with this cell's side and the neighbour's
                // facing side. The first row asks the cell at y + 1 about its south side and this
                // cell about its north side.
                static constexpr Side kSides[] = {
                    {0, 1, QVCompassDir::North, QVCompassDir::South, Flags::QV_WALL_N},
                    {1, 0, QVCompassDir::East, QVCompassDir::West, Flags::QV_WALL_E},
                    {0, -1, QVCompassDir::South, QVCompassDir::North, Flags::QV_WALL_S},
                    {-1, 0, QVCompassDir::West, QVCompassDir::East, Flags::QV_WALL_W},
                };
                // This catches edges that the owner comparison cannot, such as a neighbour of the
                // same room that already has a wall on its side.
                for (const Side& side : kSides)
                    if (!IsOpenToward(x + side.mDx, y + side.mDy, z, side.mFacing) &&
                        IsOpenToward(x, y, z, side.mSide))
                        AddCellBits(x, y, z, side.mWall);
            }
}

// Seed 0 and seeds without a room are dropped here, so the caller can pass both sides of an edge
// unchecked.
void QVInteriorMap::AddOutline(int32_t inSeed, const QVGridCoord3D& inBegin, const QVGridCoord3D& inEnd)
{
    if (inSeed == 0)
        return;
    if (QVInteriorRoom* room = FindRoom(inSeed))
        room->mOutlineWalls.Add(QVWallSegment{inBegin, inEnd});
}

// Segments run between cell corners, so coordinates can reach the grid's width and depth. An edge
// between two rooms is added once for each room, in opposite directions. Segments are appended to
// mOutlineWalls without emptying it first, so a rebuild has to start from cleared lists.
void QVInteriorMap::BuildRoomOutlines()
{
    for (int32_t z = 0; z < mOwners.GetHeight(); ++z)
        for (int32_t y = 0; y < mOwners.GetDepth(); ++y)
            for (int32_t x = 0; x < mOwners.GetWidth(); ++x)
            {
                const QVCellOwners o = GetOwners(x, y, z);
                // Clockwise seen from above: the room on the right of each segment.
                if (o.mNorth != 0 && o.mNorth != GetOwners(x, y + 1, z).mSouth)
                    AddOutline(o.mNorth, {x, y + 1, z}, {x + 1, y + 1, z});
                // For cell (3, 2) this runs from (4, 3) to (4, 2), southward, which puts the cell
                // on its right.
                if (o.mEast != 0 && o.mEast != GetOwners(x + 1, y, z).mWest)
                    AddOutline(o.mEast, {x + 1, y + 1, z}, {x + 1, y, z});
                if (o.mSouth != 0 && o.mSouth != GetOwners(x, y - 1, z).mNorth)
                    AddOutline(o.mSouth, {x + 1, y, z}, {x, y, z});
                if (o.mWest != 0 && o.mWest != GetOwners(x - 1, y, z).mEast)
                    AddOutline(o.mWest, {x, y, z}, {x, y + 1, z});
                // Either diagonal separates the north triangle from the south one, so equal owners
                // there mean that no cut has to be outlined.
                if (o.mNorth == o.mSouth)
                    continue;
                if (o.mNorth == o.mEast && o.mWest == o.mSouth)
                {
                    // The cut runs between the NW and SE corners. Heading toward NW keeps the
                    // north-east half on the right; the south-west half gets the same line
                    // reversed.
                    AddOutline(o.mNorth, {x + 1, y, z}, {x, y + 1, z});
                    AddOutline(o.mSouth, {x, y + 1, z}, {x + 1, y, z});
                }
                else if (o.mWest == o.mNorth && o.mSouth == o.mEast)
                {
                    AddOutline(o.mNorth, {x + 1, y + 1, z}, {x, y, z});
                    AddOutline(o.mSouth, {x, y, z}, {x + 1, y + 1, z});
                }
            }
}

void QVInteriorMap::OpenEntrance()
{
    // The marks are cleared first so that a repeated call does not keep rooms that no longer touch
    // the entrance.
    for (QVInteriorRoom& room : mRooms)
        room.mTouchesEntrance = false;
    const QVSmartReference<QVRefObject> boundsObject = FindBounds();
    // A null reference stays null through the cast and selects the fallback of 1 for both sizes.
    // boundsObject stays in scope while the raw pointer is read.
    const auto* bounds = static_cast<const QVInteriorBounds*>(boundsObject.Get());
    const int32_t halfWidth = bounds ? bounds->GetEntranceHalfWidth() : 1;
    const int32_t height = bounds ? bounds->GetEntranceHeight() : 1;
    mEntranceHalfWidth = static_cast<float>(halfWidth);
    mEntranceHeight = static_cast<float>(height);
    for (int32_t c = 0; c < height; ++c)
        for (int32_t dx = -halfWidth; dx < halfWidth; ++dx)
        {
            const int32_t x = mOriginCoord.x + dx, y = mOriginCoord.y, z = mOriginCoord.z + c;
            uint32_t* cell = mCells.Find(x, y, z);
            if (!cell)
                continue;
            *cell &= ~Flags::QV_WALL_S;
            if (QVInteriorRoom* room = GetRoomAtCell(x, y, z, QV_TRI_S))
                room->mTouchesEntrance = true;
        }
}

// Does nothing once the map has rooms, so existing seeds and room data are kept.
void QVInteriorMap::CreateRoomsFromGrid(const QVGridArray3D<QVEnum>& inTilesets)
{
    if (!mRooms.IsEmpty())
        return;
    for (int32_t z = 0; z < GetGridHeight(); ++z)
        for (int32_t y = 0; y < GetGridDepth(); ++y)
            for (int32_t x = 0; x < GetGridWidth(); ++x)
            {
                // A fill starts from whole cells, where testing one triangle is enough because a
                // claim sets all four. Cut and empty cells can join a room when a fill reaches
                // them, but they do not start one.
                if (GetCellShape(x, y, z) != QV_SHAPE_SQUARE || GetCellOwner(x, y, z, QV_TRI_N) != 0)
                    continue;
                QVInteriorRoom& room = mRooms.AddDefault();
                // The seed must be set before the fill: ClaimGridCell writes it as the owner, and
                // a nonzero owner is what keeps the fill from taking the same triangle again.
                room.mSeed = static_cast<int32_t>(QVID().GetValue());
                room.mDefaultTileset = mDefaultTileset;
                FloodFillRoom(x, y, z, room, inTilesets);
            }
}

// Uses its own stack instead of recursion, so a large room does not deepen the call stack. Each
// entry names the triangle through which the cell is entered: a step north arrives in the next
// cell's south triangle.
void QVInteriorMap::FloodFillRoom(int32_t inX, int32_t inY, int32_t inZ, QVInteriorRoom& ioRoom,
                                  const QVGridArray3D<QVEnum>& inTilesets)
{
    struct Entry
    {
        int32_t mX, mY, mZ, mPart;
    };
    std::vector<Entry> stack;
    stack.reserve(1000);
    stack.push_back({inX, inY, inZ, QV_PART_NONE});
    while (!stack.empty())
    {
        const Entry e = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked, so a cell can be on the stack several times; this test
        // discards the repeats. A cut cell may still pass twice, once for each half.
        if (GetCellFlags(e.mX, e.mY, e.mZ) == Flags::QV_BLOCKED || GetCellOwner(e.mX, e.mY, e.mZ, e.mPart) != 0)
            continue;
        ClaimGridCell(e.mX, e.mY, e.mZ, ioRoom, e.mPart, inTilesets);
        // Read after the claim, which can change an empty cell into one with a different shape.
        const int32_t shape = GetCellShape(e.mX, e.mY, e.mZ);
        const int32_t part = e.mPart;
        // A cut cell passes the fill on only from the triangles of the reached half.
        if (IsOpenToward(e.mX, e.mY, e.mZ, QVCompassDir::North) &&
            (shape == QV_SHAPE_SQUARE || (shape == QV_SHAPE_NWSE && part == QV_TRI_E) ||
             (shape == QV_SHAPE_SWNE && part == QV_TRI_W)))
            stack.push_back({e.mX, e.mY + 1, e.mZ, QV_TRI_S});
        // In an NWSE cell the west and south triangles form one half, so a fill entering from the
        // west may leave to the south. A fill that entered from the south is not sent back there.
        if (IsOpenToward(e.mX, e.mY, e.mZ, QVCompassDir::South) &&
            (shape == QV_SHAPE_SQUARE || (shape == QV_SHAPE_NWSE && part == QV_TRI_W) ||
             (shape == QV_SHAPE_SWNE && part == QV_TRI_E)))
            stack.push_back({e.mX, e.mY - 1, e.mZ, QV_TRI_N});
        if (IsOpenToward(e.mX, e.mY, e.mZ, QVCompassDir::West) &&
            (shape == QV_SHAPE_SQUARE || (shape == QV_SHAPE_NWSE && part == QV_TRI_S) ||
             (shape == QV_SHAPE_SWNE && part == QV_TRI_N)))
            stack.push_back({e.mX - 1, e.mY, e.mZ, QV_TRI_E});
        if (IsOpenToward(e.mX, e.mY, e.mZ, QVCompassDir::East) &&
            (shape == QV_SHAPE_SQUARE || (shape == QV_SHAPE_NWSE && part == QV_TRI_N) ||
             (shape == QV_SHAPE_SWNE && part == QV_TRI_S)))
            stack.push_back({e.mX + 1, e.mY, e.mZ, QV_TRI_W});
    }
}

// Gives the room the whole cell or, if it is cut, the half containing inPart, then updates the
// room's own records to match. inPart has no effect on an uncut cell.
void QVInteriorMap::ClaimGridCell(int32_t inX, int32_t inY, int32_t inZ, QVInteriorRoom& ioRoom, int32_t inPart,
                                  const QVGridArray3D<QVEnum>& inTilesets)
{
    int32_t shape = GetCellShape(inX, inY, inZ);
    if (shape == QV_SHAPE_EMPTY)
    {
        // An empty cell becomes a cell with no flags set, and the shape is read again because the
        // branches below depend on it.
        SetCell(inX, inY, inZ, 0);
        shape = GetCellShape(inX, inY, inZ);
    }
    const QVGridCoord3D cell(inX, inY, inZ);
    const QVEnum tileset = inTilesets.Get(inX, inY, inZ, QVEnum());
    if (!tileset.IsEmpty())
        ioRoom.mTileset[cell] = tileset;
    QVCellOwners* owners = mOwners.Find(inX, inY, inZ);
    if (!owners)
        return;
    const int32_t seed = ioRoom.mSeed;
    // Has to be worked out before the owners are written, as the seed would be found afterwards in
    // any case. It keeps a cell whose second half is claimed later from being listed twice in
    // mCoords.
    const bool already =
        owners->mNorth == seed || owners->mSouth == seed || owners->mWest == seed || owners->mEast == seed;
    if (shape == QV_SHAPE_EMPTY || shape == QV_SHAPE_SQUARE)
        owners->mNorth = owners->mSouth = owners->mWest = owners->mEast = seed;
    else if (shape == QV_SHAPE_NWSE)
    {
        if (inPart == QV_TRI_N || inPart == QV_TRI_E)
            owners->mNorth = owners->mEast = seed;
        else if (inPart == QV_TRI_S || inPart == QV_TRI_W)
            owners->mSouth = owners->mWest = seed;
    }
    else if (shape == QV_SHAPE_SWNE)
    {
        if (inPart == QV_TRI_N || inPart == QV_TRI_W)
            owners->mNorth = owners->mWest = seed;
        else if (inPart == QV_TRI_S || inPart == QV_TRI_E)
            owners->mSouth = owners->mEast = seed;
    }
    // Measured after the owner update, so it covers halves claimed on earlier visits. Results 0 to
    // 3 are stored as an offset from QV_HALF_NE; any other result erases the entry, so a half
    // recorded earlier does not linger.
    const int32_t half = GetOwnedHalf(inX, inY, inZ, seed);
    if (half >= 0 && half <= 3)
        ioRoom.mCoordPortion[cell] = QV_HALF_NE + half;
    else
        ioRoom.mCoordPortion.erase(cell);
    if (!already)
        ioRoom.mCoords.Add(cell);
}
