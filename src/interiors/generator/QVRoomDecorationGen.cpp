// A room's decoration grid: the cells with their walls and kept-clear marks, the door agents,
// the wall slots, the floor and ceiling positions, the wall distance field and the fit tests.

#include "interiors/generator/QVRoomDecorationGen.h"

#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "platform/math/QVPlatformMath.h"
#include "runtime/math/QVCompassDir.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The depth a wall takes from its cell, as a fraction of the cell width, for a room whose
// tileset is not registered or has no wall piece (tilesets measure their own wall's depth).
constexpr float QV_DEFAULT_WALL_DEPTH_RATIO = 0.01f;
// Each component of a unit vector at 45 degrees. It gives the normals of the diagonal walls and,
// in TestCell, the shift of a diagonal wall's inner edge.
constexpr float QV_SIN_QUARTER_PI = 0.70710677f;
// Sub-cells per cell along x and y in the wall distance field.
constexpr int32_t QV_FIELD_STEPS = 4;
// Must stay the reciprocal of QV_FIELD_STEPS. PlaceOnFloor also turns positions into sub-cells
// with a literal 4, so a new step count has to be changed there as well.
constexpr float QV_FIELD_STEP = 0.25f;

// One side of a cell: its compass direction and the middle of that face, as fractions of the cell
// from its low corner.
struct QVDoorSide
{
    int32_t mDirection;
    float mX, mY;
};
// Door agents stand in the middle of the door's cell face: north, east, south, west.
constexpr QVDoorSide QV_DOOR_SIDES[4] = {
    {QVCompassDir::North, 0.5f, 1.0f},
    {QVCompassDir::East, 1.0f, 0.5f},
    {QVCompassDir::South, 0.5f, 0.0f},
    {QVCompassDir::West, 0.0f, 0.5f},
};
// Runs parallel to QV_DOOR_SIDES: SetupRoom uses one index to pick the neighbour to look at and
// the flag to set, so both tables need the same order.
constexpr int32_t QV_SIDE_WALLS[4] = {QV_DECORATION_WALL_NORTH, QV_DECORATION_WALL_EAST, QV_DECORATION_WALL_SOUTH,
                                      QV_DECORATION_WALL_WEST};

// Where a decoration hangs for one wall flag: the point on the wall, as cell fractions, and the
// unit normal that points from the wall into the room.
struct QVSlotRule
{
    int32_t mFlag;
    float mX, mY;
    float mNormalX, mNormalY;
};
constexpr float C = QV_SIN_QUARTER_PI;
// Straight walls use the middle of their face; diagonal walls run through the cell's centre and
// use (0.5, 0.5). The southwest wall cuts off the low corner, so its normal (C, C) points
// northeast, to the side still open.
constexpr QVSlotRule QV_SLOT_RULES[8] = {
    {QV_DECORATION_WALL_NORTH, 0.5f, 1.0f, 0.0f, -1.0f},     {QV_DECORATION_WALL_EAST, 1.0f, 0.5f, -1.0f, 0.0f},
    {QV_DECORATION_WALL_SOUTH, 0.5f, 0.0f, 0.0f, 1.0f},      {QV_DECORATION_WALL_WEST, 0.0f, 0.5f, 1.0f, 0.0f},
    {QV_DECORATION_WALL_SOUTHWEST, 0.5f, 0.5f, C, C},        {QV_DECORATION_WALL_NORTHWEST, 0.5f, 0.5f, C, -C},
    {QV_DECORATION_WALL_NORTHEAST, 0.5f, 0.5f, -C, -C},      {QV_DECORATION_WALL_SOUTHEAST, 0.5f, 0.5f, -C, C},
};

// A linear scan. SetUpCell runs it up to three times for a cell of the box, so setup time grows
// with the box's volume times the room's cell count.
bool Contains(const std::vector<QVGridCoord3D>& inCells, const QVGridCoord3D& inCell)
{
    return std::find(inCells.begin(), inCells.end(), inCell) != inCells.end();
}

