// The interior generator's room and hallway results: one result per room node and one per
// connected stretch of corridor cells, with their cells, extent, edge runs and boundaries.

#include "interiors/generator/QVInteriorGen.h"

#include "runtime/math/QVCompassDir.h"

#include <algorithm>

namespace
{
// The hallways' seeds come from the interior seed with this offset, in scan order.
constexpr int32_t QV_HALLWAY_SEED_OFFSET = 982383;
// Names both the marker and the counter of results without cells.
const char* const QV_ROOM_SIZE_0 = "Room Size 0";
} // namespace

// A hallway answers to its own id and to the ids of the corridors in it, so different ids can give
// the same result.
QVRoomGenResult* QVInteriorGen::FindResult(int32_t inID) const
{
    const auto found = mResultsById.find(inID);
    return found == mResultsById.end() ? nullptr : found->second.Get();
}

float QVInteriorGen::GetStatistic(const std::string& inName) const
{
    const auto found = mStatistics.find(inName);
    return found == mStatistics.end() ? 0.0f : found->second;
}

// Has no bounds check of its own; BuildRoomGeometry tests the height before it asks.
int32_t QVInteriorGen::OwnerAt(int32_t inX, int32_t inY, int32_t inZ) const
{
    return mCells[Index(QVGridCoord3D(inX, inY, inZ))].mOwner;
}

// Needs the room owners and corridor ids of the cells in place, with owner 0 on corridor cells
// that no room holds. Results come out as the rooms in node order, then the hallways in scan
// order, and hallway cells get the hallway's id as owner.
void QVInteriorGen::BuildRoomResults()
{
    mResultsById.clear();
    mResults.clear();
    mMarkers.clear();
    // Cleared along with the markers, so a second run does not add to the first one's count.
    mStatistics.erase(QV_ROOM_SIZE_0);
    for (const QVInteriorGenRoom& node : mNodes)
    {
        QVSmartReference<QVRoomGenResult> result(new QVRoomGenResult());
        result->mID = node.GetID();
        if (node.mpAgent)
        {
            result->mSeed = static_cast<int32_t>(node.mpAgent->GetSeed());
            result->mColor = node.mpAgent->GetColor();
        }
        if (node.mpInfo)
        {
            result->mTileset = node.mpInfo->mTileset;
            result->mDoorType = node.mpInfo->mDoorTypeName;
            result->mFog = node.mpInfo->mFog;
        }
        result->mAngledCorners = node.mpShape ? node.mpShape->HasAngledCorners() : true;
        const auto pattern = mWallPatternById.find(result->mID);
        result->mWallPattern = pattern != mWallPatternById.end() ? pattern->second : mDefaultWallPattern;
        mResults.push_back(result);
        mResultsById[result->mID] = result;
    }

    QVRandom random(mSeed, QV_HALLWAY_SEED_OFFSET);
    std::vector<QVGridCoord3D> stack;
    for (int32_t z = 0; z < mHeight; ++z)
    {
        for (int32_t y = 0; y < mDepth; ++y)
        {
            for (int32_t x = 0; x < mWidth; ++x)
            {
                const QVGridCoord3D coord(x, y, z);
                const QVInteriorGenCell& start = GetCell(coord);
                if (start.mOwner == 0 && start.mCorridor != 0)
                {
                    // A hallway cell not yet claimed: its connected corridor cells become one hallway.
                    const int32_t corridor = start.mCorridor;
                    const QVInteriorGenConnection* path = FindPath(corridor);
                    QVSmartReference<QVRoomGenResult> hallway(new QVRoomGenResult());
                    hallway->mID = static_cast<int32_t>(QVID().GetValue());
                    // One draw per hallway from a shared stream, so the seeds depend on the order
                    // in which the scan meets the hallways.
                    hallway->mSeed = random.NextInt(0, QVRandom::QV_DRAW_MAX);
                    hallway->mColor = QVVector(1.0f, 0.0f, 1.0f);
                    if (path && path->mpInfo)
                    {
                        hallway->mTileset = path->mpInfo->mTileset;
                        hallway->mDoorType = path->mpInfo->mDoorTypeName;
                        hallway->mFog = path->mpInfo->mFog;
                    }
                    hallway->mAngledCorners = path && path->mpShape ? path->mpShape->HasAngledCorners() : true;
                    hallway->mWallPattern = mDefaultWallPattern;
                    hallway->mHallway = true;
                    hallway->mNames.push_back(corridor);
                    mResults.push_back(hallway);
                    mResultsById[hallway->mID] = hallway;
                    // If one corridor falls into separate stretches, each becomes a hallway and
                    // the corridor's id leads to the one entered last.
                    mResultsById[corridor] = hallway;

                    // An explicit stack floods the stretch. A cell can be pushed by several
                    // neighbours; once it has an owner, later pops drop it, which is also what
                    // ends the loop.
                    stack.assign(1, coord);
                    while (!stack.empty())
                    {
                        const QVGridCoord3D next = stack.back();
                        stack.pop_back();
                        if (!IsOpen(next))
                            continue;
                        QVInteriorGenCell& cell = GetCell(next);
                        if (cell.mOwner != 0 || cell.mCorridor == 0)
                            continue;
                        cell.mOwner = hallway->mID;
                        for (int32_t d = QVCompassDir::North; d <= QVCompassDir::West; ++d)
                            stack.push_back(next.GetNeighbour(d));
                        // A corridor of another id that touches this one joins the same hallway:
                        // start in corridor 7 and reach 9, and mNames is {7, 9}, with both ids
                        // leading here. Tileset, door type and fog stay those of 7.
                        const int32_t other = cell.mCorridor;
                        if (other != corridor &&
                            std::find(hallway->mNames.begin(), hallway->mNames.end(), other) == hallway->mNames.end())
                        {
                            hallway->mNames.push_back(other);
                            mResultsById[other] = hallway;
                        }
                    }
                }
                // Read after the flood, which only sets owners. A cell is added to its result when
                // the scan gets to it, so the cell lists are in scan order.
                const int32_t owner = GetCell(coord).mOwner;
                if (owner != 0)
                {
                    if (QVRoomGenResult* result = FindResult(owner))
                        result->mCells.push_back(coord);
                }
            }
        }
    }

    for (const QVSmartReference<QVRoomGenResult>& result : mResults)
    {
        if (!result->mCells.empty())
            continue;
        // The centroid of a result without cells is never computed: the marker sits at the origin.
        mMarkers.push_back(QVGenMarker{QVEnum(QV_ROOM_SIZE_0), result->mSeed, QVEnum(), QVVector()});
        mStatistics[QV_ROOM_SIZE_0] += 1.0f;
    }
}

