/*
 * Decides which cells make up a room, in two stages. Init draws the parameters; EvaluateCell and
 * GrowCell then record cells in mCellInfos. Finalize floods through those records by way of
 * IsInShape, which applies the symmetry, and fills mCells, mInRoom and mBounds for the overlap and
 * neighbour counts. BuildOutline works from the records, not from the flooded cells. Finalize
 * floods only while mCells is empty, so the cells have to be cleared before changed records can
 * take effect.
 */
#include "interiors/rooms/QVRoomShape.h"

#include "interiors/agents/QVGenAgent.h"
#include "interiors/agents/QVGridCoordQueue.h"
#include "interiors/agents/QVRuleTableRead.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVScalarMath.h"

#include <cfloat>
#include <cmath>
#include <set>

namespace
{
// Offsets of the shape's generators: the room's values, a cell's edge draw, a cell's growth.
constexpr int32_t QV_SHAPE_RANDOM_OFFSET = 219083;
constexpr int32_t QV_CELL_RANDOM_SEED_OFFSET = 4234;
constexpr int32_t QV_GROWTH_RANDOM_SEED_OFFSET = 14344;
constexpr int32_t QV_FLOOD_QUEUE_CAPACITY = 2048;
constexpr float QV_DEFAULT_RADIAL_ANGLE = 1.5707964f;

// A draw from element 0 to element 1 of a range table, each with its default.
float DrawRange(QVRandom& ioRandom, const QVSLTable* inRange, float inLow, float inHigh)
{
    return ioRandom.NextFloat(QVRuleElement(inRange, 0, inLow), QVRuleElement(inRange, 1, inHigh));
}

// A range value: a draw when the table has the key, else the missing value (no draw).
float RangeOrDefault(QVRandom& ioRandom, const QVSLTable* inTable, const char* inKey, float inLow, float inHigh,
                     float inMissing)
{
    const QVSLTable* range = QVRuleSubTable(inTable, inKey);
    return range ? DrawRange(ioRandom, range, inLow, inHigh) : inMissing;
}

const QVGridCoord3D QV_UP(0, 0, 1);
const QVGridCoord3D QV_DOWN(0, 0, -1);
} // namespace

uint32_t QVRoomShape::HashCoord(const QVGridCoord3D& inCoord)
{
    // Unsigned arithmetic lets negative coordinates and overflow wrap in a defined way. Changing
    // the mixing changes the cells' draws, and so the rooms that existing seeds give.
    uint32_t h = 0;
    for (const int32_t v : {inCoord.x, inCoord.y, inCoord.z})
        h ^= static_cast<uint32_t>(v) + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}

