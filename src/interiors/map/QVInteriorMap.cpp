/*
 * Holds an interior as a grid of cell flags, with two parallel grids for the rooms that own each
 * cell's triangles and for the doors at its corners. Positions pass between world and grid space
 * through the cell size and the cached origin offset, and room lookups go from a position to a
 * cell, a triangle, an owner seed and then the room. The cell size has to be set before InitGrid
 * or SetOriginCoord, since the cached offsets are worked out from it. Reads outside the grid
 * answer blocked or unowned, so callers need no bounds check.
 */
#include "interiors/map/QVInteriorMap.h"

#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "runtime/math/QVRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using Flags = QVInteriorCellFlags;

namespace
{
// Half away from zero, as the grid conversions round.
int32_t RoundHalfAway(float inValue)
{
    // 2.5 gives 3 and -2.5 gives -3; 0 takes the ceil branch and stays 0.
    return static_cast<int32_t>(inValue > 0.0f ? std::floor(inValue + 0.5f) : std::ceil(inValue - 0.5f));
}

QVGridCoord3D RoundGrid(QVVector inGrid, bool inFloor)
{
    // With flooring, 2.7 gives 2 and -0.2 gives -1, and the rounding below merely converts whole
    // numbers. Without it they give 3 and 0.
    if (inFloor)
        inGrid = QVVector(std::floor(inGrid.x), std::floor(inGrid.y), std::floor(inGrid.z));
    return QVGridCoord3D(RoundHalfAway(inGrid.x), RoundHalfAway(inGrid.y), RoundHalfAway(inGrid.z));
}
} // namespace

QVInteriorMap::QVInteriorMap(QVContentManager& ioContent) : mrContent(ioContent), mDefaultTileset("Bridge") {}

// Members are listed by hand, so a new field has to be added here to reach a copy. The default
// tileset starts again as "Bridge" whatever inOther holds, and mUsedSeeds is not taken over;
// RebuildUsedSeeds derives it from lists that are.
QVInteriorMap::QVInteriorMap(const QVInteriorMap& inOther)
    : QVRefObject(),
      mrContent(inOther.mrContent),
      mRooms(inOther.mRooms),
      mCells(inOther.mCells),
      mOwners(inOther.mOwners),
      mCorners(inOther.mCorners),
      mObjects(inOther.mObjects),
      mCharacters(inOther.mCharacters),
      mDoors(inOther.mDoors),
      mCellSize(inOther.mCellSize),
      mGridCellWidth(inOther.mGridCellWidth),
      mGridCellHeight(inOther.mGridCellHeight),
      mDefaultTileset("Bridge"),
      mGenerated(inOther.mGenerated),
      mOriginCoord(inOther.mOriginCoord),
      mOriginVector(inOther.mOriginVector),
      mOriginOffset(inOther.mOriginOffset),
      mDefaultPlayerOffset(inOther.mDefaultPlayerOffset),
      mBoundsPath(inOther.mBoundsPath),
      mEntrancePath(inOther.mEntrancePath),
      mpEntranceMap(inOther.mpEntranceMap)
{
}

QVInteriorMap::~QVInteriorMap() = default;

QVEnum QVInteriorMap::GetSaveTag() const
{
    return QVEnum("INTERIOR");
}

bool QVInteriorMap::IsGridSizeAllowed(int32_t inWidth, int32_t inDepth, int32_t inHeight)
{
    // The corner grid is one larger on every axis; the three grids together must stay a size
    // that can be allocated (a grid file or a caller may name any sizes).
    int64_t count = 0;
    // CountFor runs first and rejects negative sizes. Keeping each size below INT32_MAX lets
    // InitGrid add 1 without overflow, and the product is taken in 64 bits. A 10 x 10 x 2 grid is
    // measured by its 11 x 11 x 3 = 363 corners.
    return QVGridArray3D<uint32_t>::CountFor(inWidth, inDepth, inHeight, count) && inWidth < INT32_MAX &&
           inDepth < INT32_MAX && inHeight < INT32_MAX &&
           (static_cast<int64_t>(inWidth) + 1) * (static_cast<int64_t>(inDepth) + 1) *
                   (static_cast<int64_t>(inHeight) + 1) <=
               QV_MAX_GRID_CELLS;
}