// Tests the box against a flat unit square at height inZ, split along the diagonal from b to c
// into two triangles.
bool HitsSquare(const QVOrientedBox& inBox, float inX, float inY, float inZ)
{
    const QVVector a(inX, inY, inZ), b(inX + 1.0f, inY, inZ), c(inX, inY + 1.0f, inZ), d(inX + 1.0f, inY + 1.0f, inZ);
    return inBox.IntersectsTriangle(a, b, c) || inBox.IntersectsTriangle(b, d, c);
}
} // namespace

const QVEnum QVRoomDecorationGen::QV_TAG_CEILING_ITEM("CeilingItem");
const QVEnum QVRoomDecorationGen::QV_TAG_FLOOR_ITEM("FloorItem");
const QVEnum QVRoomDecorationGen::QV_TAG_FURNITURE("Furniture");

// Rebuilds the grid and drops all earlier agents, tags, slots and positions, so it comes before
// any other step for a room. It makes three passes over the box: room cells and doors, then walls,
// then wall slots. The wall pass looks at neighbours and therefore needs the first pass finished
// for the whole box.
void QVRoomDecorationGen::SetupRoom(QVInteriorGen& ioGenerator, const QVRoomGenResult& inRoom)
{
    mpGenerator = &ioGenerator;
    mRoomID = inRoom.mID;

    // Stays in force when there is no content manager or the bounds path does not lead to a
    // QVInteriorBounds.
    mCellSize = QVVector(2.0f, 2.0f, 3.0f);
    if (QVContentManager* content = ioGenerator.GetContent())
    {
        const QVSmartReference<QVRefObject> found = content->FindInteriorBounds(ioGenerator.GetBoundsPath());
        if (const QVInteriorBounds* bounds = dynamic_cast<const QVInteriorBounds*>(found.Get()))
            mCellSize = QVVector(static_cast<float>(bounds->GetWidth()), static_cast<float>(bounds->GetWidth()),
                                 static_cast<float>(bounds->GetHeight()));
    }
    // The room's tileset gives the wall depth, over the cell width: how far its wall piece reaches
    // into the cell from the face. (The tileset's wall height is the wall's top: a 3 m wall over a
    // 2 m cell would take one and a half cells, and no cell along a wall would hold anything.)
    // A tileset without a wall piece measures no depth and counts as missing.
    float wallDepthRatio = QV_DEFAULT_WALL_DEPTH_RATIO;
    // The width test guards the division. A wall depth of 0.2 in a cell 2 wide gives a ratio of
    // 0.1.
    QVInteriorTileset tileset;
    if (QVContentManager* content = ioGenerator.GetContent();
        content && content->FindInteriorTileset(inRoom.mTileset, tileset) && tileset.mWallDepth > 0.0f &&
        mCellSize.x > 0.0f)
        wallDepthRatio = tileset.mWallDepth / mCellSize.x;

    // The maximum is inclusive, hence the + 1: cells 3 to 5 make a size of 3. A room without cells
    // gets a box of one cell that is not marked as in the room, so the later steps still have
    // valid sizes and simply find nothing to use.
    const bool hasCells = !inRoom.mCells.empty() && !inRoom.mMinimum.IsNone() && !inRoom.mMaximum.IsNone();
    mSizeX = hasCells ? inRoom.mMaximum.x - inRoom.mMinimum.x + 1 : 1;
    mSizeY = hasCells ? inRoom.mMaximum.y - inRoom.mMinimum.y + 1 : 1;
    mSizeZ = hasCells ? inRoom.mMaximum.z - inRoom.mMinimum.z + 1 : 1;
    mRoomOrigin = hasCells ? inRoom.mMinimum.ToVector() : QVVector();
    mCells.Clear();
    mCells.SetCount(mSizeX * mSizeY * mSizeZ);
    // An explicit reset, so nothing depends on what SetCount leaves in the elements.
    for (QVDecorationCell& cell : mCells)
        cell = QVDecorationCell();
    mDoorAgents.Clear();
    mFreeWallSlots.Clear();
    mFloorPositions.Clear();
    mCeilingPositions.Clear();
    mWallDistances.Clear();
    mFieldX = mFieldY = mFieldZ = 0;
    mAgents.Clear();
    mTagged.clear();
    if (!hasCells)
        return;

    for (int32_t z = 0; z < mSizeZ; ++z)
        for (int32_t y = 0; y < mSizeY; ++y)
            for (int32_t x = 0; x < mSizeX; ++x)
                SetUpCell(QVGridCoord3D(x, y, z), inRoom, wallDepthRatio);

    // Walls where the neighbour is not the room's; an angled corner turns two into a diagonal.
    for (int32_t z = 0; z < mSizeZ; ++z)
    {
        for (int32_t y = 0; y < mSizeY; ++y)
        {
            for (int32_t x = 0; x < mSizeX; ++x)
            {
                const QVGridCoord3D local(x, y, z);
                QVDecorationCell& cell = GetCell(local);
                if (!cell.mInRoom)
                    continue;
                // A neighbour beyond the box counts as not in the room, so cells on the box's edge
                // get their outer walls too. Doors play no part here: a face with a door is
                // flagged like any other.
                for (int32_t side = 0; side < 4; ++side)
                    if (!IsRoomCell(local.GetNeighbour(QV_DOOR_SIDES[side].mDirection)))
                        cell.mWallFlags |= QV_SIDE_WALLS[side];
                const QVGridCoord3D global = inRoom.mMinimum + local;
                // A cell outside the generator's grid has no corner code to read; -1 falls through
                // to the default and keeps its straight walls.
                const int32_t corner = ioGenerator.IsInGrid(global) ? ioGenerator.GetCell(global).mCorner : -1;
                switch (corner)
                {
                case 4:
                    // The two straight walls must go when the diagonal comes, or slots and
                    // distances would still use them. A cell with north, south and west walls ends
                    // with north and southwest.
                    cell.mWallFlags = (cell.mWallFlags & ~(QV_DECORATION_WALL_SOUTH | QV_DECORATION_WALL_WEST)) |
                                      QV_DECORATION_WALL_SOUTHWEST;
                    break;
                case 5:
                    cell.mWallFlags = (cell.mWallFlags & ~(QV_DECORATION_WALL_NORTH | QV_DECORATION_WALL_WEST)) |
                                      QV_DECORATION_WALL_NORTHWEST;
                    break;
                case 6:
                    cell.mWallFlags = (cell.mWallFlags & ~(QV_DECORATION_WALL_NORTH | QV_DECORATION_WALL_EAST)) |
                                      QV_DECORATION_WALL_NORTHEAST;
                    break;
                case 7:
                    cell.mWallFlags = (cell.mWallFlags & ~(QV_DECORATION_WALL_SOUTH | QV_DECORATION_WALL_EAST)) |
                                      QV_DECORATION_WALL_SOUTHEAST;
                    break;
                default:
                    break;
                }
            }
        }
    }

    // Waits until the flags are final: slots taken before the corner step would hang on straight
    // walls that a diagonal has since replaced.
    for (int32_t z = 0; z < mSizeZ; ++z)
        for (int32_t y = 0; y < mSizeY; ++y)
            for (int32_t x = 0; x < mSizeX; ++x)
                CollectWallSlots(QVGridCoord3D(x, y, z));
}