void QVRoomShape::Init(const QVSLTable* inTable, int32_t inSeed, float inRadius, float inAngle)
{
    mSeed = inSeed;
    mRadius = inRadius;
    mCos = std::cos(inAngle);
    mSin = std::sin(inAngle);

    const QVEnum shape = QVRuleName(inTable, "Shape");
    mShapeKind = shape == QVEnum("Oval") ? QV_ROOM_SHAPE_OVAL : shape == QVEnum("Sin") ? QV_ROOM_SHAPE_SIN : QV_ROOM_SHAPE_BOX;
    const QVSLAtom uniform = QVRuleAtom(inTable, "GrowthUniform");
    mGrowthUniform = uniform.IsNumeric() && uniform.GetRawNumber() != 0.0;
    const float angledCornerChance = QVRuleFloat(inTable, "AngledCornerChance", 0.0f);
    // The cast drops the fraction: 2.9 gives 2 storeys, and 0.5 gives 0, with which no cell passes
    // the border test.
    mHeight = static_cast<int32_t>(QVRuleFloat(inTable, "Height", 1.0f));

    const QVSLTable* randomFade = QVRuleSubTable(inTable, "RandomFade");
    mRandomFadeLow = QVRuleElement(randomFade, 0, 0.0f);
    mRandomFadeHigh = QVRuleElement(randomFade, 1, 1.0f);
    const QVSLTable* growthFade = QVRuleSubTable(inTable, "GrowthFade");
    mGrowthFadeLow = QVRuleElement(growthFade, 0, 0.0f);
    mGrowthFadeHigh = QVRuleElement(growthFade, 1, 1.0f);

    // The draws in their fixed order; each one only when its table is there.
    QVRandom random(inSeed, QV_SHAPE_RANDOM_OFFSET);
    // Adding or removing a range key shifts the draws after it, so the same seed then gives other
    // values for the later ranges.
    mSize.x = inRadius * RangeOrDefault(random, inTable, "SizeRangeX", 1.0f, 1.0f, 1.0f);
    mSize.y = inRadius * RangeOrDefault(random, inTable, "SizeRangeY", 1.0f, 1.0f, 1.0f);
    mSize.z = 1.0f;
    mRandom = RangeOrDefault(random, inTable, "RandomRange", 0.0f, 0.0f, 0.0f);
    mGrowthChance = RangeOrDefault(random, inTable, "GrowthChanceRange", 0.0f, 0.0f, 0.0f);
    mGrowthBegin = RangeOrDefault(random, inTable, "GrowthBeginRange", 1.0f, 1.0f, 1.0f);
    mGrowthDecay = RangeOrDefault(random, inTable, "GrowthDecayRange", 0.45f, 0.45f, 0.45f);
    const float growth = RangeOrDefault(random, inTable, "GrowthRange", 0.0f, 0.0f, 0.5f);
    mGrowthNorth = RangeOrDefault(random, inTable, "GrowthNorthRange", 0.0f, 1.0f, growth);
    mGrowthEast = RangeOrDefault(random, inTable, "GrowthEastRange", 0.0f, 1.0f, growth);
    mGrowthSouth = RangeOrDefault(random, inTable, "GrowthSouthRange", 0.0f, 1.0f, growth);
    mGrowthWest = RangeOrDefault(random, inTable, "GrowthWestRange", 0.0f, 1.0f, growth);
    mAngledCorners = random.NextBool(angledCornerChance);

    const QVSLAtom symmetry = QVRuleAtom(inTable, "Symmetry");
    const QVEnum symmetryName = symmetry.GetType() == QVSL_ATOM_STRING ? symmetry.GetString() : QVEnum();
    if (symmetry.IsNil() || symmetryName == QVEnum("None"))
        mSymmetry = QV_ROOM_SYMMETRY_NONE;
    else if (symmetryName == QVEnum("X"))
        mSymmetry = QV_ROOM_SYMMETRY_X;
    else if (symmetryName == QVEnum("Y"))
        mSymmetry = QV_ROOM_SYMMETRY_Y;
    else if (symmetryName == QVEnum("XY"))
        mSymmetry = QV_ROOM_SYMMETRY_XY;
    else if (symmetryName == QVEnum("Radial"))
    {
        mSymmetry = QV_ROOM_SYMMETRY_RADIAL;
        mRadialAngle = QVRuleFloat(inTable, "SymmetryRadialAngle", QV_DEFAULT_RADIAL_ANGLE);
    }

    // The border test divides by the radius and by both sizes.
    mRefused = mRadius == 0.0f || mSize.x == 0.0f || mSize.y == 0.0f;
    if (mRefused)
        QV_REPORT_ERROR(QVString("Room shape refused: radius ") + QVString(mRadius) + ", size " + QVString(mSize.x) +
                        " x " + QVString(mSize.y) + " (seed " + QVString(mSeed) + ")");
}