void QVInteriorMap::InitGrid(uint32_t inFill, int32_t inWidth, int32_t inDepth, int32_t inHeight)
{
    if (!IsGridSizeAllowed(inWidth, inDepth, inHeight))
    {
        QV_REPORT_ERROR(QVString("Refusing an interior grid of ") + inWidth + " x " + inDepth + " x " + inHeight +
                        " cells");
        // A refused size leaves a grid without cells, where every coordinate is outside and reads
        // as blocked.
        inWidth = inDepth = inHeight = 0;
    }
    mCells.Resize(inFill, inWidth, inDepth, inHeight);
    mOwners.Resize(QVCellOwners(), inWidth, inDepth, inHeight);
    mCorners.Resize(QVCornerDoors(), inWidth + 1, inDepth + 1, inHeight + 1);
    // The origin sits in the middle of the width on the first row and floor: width 9 gives x = 4.
    SetOriginCoord(inWidth / 2, 0, 0);
}

QVSmartReference<QVRefObject> QVInteriorMap::FindBounds() const
{
    if (mBoundsPath.IsEmpty())
        return QVSmartReference<QVRefObject>();
    return mrContent.GetInteriorBounds(mBoundsPath, mGridCellWidth, mGridCellHeight);
}

void QVInteriorMap::ResetGrid()
{
    // This reference has to outlive the loops, as the raw pointer below does not keep the bounds
    // alive.
    const QVSmartReference<QVRefObject> boundsObject = FindBounds();
    // The content manager keeps only the interiors' bounds under bounds names.
    const auto* bounds = static_cast<const QVInteriorBounds*>(boundsObject.Get());
    for (int32_t z = 0; z < mCells.GetHeight(); ++z)
        for (int32_t y = 0; y < mCells.GetDepth(); ++y)
            for (int32_t x = 0; x < mCells.GetWidth(); ++x)
            {
                uint32_t value = Flags::QV_EMPTY;
                if (bounds)
                {
                    const QVGridCoord3D& origin = bounds->GetOriginIndex();
                    // The two grids are lined up by their origins. With the bounds' origin at x =
                    // 6 and the map's at 4, map column 0 reads bounds column 2, so the map's
                    // origin has to be right before a reset.
                    const char b = bounds->GetCell(x + origin.x - mOriginCoord.x, y + origin.y - mOriginCoord.y,
                                                   z + origin.z - mOriginCoord.z);
                    value = b != QVInteriorBounds::QV_INSIDE ? Flags::QV_BLOCKED : Flags::QV_EMPTY;
                }
                SetCell(x, y, z, value);
            }
    // Owners and corner doors describe the old cells, so they are dropped together with them.
    mOwners.Fill(QVCellOwners());
    mCorners.Fill(QVCornerDoors());
}

void QVInteriorMap::SetOriginCoord(int32_t inX, int32_t inY, int32_t inZ)
{
    mOriginCoord = QVGridCoord3D(inX, inY, inZ);
    mOriginVector = mOriginCoord.ToVector();
    // Cached in world units: with cells 100 wide and origin (4, 0, 0) the offset is (400, 0, 0),
    // and the player offset below, one cell further along y, is (400, 100, 0).
    mOriginOffset = QVVector(mOriginVector.x * mCellSize.x, mOriginVector.y * mCellSize.y,
                             mOriginVector.z * mCellSize.z);
    mDefaultPlayerOffset = QVVector(mOriginVector.x * mCellSize.x, (mOriginVector.y + 1.0f) * mCellSize.y,
                                    mOriginVector.z * mCellSize.z);
}

// Cells are square in plan, so the width serves both x and y. The offsets cached by SetOriginCoord
// are not recomputed here; call it again after changing the size of a grid that is already set up.
void QVInteriorMap::SetCellSize(int32_t inWidth, int32_t inHeight)
{
    mGridCellWidth = inWidth;
    mGridCellHeight = inHeight;
    mCellSize = QVVector(static_cast<float>(inWidth), static_cast<float>(inWidth), static_cast<float>(inHeight));
}