// Marks one box cell as the room's, notes whether the room goes on below and above it, and adds an
// agent for each of its doors. Cells not in the room's list keep their default state, which the
// other methods read as outside.
void QVRoomDecorationGen::SetUpCell(const QVGridCoord3D& inLocal, const QVRoomGenResult& inRoom,
                                    float inWallDepthRatio)
{
    const QVGridCoord3D global = inRoom.mMinimum + inLocal;
    if (!Contains(inRoom.mCells, global))
        return;
    QVDecorationCell& cell = GetCell(inLocal);
    cell.mInRoom = 1;
    cell.mRoomBelow = Contains(inRoom.mCells, global + QVGridCoord3D(0, 0, -1)) ? 1 : 0;
    cell.mRoomAbove = Contains(inRoom.mCells, global + QVGridCoord3D(0, 0, 1)) ? 1 : 0;
    cell.mWallDepthRatio = inWallDepthRatio;
    // Such a cell stays part of the room but gets no doors, because the generator has no cell to
    // ask.
    if (!mpGenerator->IsInGrid(global))
        return;
    const QVInteriorGenCell& generatorCell = mpGenerator->GetCell(global);
    for (const QVDoorSide& side : QV_DOOR_SIDES)
    {
        const int32_t width = generatorCell.mDoorSizes[side.mDirection];
        if (width < 1)
            continue;
        QVSmartReference<QVGenAgent> door(new QVGenAgent());
        door->Load(nullptr, nullptr);
        // The position is in room-local cells at the cell's base: a south door of cell (2, 0, 0)
        // stands at (2.5, 0, 0). PlaceOnFloor hands these agents to the scoring.
        door->SetPosition(inLocal.ToVector() + QVVector(side.mX, side.mY, 0.0f));
        mDoorAgents.Add(door);
        cell.mKeptClear = 1;
        // A wide door spreads into the cell west of a north or south door, south of an east or
        // west door (the generator moved that cell into the room).
        if (width < 2)
            continue;
        // The neighbour may be visited before or after this cell; both work, because SetUpCell
        // sets mKeptClear and does not clear it. At the box's low edge there is no neighbour to
        // mark.
        const bool alongX = side.mDirection == QVCompassDir::North || side.mDirection == QVCompassDir::South;
        if (alongX && inLocal.x > 0)
            GetCell(inLocal + QVGridCoord3D(-1, 0, 0)).mKeptClear = 1;
        else if (!alongX && inLocal.y > 0)
            GetCell(inLocal + QVGridCoord3D(0, -1, 0)).mKeptClear = 1;
    }
}