// Compares the cell's distance from the centre with the border's in the same direction, then lets
// a random edge add cells. ioInfo has to come in with mState 0, since a positive state counts as
// inside. A rejected cell isn't stored, but its distance is still written to ioInfo, and GrowCell
// relies on that.
bool QVRoomShape::EvaluateCell(const QVGridCoord3D& inCoord, QVRoomCellInfo& ioInfo)
{
    const auto known = mCellInfos.find(inCoord);
    if (known != mCellInfos.end())
    {
        ioInfo = known->second;
        return false;
    }
    if (mRefused)
        return false;

    QVRandom cellRandom(mSeed + QV_CELL_RANDOM_SEED_OFFSET, static_cast<int32_t>(HashCoord(inCoord)));
    const float u = cellRandom.NextFloat();

    float px = static_cast<float>(inCoord.x);
    float py = static_cast<float>(inCoord.y);
    // Rooms of a whole radius are centred on a cell corner.
    if (mRadius - std::floor(mRadius) == 0.0f)
    {
        // Moving the non-negative cells up by one leaves out 0 and makes both halves equal: in an
        // unrotated box of radius and size 5, cells -5 to 4 become -5 to -1 and 1 to 5, ten
        // across. Radius and size 4.5 span -4 to 4, nine cells.
        if (px >= 0.0f)
            px += 1.0f;
        if (py >= 0.0f)
            py += 1.0f;
    }
    const float rx = px * mCos - py * mSin;
    const float ry = px * mSin + py * mCos;
    const float length = std::sqrt(rx * rx + ry * ry);

    float qx = rx / mSize.x;
    float qy = ry / mSize.y;
    float qz = 0.0f / mSize.z;
    float border = 0.0f;
    if (mShapeKind == QV_ROOM_SHAPE_BOX || mShapeKind == QV_ROOM_SHAPE_OVAL)
    {
        // Dividing by m moves the point along its ray onto the border. For a box of size 4 by 2
        // and point (3, 3), q is (0.75, 1.5) and m 1.5, so the border point is (2, 2): 4.24 minus
        // 2.83, over radius 4, gives a distance of 0.35.
        const float m = mShapeKind == QV_ROOM_SHAPE_BOX ? std::max(std::fabs(qx), std::fabs(qy))
                                                        : std::sqrt(qx * qx + qy * qy + qz * qz);
        // The centre has no direction; picking the x axis avoids 0 / 0 and, for a positive radius,
        // gives a negative distance.
        if (m == 0.0f)
        {
            qx = 1.0f;
            qy = 0.0f;
            qz = 0.0f;
        }
        else
        {
            qx /= m;
            qy /= m;
            qz /= m;
        }
        const float bx = qx * mSize.x;
        const float by = qy * mSize.y;
        const float bz = qz * mSize.z;
        border = std::sqrt(bx * bx + by * by + bz * bz);
    }

    const float distance = (length - border) / mRadius;
    ioInfo.mDistance = distance;
    ioInfo.mRandom = u;
    if (distance <= 0.0f && inCoord.z >= 0 && inCoord.z < mHeight)
        ioInfo.mState = 1.0f;
    // The chance of joining fades with distance: with mRandom 0.6 and a fade from 0 to 1, distance
    // 0.5 gives 0.3, and cells whose draw is below 0.3 join.
    const float edge = QVRemapClamped(distance, mRandomFadeLow, mRandomFadeHigh, mRandom, 0.0f);
    if (edge > u)
        ioInfo.mState = 1.0f;
    else if (ioInfo.mState <= 0.0f)
        return false;
    mCellInfos[inCoord] = ioInfo;
    return true;
}