uint32_t QVInteriorMap::SetGridValue(int32_t inX, int32_t inY, int32_t inZ, int32_t inKind, int32_t inRotation)
{
    uint32_t* cell = mCells.Find(inX, inY, inZ);
    // Blocked cells cannot be overwritten here. For them and for outside coordinates the answer is
    // the current value, not the requested one.
    if (!cell || *cell == Flags::QV_BLOCKED)
        return GetCellFlags(inX, inY, inZ);
    // Per kind, the value at rotations 0 to 3.
    static constexpr uint32_t kRotated[][4] = {
        {0x4, 0x2, 0x8, 0x1},     // 6: one wall
        {0x6, 0xA, 0x9, 0x5},     // 7: corner
        {0xC, 0x3, 0xC, 0x3},     // 8: corridor
        {0xD, 0x7, 0xE, 0xB},     // 9: dead end
        {0xF, 0xF, 0xF, 0xF},     // 10: closed on all sides
        {0x90, 0x60, 0x90, 0x60}, // 11: diagonal wall
        {0x10, 0x40, 0x80, 0x20}, // 12: one diagonal face
    };
    // Stays 0, a room cell without walls, for kinds that have no entry below and for a rotating
    // kind whose rotation is outside 0 to 3.
    uint32_t value = 0;
    switch (inKind)
    {
    case 0: value = Flags::QV_EMPTY; break;
    case 1: value = Flags::QV_BLOCKED; break;
    case 3: value = Flags::QV_MARK_NWSE; break;
    case 4: value = Flags::QV_MARK_SWNE; break;
    default:
        // Kind 7 at rotation 2 reads 0x9, the N and E walls. Kind 10 looks the same at each
        // rotation, so it accepts any value and reads column 0.
        if (inKind >= 6 && inKind <= 12 && (inKind == 10 || (inRotation >= 0 && inRotation <= 3)))
            value = kRotated[inKind - 6][inKind == 10 ? 0 : inRotation];
        break;
    }
    *cell = value;
    return value;
}

QVVector QVInteriorMap::GridToWorld(int32_t inX, int32_t inY, int32_t inZ) const
{
    return GridToWorld(QVVector(static_cast<float>(inX), static_cast<float>(inY), static_cast<float>(inZ)));
}

QVVector QVInteriorMap::GridToWorld(const QVVector& inGrid) const
{
    // The origin cell lands on world 0: with cells 100 wide and the origin at x = 4, grid x = 6
    // gives 600 - 400 = 200. GetGridPosForPosition is the inverse.
    return QVVector(inGrid.x * mCellSize.x - mOriginOffset.x, inGrid.y * mCellSize.y - mOriginOffset.y,
                    inGrid.z * mCellSize.z - mOriginOffset.z);
}

QVVector QVInteriorMap::GetGridPosForPosition(const QVVector& inPosition) const
{
    return QVVector((inPosition.x + mOriginOffset.x) / mCellSize.x, (inPosition.y + mOriginOffset.y) / mCellSize.y,
                    (inPosition.z + mOriginOffset.z) / mCellSize.z);
}

QVGridCoord3D QVInteriorMap::GetGridPosForPosition(const QVVector& inPosition, bool inFloor) const
{
    return RoundGrid(GetGridPosForPosition(inPosition), inFloor);
}

QVGridCoord3D QVInteriorMap::GetGridDelta(const QVVector& inVector, bool inFloor) const
{
    // A delta is a distance, not a place, so the origin offset is left out.
    return RoundGrid(QVVector(inVector.x / mCellSize.x, inVector.y / mCellSize.y, inVector.z / mCellSize.z), inFloor);
}

namespace
{
int32_t ClampToInt(int64_t inValue)
{
    // Negating the smallest 32-bit origin does not fit 32 bits, so the floor limits are worked out
    // in 64 bits and clamped.
    return static_cast<int32_t>(std::clamp<int64_t>(inValue, INT32_MIN, INT32_MAX));
}
} // namespace