// Each axis needs its own test, because CellIndex would fold a bad coordinate onto another cell:
// in a box 3 wide, (-1, 1, 0) gives index 2, which is cell (2, 0, 0).
bool QVRoomDecorationGen::IsInBox(const QVGridCoord3D& inCell) const
{
    return inCell.x >= 0 && inCell.y >= 0 && inCell.z >= 0 && inCell.x < mSizeX && inCell.y < mSizeY &&
           inCell.z < mSizeZ;
}

bool QVRoomDecorationGen::IsRoomCell(const QVGridCoord3D& inCell) const
{
    return IsInBox(inCell) && GetCell(inCell).mInRoom != 0;
}

// Adds one free slot per wall flag, so a cell with a north and an east wall gives two. It appends
// without looking for duplicates: a second call for the same cell adds its slots again.
void QVRoomDecorationGen::CollectWallSlots(const QVGridCoord3D& inCell)
{
    if (!IsInBox(inCell))
        return;
    const QVDecorationCell& cell = GetCell(inCell);
    // Wall decorations hang on walls that stand on a floor.
    if (cell.mWallFlags == 0 || cell.mRoomBelow)
        return;
    for (const QVSlotRule& rule : QV_SLOT_RULES)
    {
        if (!(cell.mWallFlags & rule.mFlag))
            continue;
        QVDecorationWallSlot slot;
        slot.mCell = inCell;
        slot.mPosition = inCell.ToVector() + QVVector(rule.mX, rule.mY, 0.0f);
        slot.mNormal = QVVector(rule.mNormalX, rule.mNormalY, 0.0f);
        mFreeWallSlots.Add(slot);
    }
}

// Takes sub-cell indices along x and y but a whole cell along z: x = 2.75 is index 11. Before
// BuildWallDistances the field sizes are 0, so any index returns FLT_MAX.
float QVRoomDecorationGen::GetWallDistance(int32_t inI, int32_t inJ, int32_t inZ) const
{
    if (inI < 0 || inJ < 0 || inZ < 0 || inI >= mFieldX || inJ >= mFieldY || inZ >= mFieldZ)
        return FLT_MAX;
    return mWallDistances[inI + mFieldX * (inJ + mFieldY * inZ)];
}