// Strength wears off by mGrowthDecay at each step. From a start of 1 with decay 0.45, passing on
// the bare strength gives 0.55, 0.1 and then -0.35, which ends the growth. The side values stored
// here include a random extra, so they can carry it further. A cell without strength is still kept
// when EvaluateCell found it inside.
bool QVRoomShape::GrowCell(const QVGridCoord3D& inCoord, float inStrength, QVRoomCellInfo& ioInfo)
{
    if (inStrength != -FLT_MAX && mCellInfos.count(inCoord) != 0)
        return false;
    if (mRefused)
        return false;
    // The result doesn't matter here: false can mean a known cell grown again or one outside the
    // border, and growth can take both.
    EvaluateCell(inCoord, ioInfo);

    QVRandom growthRandom(mSeed + QV_GROWTH_RANDOM_SEED_OFFSET, static_cast<int32_t>(HashCoord(inCoord)));
    const float extraNorth = growthRandom.NextFloat() * mGrowthNorth;
    const float extraEast = growthRandom.NextFloat() * mGrowthEast;
    const float extraSouth = growthRandom.NextFloat() * mGrowthSouth;
    const float extraWest = growthRandom.NextFloat() * mGrowthWest;

    const float base = inStrength == -FLT_MAX ? mGrowthBegin : inStrength - mGrowthDecay;
    const float strength = QVRemapClamped(ioInfo.mDistance, mGrowthFadeLow, mGrowthFadeHigh, 1.0f, 0.0f) * base;
    if (strength > 0.0f)
    {
        ioInfo.mState = 1.0f;
        ioInfo.mGrowthNorth = strength + extraNorth;
        ioInfo.mGrowthEast = strength + extraEast;
        ioInfo.mGrowthSouth = strength + extraSouth;
        ioInfo.mGrowthWest = strength + extraWest;
    }
    else if (ioInfo.mState <= 0.0f)
    {
        return false;
    }

    if (mGrowthUniform)
    {
        // The record is copied up to the top storey without evaluating the upper cells.
        for (int32_t z = inCoord.z; z < mHeight; ++z)
            mCellInfos[QVGridCoord3D(inCoord.x, inCoord.y, z)] = ioInfo;
    }
    else
    {
        mCellInfos[inCoord] = ioInfo;
    }
    return true;
}

// Folds the cell onto the part that the symmetry repeats and looks up the record there. With X
// symmetry (-3, 2) reads (3, 2), so records at negative x have no effect.
bool QVRoomShape::IsInShape(const QVGridCoord3D& inCoord) const
{
    QVGridCoord3D folded = inCoord;
    if (mSymmetry == QV_ROOM_SYMMETRY_X || mSymmetry == QV_ROOM_SYMMETRY_XY)
        folded.x = std::abs(folded.x);
    if (mSymmetry == QV_ROOM_SYMMETRY_Y || mSymmetry == QV_ROOM_SYMMETRY_XY)
        folded.y = std::abs(folded.y);
    if (mSymmetry == QV_ROOM_SYMMETRY_RADIAL)
    {
        const float vx = static_cast<float>(inCoord.x);
        const float vy = static_cast<float>(inCoord.y);
        const float vz = static_cast<float>(inCoord.z);
        // The polar angle of (x, y), in (-pi/2, 3pi/2].
        const float angle = std::atan2(-vx, vy) + 1.5707964f;
        // Cells past the first wedge are turned back into it: with a wedge of pi/2, (-3, 0) has
        // angle pi and remainder 0, and so reads (3, 0). Smaller angles, negative ones included,
        // keep their own cell.
        if (mRadialAngle < angle)
        {
            const float wedge = std::fmod(angle, mRadialAngle);
            const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
            folded.x = static_cast<int32_t>(length * std::cos(wedge));
            folded.y = static_cast<int32_t>(length * std::sin(wedge));
        }
    }
    const auto found = mCellInfos.find(folded);
    return found != mCellInfos.end() && found->second.mState > 0.0f;
}

// Pruned cells stay in the map as false, so finding an entry isn't enough.
bool QVRoomShape::IsInRoom(const QVGridCoord3D& inCoord) const
{
    const auto found = mInRoom.find(inCoord);
    return found != mInRoom.end() && found->second;
}