int32_t QVInteriorMap::GetFloorMin() const
{
    return GetGridHeight() > 0 ? ClampToInt(-static_cast<int64_t>(mOriginCoord.z)) : 0;
}

int32_t QVInteriorMap::GetFloorMax() const
{
    // One past the top floor, counted from the origin's floor: height 3 with origin z = 1 gives a
    // minimum of -1 and a maximum of 2, for floors -1, 0 and 1.
    return GetGridHeight() > 0 ? ClampToInt(GetGridHeight() - static_cast<int64_t>(mOriginCoord.z)) : 0;
}

QVVector QVInteriorMap::GetGridExtents() const
{
    return QVVector(static_cast<float>(GetGridWidth()), static_cast<float>(GetGridDepth()),
                    static_cast<float>(GetGridHeight()));
}

QVTransform QVInteriorMap::GetOriginTransform() const
{
    QVTransform transform;
    transform.SetTranslate(QVPreciseVector(-mOriginOffset.x, -mOriginOffset.y, -mOriginOffset.z));
    return transform;
}

QVTransform QVInteriorMap::GetDefaultPlayerOrientation() const
{
    QVTransform transform = GetOriginTransform();
    const QVPreciseVector& t = transform.GetTranslate();
    // The origin offset cancels out, leaving the player one cell along y from world zero wherever
    // the origin cell is.
    transform.SetTranslate(QVPreciseVector(t.x + mDefaultPlayerOffset.x, t.y + mDefaultPlayerOffset.y,
                                           t.z + mDefaultPlayerOffset.z));
    return transform;
}

uint32_t QVInteriorMap::GetCellFlags(int32_t inX, int32_t inY, int32_t inZ) const
{
    return mCells.Get(inX, inY, inZ, Flags::QV_BLOCKED);
}

bool QVInteriorMap::IsRoomCell(int32_t inX, int32_t inY, int32_t inZ) const
{
    return Flags::IsRoomCell(GetCellFlags(inX, inY, inZ));
}

bool QVInteriorMap::IsValidFireCoord(int32_t inX, int32_t inY, int32_t inZ) const
{
    const uint32_t flags = GetCellFlags(inX, inY, inZ);
    // One missing half still leaves floor to stand on; the cell is refused only when all four
    // floor bits are set.
    return Flags::IsRoomCell(flags) && (flags & Flags::QV_NO_FLOOR) != Flags::QV_NO_FLOOR;
}

bool QVInteriorMap::IsOpenToward(int32_t inX, int32_t inY, int32_t inZ, int32_t inSide) const
{
    const uint32_t f = GetCellFlags(inX, inY, inZ);
    if (!Flags::IsRoomCell(f))
        return false;
    // A diagonal face alone closes the two sides behind it.
    const bool ne = (f & Flags::QV_DIAG_NWSE_NE) != 0, sw = (f & Flags::QV_DIAG_NWSE_SW) != 0;
    // Flag 0x10 alone means the room lies on the NE side, so S and W are closed while N and E
    // depend on their walls. With both faces of a diagonal there is room on each side, and the
    // diagonal closes nothing.
    const bool se = (f & Flags::QV_DIAG_SWNE_SE) != 0, nw = (f & Flags::QV_DIAG_SWNE_NW) != 0;
    switch (inSide)
    {
    case QVCompassDir::North: return !((f & Flags::QV_WALL_N) || (sw && !ne) || (se && !nw));
    case QVCompassDir::East: return !((f & Flags::QV_WALL_E) || (sw && !ne) || (nw && !se));
    case QVCompassDir::South: return !((f & Flags::QV_WALL_S) || (nw && !se) || (ne && !sw));
    case QVCompassDir::West: return !((f & Flags::QV_WALL_W) || (se && !nw) || (ne && !sw));
    default: return true;
    }
}