// Needs SetupRoom's finished walls, and must run before agents get positions, since those come
// from the two lists filled here. Distances are in cells and add up along x and y steps, not in a
// straight line. Every value starts at FLT_MAX, meaning no wall reached, and four directional
// sweeps then lower it.
void QVRoomDecorationGen::BuildWallDistances()
{
    mFieldX = std::max(1, QV_FIELD_STEPS * mSizeX);
    mFieldY = std::max(1, QV_FIELD_STEPS * mSizeY);
    mFieldZ = std::max(1, mSizeZ);
    mWallDistances.Clear();
    mWallDistances.SetCount(mFieldX * mFieldY * mFieldZ);
    for (float& value : mWallDistances)
        value = FLT_MAX;
    mFloorPositions.Clear();
    mCeilingPositions.Clear();
    // When the cells do not match the sizes, the field stays at FLT_MAX and both position lists
    // stay empty.
    if (mCells.GetCount() != mSizeX * mSizeY * mSizeZ || mCells.IsEmpty())
        return;

    for (int32_t z = 0; z < mSizeZ; ++z)
    {
        for (int32_t j = 0; j < QV_FIELD_STEPS * mSizeY; ++j)
        {
            for (int32_t i = 0; i < QV_FIELD_STEPS * mSizeX; ++i)
            {
                const QVDecorationCell& cell = GetCell(QVGridCoord3D(i / QV_FIELD_STEPS, j / QV_FIELD_STEPS, z));
                if (!cell.mInRoom)
                    continue;
                // The low corner of the sub-cell, not its middle: i = 5 gives 1.25. Multiples of a
                // quarter are exact in a float of this size, so positions from these lists can be
                // compared with ==.
                const QVVector point(QV_FIELD_STEP * static_cast<float>(i), QV_FIELD_STEP * static_cast<float>(j),
                                     static_cast<float>(z));
                // In a column two cells high the lower cell gives the floor point and the upper
                // one the ceiling point; a column one cell high gives the same point to both
                // lists. A ceiling point's z is the base of its cell, not the top.
                if (!cell.mRoomBelow)
                    mFloorPositions.Add(point);
                if (!cell.mRoomAbove)
                    mCeilingPositions.Add(point);
            }
        }
    }

    // Four sweeps, each from its own corner, each taking the distance of the wall in the cell
    // (the later rule of its list winning) and of its two already swept neighbours.
    const auto relax = [this](int32_t inI, int32_t inJ, int32_t inZ, int32_t inSweep) {
        const QVDecorationCell& cell = GetCell(QVGridCoord3D(inI / QV_FIELD_STEPS, inJ / QV_FIELD_STEPS, inZ));
        if (!cell.mInRoom)
            return;
        const float fx = QV_FIELD_STEP * static_cast<float>(inI % QV_FIELD_STEPS);
        const float fy = QV_FIELD_STEP * static_cast<float>(inJ % QV_FIELD_STEPS);
        const int32_t flags = cell.mWallFlags;
        // FLT_MAX stands for no wall of this cell seen by this sweep, so it never wins the minimum
        // below.
        float a = FLT_MAX, b = FLT_MAX;
        int32_t ni = 0, nj = 0;
        switch (inSweep)
        {
        case 0:
            ni = -1, nj = -1;
            if (flags & QV_DECORATION_WALL_WEST) a = fx;
            if (flags & QV_DECORATION_WALL_SOUTH) b = fy;
            // The southwest wall is the line fx + fy = 1, and the result is the way to it along
            // one axis. At (0.75, 0.5) that is 0.25; at (0.25, 0.5) it is -0.25, a point on the
            // cut-off side.
            if (flags & QV_DECORATION_WALL_SOUTHWEST) a = b = fx + fy - 1.0f;
            if (flags & QV_DECORATION_WALL_SOUTHEAST) b = fy - fx;
            if (flags & QV_DECORATION_WALL_NORTHWEST) a = fx - fy;
            break;
        case 1:
            ni = 1, nj = 1;
            if (flags & QV_DECORATION_WALL_EAST) a = 1.0f - fx;
            if (flags & QV_DECORATION_WALL_NORTH) b = 1.0f - fy;
            if (flags & QV_DECORATION_WALL_NORTHEAST) a = b = 1.0f - fx - fy;
            if (flags & QV_DECORATION_WALL_NORTHWEST) b = fx - fy;
            if (flags & QV_DECORATION_WALL_SOUTHEAST) a = fy - fx;
            break;
        case 2:
            ni = -1, nj = 1;
            if (flags & QV_DECORATION_WALL_WEST) b = fx;
            if (flags & QV_DECORATION_WALL_NORTH) a = 1.0f - fy;
            if (flags & QV_DECORATION_WALL_NORTHWEST) a = b = fx - fy;
            if (flags & QV_DECORATION_WALL_NORTHEAST) a = 1.0f - fx - fy;
            if (flags & QV_DECORATION_WALL_SOUTHWEST) b = fx + fy - 1.0f;
            break;
        default:
            ni = 1, nj = -1;
            if (flags & QV_DECORATION_WALL_EAST) a = 1.0f - fx;
            if (flags & QV_DECORATION_WALL_SOUTH) b = fy;
            if (flags & QV_DECORATION_WALL_SOUTHEAST) a = b = fy - fx;
            if (flags & QV_DECORATION_WALL_NORTHEAST) a = 1.0f - fx - fy;
            if (flags & QV_DECORATION_WALL_SOUTHWEST) b = fx + fy - 1.0f;
            break;
        }
        // Still holds what the earlier sweeps found. It takes part in the minimum, so a sweep
        // lowers a distance or leaves it, apart from the reset beyond a diagonal.
        float& value = mWallDistances[inI + mFieldX * (inJ + mFieldY * inZ)];
        if (a < 0.0f || b < 0.0f)
        {
            // Beyond a diagonal wall.
            value = FLT_MAX;
            return;
        }
        // One step further than a swept neighbour; past the field's edge the edge itself,
        // distance 0.
        const auto throughNeighbour = [this, inZ](int32_t inNI, int32_t inNJ) {
            if (inNI < 0 || inNJ < 0 || inNI >= mFieldX || inNJ >= mFieldY)
                return 0.0f;
            const float next = mWallDistances[inNI + mFieldX * (inNJ + mFieldY * inZ)];
            // Passing FLT_MAX on unchanged keeps it usable as an exact mark that is tested with
            // ==.
            return next == FLT_MAX ? FLT_MAX : next + QV_FIELD_STEP;
        };
        value = std::min({value, a, b, throughNeighbour(inI + ni, inJ), throughNeighbour(inI, inJ + nj)});
    };
    const int32_t countI = QV_FIELD_STEPS * mSizeX, countJ = QV_FIELD_STEPS * mSizeY;
    // The loops must run away from the corner that the sweep's neighbours lie toward: sweep 0
    // reads i - 1 and j - 1, so both indices rise. That way one sweep carries a distance across
    // the whole layer, 0 becoming 0.25, 0.5, 0.75 and so on. Layers do not read each other, so the
    // order of z is free.
    for (int32_t z = 0; z < mSizeZ; ++z)
        for (int32_t j = 0; j < countJ; ++j)
            for (int32_t i = 0; i < countI; ++i)
                relax(i, j, z, 0);
    for (int32_t z = mSizeZ - 1; z >= 0; --z)
        for (int32_t j = countJ - 1; j >= 0; --j)
            for (int32_t i = countI - 1; i >= 0; --i)
                relax(i, j, z, 1);
    for (int32_t z = 0; z < mSizeZ; ++z)
        for (int32_t j = countJ - 1; j >= 0; --j)
            for (int32_t i = 0; i < countI; ++i)
                relax(i, j, z, 2);
    for (int32_t z = 0; z < mSizeZ; ++z)
        for (int32_t j = 0; j < countJ; ++j)
            for (int32_t i = countI - 1; i >= 0; --i)
                relax(i, j, z, 3);
}