// Keeps the cells that connect to the origin by side or upward steps; if the origin isn't in the
// shape, the room stays empty. Cells already listed through AddCell skip the flood and the pruning
// and just get their bounds.
void QVRoomShape::Finalize(QVGenAgent& ioAgent)
{
    if (mCells.IsEmpty())
    {
        QVGridCoordQueue queue;
        queue.Reserve(QV_FLOOD_QUEUE_CAPACITY);
        queue.Push(QVGridCoord3D(0, 0, 0));
        QVGridCoord3D coord;
        while (queue.Pop(coord))
        {
            // The room mark doubles as the visited mark, so a cell reached from several sides is
            // listed once.
            if (IsInRoom(coord) || !IsInShape(coord))
                continue;
            mCells.Add(coord);
            mInRoom[coord] = true;
            queue.Push(coord.GetNeighbour(QVCompassDir::North));
            queue.Push(coord.GetNeighbour(QVCompassDir::West));
            queue.Push(coord.GetNeighbour(QVCompassDir::East));
            queue.Push(coord.GetNeighbour(QVCompassDir::South));
            queue.Push(coord + QV_UP);
        }
        PruneSpurs();
    }
    mBounds.SetEmpty();
    for (const QVGridCoord3D& cell : mCells)
        mBounds.AddPoint(cell.ToVector());
    ioAgent.SetBounds(mBounds);
}

// Removes cells with exactly one side neighbour and works inwards: a corridor one cell wide and
// three long is eaten from its tip back to the room. Cells without side neighbours stay, so of a
// room of two adjacent cells one remains. Neighbours above and below aren't counted.
void QVRoomShape::PruneSpurs()
{
    static constexpr int32_t QV_SIDES[4] = {QVCompassDir::North, QVCompassDir::East, QVCompassDir::South,
                                            QVCompassDir::West};
    std::set<QVGridCoord3D> visited;
    QVGridCoordQueue queue;
    queue.Push(QVGridCoord3D(0, 0, 0));
    QVGridCoord3D coord;
    while (queue.Pop(coord))
    {
        if (!IsInRoom(coord) || !visited.insert(coord).second)
            continue;
        int32_t count = 0;
        QVGridCoord3D only;
        for (const int32_t side : QV_SIDES)
        {
            const QVGridCoord3D neighbour = coord.GetNeighbour(side);
            if (IsInRoom(neighbour))
            {
                ++count;
                only = neighbour;
            }
        }
        if (count == 1)
        {
            // A spur: this cell goes and its one neighbour is examined again.
            mInRoom[coord] = false;
            for (int32_t i = 0; i < mCells.GetCount(); ++i)
            {
                if (mCells[i] == coord)
                {
                    mCells.RemoveAt(i);
                    break;
                }
            }
            queue.Push(only);
            // It has just lost a neighbour and may be a spur now; its earlier visit would
            // otherwise block the new look.
            visited.erase(only);
        }
        else
        {
            queue.Push(coord.GetNeighbour(QVCompassDir::West));
            queue.Push(coord.GetNeighbour(QVCompassDir::East));
            queue.Push(coord.GetNeighbour(QVCompassDir::South));
            queue.Push(coord.GetNeighbour(QVCompassDir::North));
            queue.Push(coord + QV_UP);
            queue.Push(coord + QV_DOWN);
        }
    }
}

void QVRoomShape::BuildOutline()
{
    static constexpr int32_t QV_SIDES[4] = {QVCompassDir::North, QVCompassDir::East, QVCompassDir::South,
                                            QVCompassDir::West};
    mOutline.Clear();
    // Unlike the room cells, the records are neither folded by symmetry nor pruned, so the outline
    // can differ from the room's edge.
    for (const auto& [coord, info] : mCellInfos)
    {
        if (mGrowthUniform && coord.z != 0)
            continue;
        for (const int32_t side : QV_SIDES)
        {
            if (mCellInfos.count(coord.GetNeighbour(side)) == 0)
            {
                mOutline.Add(coord);
                break;
            }
        }
    }
}

QVGridCoord3D QVRoomShape::GetNearestOutlineCell(const QVGenAgent& inAgent, const QVGridCoord3D& inCoord) const
{
    // An agent or a target without a cell ("no coordinate", INT_MIN) has no nearest cell: no
    // arithmetic is done on it.
    if (inCoord.IsNone() || inAgent.GetGridCoord().IsNone())
        return inAgent.GetGridCoord();
    const QVGridCoord3D local = inCoord - QVGridCoord3D(inAgent.GetPosition());
    const QVGridCoord3D* nearest = nullptr;
    float nearestDistance = FLT_MAX;
    for (const QVGridCoord3D& cell : mOutline)
    {
        const QVVector d = (cell - local).ToVector();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The strict comparison keeps the first of equally near cells, and the ordered map behind
        // the outline makes that choice repeatable.
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = &cell;
        }
    }
    return nearest ? *nearest + inAgent.GetGridCoord() : inAgent.GetGridCoord();
}