int32_t QVInteriorMap::GetCellShape(int32_t inX, int32_t inY, int32_t inZ) const
{
    const uint32_t f = GetCellFlags(inX, inY, inZ);
    if (f == Flags::QV_BLOCKED)
        return QV_SHAPE_BLOCKED;
    if (f == Flags::QV_EMPTY)
        return QV_SHAPE_EMPTY;
    // Tested before the other diagonal, so a cell with faces of both counts as SWNE. Cells that
    // only carry the grid file's marks have no faces yet and come out square.
    if (f & Flags::QV_DIAG_SWNE)
        return QV_SHAPE_SWNE;
    if (f & Flags::QV_DIAG_NWSE)
        return QV_SHAPE_NWSE;
    return QV_SHAPE_SQUARE;
}

int32_t QVInteriorMap::GetCellOwner(int32_t inX, int32_t inY, int32_t inZ, int32_t inPart) const
{
    const QVCellOwners* owners = mOwners.Find(inX, inY, inZ);
    if (!owners)
        return 0;
    // The two triangles of a half share a seed, so one can speak for both: south for the SE and SW
    // halves, north for the NE and NW halves and the whole cell.
    switch (inPart)
    {
    case QV_TRI_E: return owners->mEast;
    case QV_TRI_W: return owners->mWest;
    case QV_TRI_S:
    case QV_HALF_SE:
    case QV_HALF_SW: return owners->mSouth;
    default: return owners->mNorth;
    }
}

namespace
{
// Which half the triangles that pass the test make up: 4 all, 0 NE, 1 SE, 2 SW, 3 NW, -1 other.
template <typename Test>
int32_t HalfOf(const QVCellOwners& inOwners, Test inOwned)
{
    // With 7 in north and east and 0 elsewhere, a test for seed 7 gives 0, the NE half. No match
    // at all, three triangles or two opposite ones give -1. The callers use 0 to 3 as table
    // indices, so this order has to match their tables.
    const bool n = inOwned(inOwners.mNorth), s = inOwned(inOwners.mSouth);
    const bool w = inOwned(inOwners.mWest), e = inOwned(inOwners.mEast);
    if (n && s && w && e)
        return 4;
    if (n && e && !s && !w)
        return 0;
    if (s && e && !n && !w)
        return 1;
    if (s && w && !n && !e)
        return 2;
    if (n && w && !s && !e)
        return 3;
    return -1;
}
} // namespace

int32_t QVInteriorMap::GetOwnedHalf(int32_t inX, int32_t inY, int32_t inZ, int32_t inSeed) const
{
    const QVCellOwners* owners = mOwners.Find(inX, inY, inZ);
    return owners ? HalfOf(*owners, [inSeed](int32_t seed) { return seed == inSeed; }) : -1;
}

int32_t QVInteriorMap::GetPresentHalf(int32_t inX, int32_t inY, int32_t inZ) const
{
    const QVCellOwners* owners = mOwners.Find(inX, inY, inZ);
    // Counts any room, so a cell split between two rooms gives 4 here, while GetOwnedHalf gives
    // each of them its own half.
    return owners ? HalfOf(*owners, [](int32_t seed) { return seed != 0; }) : -1;
}

void QVInteriorMap::SetCellOwner(int32_t inX, int32_t inY, int32_t inZ, const QVInteriorRoom& inRoom, int32_t inPart)
{
    QVCellOwners* owners = mOwners.Find(inX, inY, inZ);
    if (!owners)
        return;
    // Only halves and the whole cell can be assigned; a single triangle is ignored, which keeps
    // triangles owned in pairs. The other half keeps its owner.
    const int32_t seed = inRoom.mSeed;
    switch (inPart)
    {
    case QV_HALF_NE: owners->mNorth = owners->mEast = seed; break;
    case QV_HALF_SE: owners->mEast = owners->mSouth = seed; break;
    case QV_HALF_SW: owners->mSouth = owners->mWest = seed; break;
    case QV_HALF_NW: owners->mNorth = owners->mWest = seed; break;
    case QV_WHOLE: owners->mNorth = owners->mSouth = owners->mWest = owners->mEast = seed; break;
    default: break;
    }
}