// Gets a cell's run towards a side from the neighbour's own run, which must already be set in this
// pass. The grid's border gives 1 and a neighbour of another owner 0: a room at x = 0 to 2 has
// west runs 1, 2, 3, while one at x = 5 to 7 beside another owner has 0, 1, 2.
int16_t QVInteriorGen::EdgeRun(int32_t inOwner, const QVGridCoord3D& inNeighbour, int32_t inDirection) const
{
    if (!IsInGrid(inNeighbour))
        return 1;
    const QVInteriorGenCell& cell = GetCell(inNeighbour);
    return cell.mOwner == inOwner ? static_cast<int16_t>(cell.mEdgeRuns[inDirection] + 1) : 0;
}

// Files the pair under the other owner, with this result's own cell first. Neighbours without an
// owner or with the same one make no boundary.
void QVInteriorGen::AddBoundaryPair(QVRoomGenResult& ioResult, const QVGridCoord3D& inCell, int32_t inDirection)
{
    const QVGridCoord3D neighbour = inCell.GetNeighbour(inDirection);
    if (!IsInGrid(neighbour))
        return;
    const int32_t other = GetCell(neighbour).mOwner;
    if (other != 0 && other != GetCell(inCell).mOwner)
        ioResult.mBoundaries[other].emplace_back(inCell, neighbour);
}