// Moves candidate cells into this room's frame: with this room at (8, 0, 0) and the candidate at
// (10, 0, 0), candidate cell (0, 0, 0) is looked up as (2, 0, 0). The bounds test comes first to
// spare the cell walk for rooms far apart.
bool QVRoomShape::Overlaps(const QVGenAgent& inOtherAgent, const QVRoomShape& inCandidate,
                           const QVGridCoord3D& inCoord) const
{
    const QVVector offset = inCoord.ToVector() - inOtherAgent.GetPosition();
    if (!mBounds.Intersects(inCandidate.mBounds, offset))
        return false;
    const QVGridCoord3D local = inCoord - QVGridCoord3D(inOtherAgent.GetPosition());
    for (const QVGridCoord3D& cell : inCandidate.mCells)
    {
        if (IsInRoom(cell + local))
            return true;
    }
    return false;
}

int32_t QVRoomShape::CountNeighbourCells(const QVGenAgent& inAgent, const QVGridCoord3D& inCoord) const
{
    const QVGridCoord3D local = inCoord - QVGridCoord3D(inAgent.GetPosition());
    // Nothing of the room lies near a cell beyond its bounds (in cells) by more than one.
    if (mInRoom.empty() || mBounds.IsEmpty())
        return 0;
    const QVVector low = mBounds.GetMin();
    const QVVector high = mBounds.GetMax();
    // x and y get a margin of one cell for the ring around; z has none, since one storey is
    // counted.
    if (static_cast<float>(local.x + 1) < low.x || static_cast<float>(local.x - 1) > high.x ||
        static_cast<float>(local.y + 1) < low.y || static_cast<float>(local.y - 1) > high.y ||
        static_cast<float>(local.z) < low.z || static_cast<float>(local.z) > high.z)
        return 0;
    int32_t count = 0;
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            count += IsInRoom(QVGridCoord3D(local.x + i, local.y + j, local.z)) ? 1 : 0;
    return count;
}

int32_t QVRoomShape::CountOverlapCells(const QVGenAgent& inAgent, const QVRoomShape& inOther,
                                       const QVGridCoord3D& inCoord) const
{
    // A shape without room cells (a hallway's) shares none: the walk over the other's cells
    // would only find that out slowly.
    if (mInRoom.empty())
        return 0;
    const QVGridCoord3D local = inCoord - QVGridCoord3D(inAgent.GetPosition());
    int32_t count = 0;
    for (const QVGridCoord3D& cell : inOther.mCells)
        count += IsInRoom(cell + local) ? 1 : 0;
    return count;
}

// The drawn parameters stay. The records have to go because GrowCell turns down known cells unless
// growth starts there.
void QVRoomShape::ClearCells()
{
    mCells.Clear();
    mOutline.Clear();
    mInRoom.clear();
    mCellInfos.clear();
    mBounds.SetEmpty();
}

// Repeated cells are listed again, as nothing checks for them. Without the mark a cell stays out
// of IsInRoom and, until Finalize runs, out of the bounds.
void QVRoomShape::AddCell(const QVGridCoord3D& inCoord, bool inMarkInRoom)
{
    mCells.Add(inCoord);
    if (inMarkInRoom)
    {
        mInRoom[inCoord] = true;
        mBounds.AddPoint(inCoord.ToVector());
    }
}

// mInRoom has to go together with mCells: a leftover mark on the origin would stop the next flood
// in Finalize at its first cell.
void QVRoomShape::ClearCellList()
{
    mCells.Clear();
    mOutline.Clear();
    mInRoom.clear();
    mBounds.SetEmpty();
}