uint32_t QVInteriorMap::GetCellFlagsForRoom(int32_t inSeed, int32_t inX, int32_t inY, int32_t inZ) const
{
    uint32_t flags = GetCellFlags(inX, inY, inZ);
    if (!Flags::IsRoomCell(flags) || !mOwners.IsInside(inX, inY, inZ))
        return flags;
    // Per owned half: the bits of the other half's sides cleared, its floor and ceiling open.
    static constexpr uint32_t kCleared[] = {0x86, 0x45, 0x19, 0x2A};
    static constexpr uint32_t kOpened[] = {0x8800, 0x4400, 0x1100, 0x2200};
    const int32_t half = GetOwnedHalf(inX, inY, inZ, inSeed);
    if (half >= 0 && half <= 3)
        flags = (flags & ~kCleared[half]) | kOpened[half];
    // If the room's own half lacks its floor too, the opened half completes the pair and the whole
    // floor counts as missing.
    return Flags::CompletePairs(flags);
}

uint32_t QVInteriorMap::GetCellFlagsWithOpenings(int32_t inX, int32_t inY, int32_t inZ) const
{
    uint32_t flags = GetCellFlags(inX, inY, inZ);
    if (mOwners.IsInside(inX, inY, inZ))
    {
        struct Masks
        {
            uint32_t mAlways, mFloorBit, mFloorCleared, mCeilingBit, mCeilingCleared;
        };
        static constexpr Masks kMasks[] = {
            {0x86, 0x100, 0xE00, 0x1000, 0xE000},
            {0x4445, 0x200, 0xD00, 0x2000, 0xD000},
            {0x1119, 0x800, 0x700, 0x8000, 0x7000},
            {0x222A, 0x400, 0xB00, 0x4000, 0xB000},
        };
        const int32_t half = GetPresentHalf(inX, inY, inZ);
        if (half >= 0 && half <= 3)
        {
            // Bits that belong to the half without a room are taken out. With only the SE half
            // present and 0xF00 set, the first mask leaves 0xB00, and the SE floor bit then clears
            // 0xD00, so 0x200 remains: one opening, in the half that exists.
            const Masks& m = kMasks[half];
            flags &= ~m.mAlways;
            if (flags & m.mFloorBit)
            {
                flags &= ~m.mFloorCleared;
                if (flags & m.mCeilingBit)
                    flags &= ~m.mCeilingCleared;
            }
        }
    }
    return Flags::CompletePairs(flags);
}

void QVInteriorMap::AddCellBits(int32_t inX, int32_t inY, int32_t inZ, uint32_t inBits)
{
    // Adding bits to an empty cell turns it into a room cell: 0x40000 with 0x1 added becomes 0x1.
    // Outside coordinates are ignored.
    if (uint32_t* cell = mCells.Find(inX, inY, inZ))
        *cell = Flags::WithBits(*cell, inBits);
}

int32_t QVInteriorMap::GetTriangleAt(const QVVector& inGrid)
{
    const float fx = inGrid.x - std::floor(inGrid.x);
    const float fy = inGrid.y - std::floor(inGrid.y);
    // Guards the divisions below; a point on the W edge belongs to the W triangle.
    if (fx == 0.0f)
        return QV_TRI_W;
    // a compares the point with the SW-NE diagonal and b with the NW-SE one. At (0.5, 0.1) a is
    // 0.2 and b is 1.8, which is S; the exact centre gives 1 and 1, which is E.
    const float a = fy / fx;
    const float b = (1.0f - fy) / fx;
    if (a <= 1.0f)
        return b > 1.0f ? QV_TRI_S : QV_TRI_E;
    return b > 1.0f ? QV_TRI_W : QV_TRI_N;
}

namespace
{
bool IsNearWhole(float inValue)
{
    const float rounded = inValue > 0.0f ? std::floor(inValue + 0.5f) : std::ceil(inValue - 0.5f);
    // The tolerance is a twentieth of pi, about 9 degrees either way.
    return std::fabs(rounded - inValue) < 0.05f;
}
} // namespace

bool QVInteriorMap::IsAngleMultipleOfPi(float inAngle)
{
    return IsNearWhole(inAngle / 3.1415927f);
}