// Tests a flat slice of the cell, not its volume. The order of the cases matters: a cell outside
// the room blocks as a whole, and a kept-clear cell answers 2 before its walls are looked at.
int32_t QVRoomDecorationGen::TestCell(const QVGridCoord3D& inCell, const QVOrientedBox& inBox) const
{
    // The slice lies at the height of the box's centre, held within the cell: a centre at 1.4
    // tests cell layer 0 at height 1.0.
    const float z = std::clamp(inBox.Center.z, static_cast<float>(inCell.z), static_cast<float>(inCell.z) + 1.0f);
    const float x = static_cast<float>(inCell.x), y = static_cast<float>(inCell.y);
    if (!IsRoomCell(inCell))
        return HitsSquare(inBox, x, y, z) ? 1 : 0;
    const QVDecorationCell& cell = GetCell(inCell);
    if (cell.mKeptClear)
        return HitsSquare(inBox, x, y, z) ? 2 : 0;
    if (cell.mWallFlags == 0)
        return 0;

    // m is the wall's depth and o the same depth measured from the far side. A diagonal wall's
    // inner edge must move m at right angles, which takes m times the square root of 2 along an
    // axis: m = 0.1 gives t = 0.141 and u = 1.141.
    const float m = cell.mWallDepthRatio, o = 1.0f - m, t = m * 2.0f * QV_SIN_QUARTER_PI, u = 1.0f + t;
    struct Triangle
    {
        int32_t mFlag;
        float mA[6];
    };
    // A straight wall is a triangle from the middle of its face to a base across the cell at the
    // wall's depth. A diagonal wall is the whole cut-off corner plus its depth, so its points may
    // reach past the cell by t.
    const Triangle triangles[8] = {
        {QV_DECORATION_WALL_NORTH, {0.5f, 1.0f, 0.0f, o, 1.0f, o}},
        {QV_DECORATION_WALL_EAST, {1.0f, 0.5f, o, 1.0f, o, 0.0f}},
        {QV_DECORATION_WALL_SOUTH, {0.5f, 0.0f, 0.0f, m, 1.0f, m}},
        {QV_DECORATION_WALL_WEST, {0.0f, 0.5f, m, 1.0f, m, 0.0f}},
        {QV_DECORATION_WALL_SOUTHWEST, {0.0f, 0.0f, 0.0f, u, u, 0.0f}},
        {QV_DECORATION_WALL_NORTHWEST, {0.0f, 1.0f, 0.0f, -t, u, 1.0f}},
        {QV_DECORATION_WALL_NORTHEAST, {1.0f, 1.0f, 1.0f, -t, -t, 1.0f}},
        {QV_DECORATION_WALL_SOUTHEAST, {1.0f, 0.0f, -t, 0.0f, 1.0f, u}},
    };
    for (const Triangle& triangle : triangles)
    {
        if (!(cell.mWallFlags & triangle.mFlag))
            continue;
        const float* a = triangle.mA;
        if (inBox.IntersectsTriangle(QVVector(x + a[0], y + a[1], z), QVVector(x + a[2], y + a[3], z),
                                     QVVector(x + a[4], y + a[5], z)))
            return 1;
    }
    return 0;
}