// Call after BuildRoomResults, whose cell lists and owners it reads.
void QVInteriorGen::BuildRoomGeometry()
{
    for (const QVSmartReference<QVRoomGenResult>& result : mResults)
    {
        result->mBoundaries.clear();
        // Also keeps the centroid below from dividing by a count of zero.
        if (result->mCells.empty())
            continue;
        int64_t sum[3] = {0, 0, 0};
        QVGridCoord3D low = result->mCells.front();
        QVGridCoord3D high = low;
        for (const QVGridCoord3D& c : result->mCells)
        {
            sum[0] += c.x;
            sum[1] += c.y;
            sum[2] += c.z;
            low = QVGridCoord3D(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
            high = QVGridCoord3D(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
        }
        const int64_t count = static_cast<int64_t>(result->mCells.size());
        // Integer division drops the fraction: x values 1, 2, 2 give 5 / 3 = 1. The centroid need
        // not be one of the room's cells.
        result->mCentroid = QVGridCoord3D(static_cast<int32_t>(sum[0] / count), static_cast<int32_t>(sum[1] / count),
                                          static_cast<int32_t>(sum[2] / count));
        result->mMinimum = low;
        result->mMaximum = high;
    }
    // Cells without a result are skipped in both passes below and keep these zeros.
    for (QVInteriorGenCell& cell : mCells)
    {
        std::fill(std::begin(cell.mEdgeRuns), std::end(cell.mEdgeRuns), int16_t(0));
        cell.mFloorEdge = 0;
        cell.mCeilingEdge = 0;
    }

    // Forward: the runs that look south and west depend on cells already visited.
    static constexpr int32_t kForward[4] = {QVCompassDir::South, QVCompassDir::West, QVCompassDir::SouthWest,
                                            QVCompassDir::SouthEast};
    for (int32_t z = 0; z < mHeight; ++z)
    {
        for (int32_t y = 0; y < mDepth; ++y)
        {
            for (int32_t x = 0; x < mWidth; ++x)
            {
                const QVGridCoord3D coord(x, y, z);
                QVInteriorGenCell& cell = GetCell(coord);
                QVRoomGenResult* result = cell.mOwner != 0 ? FindResult(cell.mOwner) : nullptr;
                if (!result)
                    continue;
                for (int32_t d : kForward)
                    cell.mEdgeRuns[d] = EdgeRun(cell.mOwner, coord.GetNeighbour(d), d);
                // South and west here, north and east in the backward pass: together they enter a
                // side shared by two results once for each of them, with the cells swapped.
                AddBoundaryPair(*result, coord, QVCompassDir::South);
                AddBoundaryPair(*result, coord, QVCompassDir::West);
                // The height test comes first so that OwnerAt is not asked about a level outside
                // the grid. A room two cells high between other owners has floor 1 and ceiling 0
                // in its lower cell, floor 0 and ceiling 1 in its upper one.
                cell.mFloorEdge = (z == 0 || OwnerAt(x, y, z - 1) != cell.mOwner) ? 1 : 0;
                cell.mCeilingEdge = (z == mHeight - 1 || OwnerAt(x, y, z + 1) != cell.mOwner) ? 1 : 0;
            }
        }
    }
    // Backward: the runs that look north and east.
    static constexpr int32_t kBackward[4] = {QVCompassDir::North, QVCompassDir::East, QVCompassDir::NorthEast,
                                             QVCompassDir::NorthWest};
    // The loops run in reverse so that the neighbours to the north and east already have their
    // runs: a room at x = 0 to 2 with another owner at x = 3 gets east runs 2, 1, 0.
    for (int32_t z = mHeight - 1; z >= 0; --z)
    {
        for (int32_t y = mDepth - 1; y >= 0; --y)
        {
            for (int32_t x = mWidth - 1; x >= 0; --x)
            {
                const QVGridCoord3D coord(x, y, z);
                QVInteriorGenCell& cell = GetCell(coord);
                QVRoomGenResult* result = cell.mOwner != 0 ? FindResult(cell.mOwner) : nullptr;
                if (!result)
                    continue;
                for (int32_t d : kBackward)
                    cell.mEdgeRuns[d] = EdgeRun(cell.mOwner, coord.GetNeighbour(d), d);
                AddBoundaryPair(*result, coord, QVCompassDir::North);
                AddBoundaryPair(*result, coord, QVCompassDir::East);
            }
        }
    }
}