bool QVInteriorMap::IsAngleOddHalfPi(float inAngle)
{
    // Taking off one half moves pi/2 to 0, 3 pi/2 to 1 and -pi/2 to -1, so the same whole-number
    // test serves.
    return IsNearWhole(inAngle / 3.1415927f - 0.5f);
}

int32_t QVInteriorMap::FindRoomIndex(int32_t inSeed) const
{
    for (int32_t i = 0; i < mRooms.GetCount(); ++i)
        if (mRooms[i].mSeed == inSeed)
            return i;
    return -1;
}

QVInteriorRoom* QVInteriorMap::FindRoom(int32_t inSeed)
{
    const int32_t index = FindRoomIndex(inSeed);
    // The pointer leads into mRooms, so it holds only while that array is left unchanged.
    return index >= 0 ? &mRooms[index] : nullptr;
}

const QVInteriorRoom* QVInteriorMap::FindRoom(int32_t inSeed) const
{
    const int32_t index = FindRoomIndex(inSeed);
    return index >= 0 ? &mRooms[index] : nullptr;
}

bool QVInteriorMap::IsRoomIDEntrance(int32_t inSeed) const
{
    const QVInteriorRoom* room = FindRoom(inSeed);
    return room && room->mIsEntrance;
}

int32_t QVInteriorMap::GetRoomIDAtGridPos(const QVVector& inPosition) const
{
    // inPosition is a world position despite the method's name. It is converted twice: floored for
    // the cell, and unrounded for the triangle and the edge tests below.
    const QVGridCoord3D cell = GetGridPosForPosition(inPosition, true);
    const QVVector g = GetGridPosForPosition(inPosition);
    int32_t seed = GetCellOwner(cell.x, cell.y, cell.z, GetTriangleAt(g));
    // On a cell's W or S edge exactly, the neighbour across the edge answers.
    if (seed == 0 && g.x == static_cast<float>(cell.x))
        seed = GetCellOwner(cell.x - 1, cell.y, cell.z, QV_TRI_E);
    // With y exactly 3, the point is in the S triangle of row 3; if that has no owner, the N
    // triangle of row 2 touches the same edge.
    if (seed == 0 && g.y == static_cast<float>(cell.y))
        seed = GetCellOwner(cell.x, cell.y - 1, cell.z, QV_TRI_N);
    return seed;
}

const QVInteriorRoom* QVInteriorMap::GetRoomAtGridPos(const QVVector& inPosition) const
{
    const int32_t seed = GetRoomIDAtGridPos(inPosition);
    // Seed 0 marks an unowned triangle, so it is never looked up as a room.
    return seed != 0 ? FindRoom(seed) : nullptr;
}

QVInteriorRoom* QVInteriorMap::GetRoomAtCell(int32_t inX, int32_t inY, int32_t inZ, int32_t inPart)
{
    const int32_t seed = GetCellOwner(inX, inY, inZ, inPart);
    return seed != 0 ? FindRoom(seed) : nullptr;
}

void QVInteriorMap::RebuildUsedSeeds()
{
    // Emptied first, so numbers of things since removed do not linger.
    mUsedSeeds.SetCount(0);
    for (const QVInteriorDoor& door : mDoors)
        QVAddUniqueSeed(mUsedSeeds, door.mLocalID);
    for (const QVInteriorObject& character : mCharacters)
        QVAddUniqueSeed(mUsedSeeds, character.GetSeed());
    // Objects marked as doors are passed over, as doors are entered above by their LocalID.
    for (const QVInteriorObject& object : mObjects)
        if (!object.mIsDoor)
            QVAddUniqueSeed(mUsedSeeds, object.GetSeed());
}

void QVInteriorMap::ClearMap()
{
    // Keeps the grid's sizes, origin and bounds path, so the map can be filled again without
    // another InitGrid.
    ResetGrid();
    mRooms.SetCount(0);
    mObjects.SetCount(0);
    mDoors.SetCount(0);
    mUsedSeeds.SetCount(0);
}