// Tests the agent as if it stood at the given place, without moving it. Only the group passed in
// is checked for collisions, and agents in it that are not placed yet do not block. An agent
// without bounds fits anywhere.
bool QVRoomDecorationGen::CheckFits(const QVDecorationGenAgent& inAgent, const QVVector& inPosition, float inRotation,
                                    const AgentList& inGroup, const QVGenAgent* inIgnored) const
{
    const QVGenAgent* genAgent = inAgent.GetGenAgent();
    if (!genAgent || genAgent->GetBounds().IsEmpty())
        return true;
    QVOrientedBox box;
    box.SetFromAABB(genAgent->GetBounds(), inPosition, inRotation);

    for (const QVSmartReference<QVDecorationGenAgent>& other : inGroup)
    {
        if (!other || other.Get() == &inAgent || !other->IsPlaced() || !other->GetGenAgent() ||
            other->GetGenAgent() == inIgnored)
            continue;
        if (QVMathOrientedBoxIntersectsBox(other->GetGenAgent()->GetOrientedBox(), box))
            return false;
    }

    // The loops visit the cells within this reach around the position, in its own layer only. At x
    // = 2.3 with a reach of 0.5 they run from cell 1 to cell 2. Rounding down matters below 0:
    // -0.2 must give cell -1, which is outside the room, where a plain cast would give cell 0.
    const float reach = genAgent->GetHorizontalRadius();
    const int32_t z = static_cast<int32_t>(std::floor(inPosition.z));
    const int32_t lowX = static_cast<int32_t>(std::floor(inPosition.x - reach));
    const int32_t highX = static_cast<int32_t>(std::floor(inPosition.x + reach));
    const int32_t lowY = static_cast<int32_t>(std::floor(inPosition.y - reach));
    const int32_t highY = static_cast<int32_t>(std::floor(inPosition.y + reach));
    for (int32_t x = lowX; x <= highX; ++x)
    {
        for (int32_t y = lowY; y <= highY; ++y)
        {
            const int32_t result = TestCell(QVGridCoord3D(x, y, z), box);
            // Kept-clear cells turn away everything but floor items, which may lie in front of a
            // door.
            if (result == 1 || (result == 2 && !inAgent.IsFloorItem()))
                return false;
        }
    }
    return true;
}
