/*
 * Chooses wall decoration tiles for a room by narrowing down which entries of a pattern's tile
 * list fit together. Generate gathers connected wall faces of each side into runs, SolveRun fills
 * the grid of one run, and WriteToRoom copies the chosen entries into the room, so they have to be
 * called in that order. A preview takes the same middle step between AddPreviewRun and
 * GetPreviewTiles. While solving, a grid cell holds a bit mask in which bit i means that entry i
 * is still possible, and the rules are tested against these masks.
 */
#include "interiors/generator/QVWallDecorationGen.h"

#include "content/manager/QVContentManager.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVRandom.h"

#include <bit>
#include <climits>
#include <set>

namespace
{
// The rule masks address the 3 x 3 neighbourhood top row first, v growing upwards.
constexpr int32_t kMaskOffsets[QVWallPatternNeighbourhood::QV_MASK_COUNT][2] = {
    {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
// Index of the {0, 0} row in kMaskOffsets, so the two have to change together.
constexpr int32_t kCentreMask = 4;
// The neighbours pushed after a change: south, west, east, north, then the diagonals.
constexpr int32_t kPushOffsets[8][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
// Bit 31 alone marks a cell for which no rule could be drawn. It is stored with a count of 1,
// which keeps the cell out of the search for the next cell to collapse.
constexpr uint32_t kUndecidedMask = 1u << 31;

// The entry has to lie in 0 to 31 because it shifts a 32-bit value; entry 3 gives the mask 8.
QVWallPatternCell Decided(int32_t inEntry)
{
    return QVWallPatternCell{inEntry, 1u << inEntry, 1};
}

// A zero mask yields entry 0, since countr_zero would return 32 and Decided could not shift by
// that. The mask 12 (binary 1100) yields 2.
int32_t LowestEntry(uint32_t inMask)
{
    return inMask == 0 ? 0 : std::countr_zero(inMask);
}
} // namespace

// A null manager is accepted; CollectRuns then adds no runs.
QVWallDecorationGen::QVWallDecorationGen(const QVContentManager* inContent) : mpContent(inContent) {}

bool QVWallDecorationGen::HasWall(const QVInteriorGen& inGenerator, const QVGridCoord3D& inCell, int32_t inSide)
{
    const QVGridCoord3D neighbour = inCell.GetNeighbour(inSide);
    // This test comes first so that the owner is looked up only for an open neighbour. Open cells
    // of different owners still have a wall between them.
    if (!inGenerator.IsOpen(neighbour))
        return true;
    const int32_t owner = inGenerator.IsInGrid(inCell) ? inGenerator.GetCell(inCell).mOwner : 0;
    return inGenerator.GetCell(neighbour).mOwner != owner;
}

// Runs are appended without clearing mRuns, and WriteToRoom writes all of them into one room, so
// runs of two rooms in the same object would mix.
void QVWallDecorationGen::Generate(const QVInteriorGen& inGenerator, const QVRoomGenResult& inRoom)
{
    const QVGridCoord3D up(0, 0, 1);
    const QVGridCoord3D down(0, 0, -1);
    const QVGridCoord3D east(1, 0, 0);
    const QVGridCoord3D west(-1, 0, 0);
    const QVGridCoord3D north(0, 1, 0);
    const QVGridCoord3D south(0, -1, 0);
    CollectRuns(inGenerator, inRoom, QVCompassDir::North, up, down, east, west);
    CollectRuns(inGenerator, inRoom, QVCompassDir::South, up, down, east, west);
    CollectRuns(inGenerator, inRoom, QVCompassDir::West, up, down, north, south);
    CollectRuns(inGenerator, inRoom, QVCompassDir::East, up, down, north, south);
}

// Flood fills from each room cell that has a wall on inSide and is not yet part of a run. The four
// steps stay in the plane of the wall, so a gap in the wall splits it into separate runs.
void QVWallDecorationGen::CollectRuns(const QVInteriorGen& inGenerator, const QVRoomGenResult& inRoom, int32_t inSide,
                                      const QVGridCoord3D& inUp, const QVGridCoord3D& inDown,
                                      const QVGridCoord3D& inForward, const QVGridCoord3D& inBack)
{
    if (!mpContent || inRoom.mWallPattern.IsEmpty())
        return;
    const QVSmartReference<QVDataWallPattern> pattern = mpContent->GetWallPattern(inRoom.mWallPattern);
    if (!pattern)
        return;
    const bool alongX = inSide == QVCompassDir::North || inSide == QVCompassDir::South;
    std::set<QVGridCoord3D> visited;
    std::vector<QVGridCoord3D> stack;
    for (const QVGridCoord3D& start : inRoom.mCells)
    {
        if (visited.count(start) != 0 || !HasWall(inGenerator, start, inSide))
            continue;
        QVWallDecorationRun& run = mRuns.emplace_back();
        run.mSide = inSide;
        run.mpPattern = pattern;
        // The bounds start reversed so that the first tile sets all four.
        run.mMinU = INT_MAX;
        run.mMinV = INT_MAX;
        run.mMaxU = INT_MIN;
        run.mMaxV = INT_MIN;
        const int32_t resolution = pattern->GetDecorationResolution();
        stack.assign(1, start);
        while (!stack.empty())
        {
            const QVGridCoord3D cell = stack.back();
            stack.pop_back();
            // A cell can be pushed by several neighbours before it is handled, so the visited test
            // has to happen when it is popped.
            if (!inGenerator.IsOpen(cell) || visited.count(cell) != 0 || !HasWall(inGenerator, cell, inSide))
                continue;
            visited.insert(cell);
            for (int32_t k = 0; k < resolution; ++k)
            {
                for (int32_t h = 0; h < resolution; ++h)
                {
                    // Each wall face is split into resolution x resolution tiles, and the axis
                    // across the wall gets no offset. With resolution 2, the north face of cell
                    // (3, 5, 1) has keys x 6 to 7, y 10, z 2 to 3, and the same tiles lie at u 6
                    // to 7, v 2 to 3.
                    const QVGridCoord3D key = alongX ? QVGridCoord3D(cell.x * resolution + k, cell.y * resolution,
                                                                     cell.z * resolution + h)
                                                     : QVGridCoord3D(cell.x * resolution, cell.y * resolution + k,
                                                                     cell.z * resolution + h);
                    const int32_t u = (alongX ? cell.x : cell.y) * resolution + k;
                    const int32_t v = cell.z * resolution + h;
                    run.mTiles[key] = std::make_pair(u, v);
                    run.mMinU = std::min(run.mMinU, u);
                    run.mMinV = std::min(run.mMinV, v);
                    run.mMaxU = std::max(run.mMaxU, u);
                    run.mMaxV = std::max(run.mMaxV, v);
                }
            }
            stack.push_back(cell + inUp);
            stack.push_back(cell + inDown);
            stack.push_back(cell + inForward);
            stack.push_back(cell + inBack);
        }
    }
}

// Coordinates beyond the grid read as a default cell, so rules can be tested at the border without
// special cases.
QVWallPatternCell QVWallDecorationGen::CellAt(const QVWallDecorationRun& inRun, int32_t inU, int32_t inV)
{
    if (inU < 0 || inV < 0 || inU >= inRun.mGridWidth || inV >= inRun.mGridHeight)
        return QVWallPatternCell();
    return inRun.mGrid[static_cast<size_t>(inU) + static_cast<size_t>(inV) * inRun.mGridWidth];
}

// A rule fits when each of its nine masks shares at least one bit with what is still possible at
// that place. A rule mask of 6 fits a cell mask of 4, but not one of 1.
bool QVWallDecorationGen::RuleFits(const QVWallPatternNeighbourhood& inRule, const QVWallDecorationRun& inRun,
                                   int32_t inU, int32_t inV)
{
    for (int32_t m = 0; m < QVWallPatternNeighbourhood::QV_MASK_COUNT; ++m)
    {
        const uint32_t mask = CellAt(inRun, inU + kMaskOffsets[m][0], inV + kMaskOffsets[m][1]).mPossible;
        if ((static_cast<uint32_t>(inRule.mMasks[m]) & mask) == 0)
            return false;
    }
    return true;
}

// Alternates between narrowing cells until nothing changes and collapsing one open cell, then
// repairs what is left. The random numbers are used up in cell order, so changing the loops
// changes the result for a given random state.
void QVWallDecorationGen::SolveRun(QVWallDecorationRun& ioRun, QVRandom& ioRandom)
{
    // A run without tiles (no decoration resolution) has nothing to solve.
    if (!ioRun.mpPattern || ioRun.mTiles.empty())
    {
        ioRun.mGrid.clear();
        ioRun.mGridWidth = 0;
        ioRun.mGridHeight = 0;
        return;
    }
    const int32_t entries = std::min<int32_t>(static_cast<int32_t>(ioRun.mpPattern->GetTileList().GetCount()), 32);
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. Five entries give the
    // mask 31.
    const uint32_t all = entries >= 32 ? 0xFFFFFFFFu : (1u << entries) - 1u;
    // The grid starts at 0 and not at the run's minimum, so u and v index it directly and must not
    // be negative. A run at u 6 to 7 gets width 8, and places without a tile keep the default
    // cell.
    ioRun.mGridWidth = ioRun.mMaxU + 1;
    ioRun.mGridHeight = ioRun.mMaxV + 1;
    ioRun.mGrid.assign(static_cast<size_t>(ioRun.mGridWidth) * ioRun.mGridHeight, QVWallPatternCell());
    for (const auto& [key, place] : ioRun.mTiles)
        ioRun.mGrid[place.first + static_cast<size_t>(place.second) * ioRun.mGridWidth] =
            QVWallPatternCell{-1, all, entries};

    const auto at = [&ioRun](int32_t inU, int32_t inV) -> QVWallPatternCell&
    { return ioRun.mGrid[static_cast<size_t>(inU) + static_cast<size_t>(inV) * ioRun.mGridWidth]; };
    const auto inside = [&ioRun](int32_t inU, int32_t inV)
    { return inU >= 0 && inV >= 0 && inU < ioRun.mGridWidth && inV < ioRun.mGridHeight; };

    std::vector<std::pair<int32_t, int32_t>> stack;
    const auto pushNeighbours = [&stack](int32_t inU, int32_t inV)
    {
        for (const auto& offset : kPushOffsets)
            stack.emplace_back(inU + offset[0], inV + offset[1]);
    };
    for (int32_t u = 0; u < ioRun.mGridWidth; ++u)
    {
        for (int32_t v = 0; v < ioRun.mGridHeight; ++v)
            stack.emplace_back(u, v);
    }
    while (true)
    {
        while (!stack.empty())
        {
            const auto [u, v] = stack.back();
            stack.pop_back();
            if (!inside(u, v) || at(u, v).mChosen != -1)
                continue;
            const QVWallPatternCell constrained = ConstrainCell(u, v, ioRun);
            // Compared before the cell is overwritten. Only a changed mask can alter which rules
            // fit around it, so unchanged cells push nothing and the stack runs empty.
            const bool changed = constrained.mPossible != at(u, v).mPossible;
            at(u, v) = constrained;
            if (changed)
                pushNeighbours(u, v);
        }
        int32_t bestU = -1;
        int32_t bestV = -1;
        int32_t bestCount = INT_MAX;
        for (int32_t u = 0; u < ioRun.mGridWidth; ++u)
        {
            for (int32_t v = 0; v < ioRun.mGridHeight; ++v)
            {
                const int32_t count = at(u, v).mCount;
                // Cells with the fewest choices go first. The strict comparison lets the first one
                // in u, then v order win a tie.
                if (count > 1 && count < bestCount)
                {
                    bestCount = count;
                    bestU = u;
                    bestV = v;
                }
            }
        }
        if (bestU < 0)
            break;
        // Collapsing leaves a count of 1, so each round removes a cell from the search and the
        // outer loop ends.
        at(bestU, bestV) = CollapseCell(bestU, bestV, ioRun, ioRandom);
        pushNeighbours(bestU, bestV);
    }
    // Cells resolved earlier in this pass already count as neighbours for the later ones.
    for (int32_t u = 0; u < ioRun.mGridWidth; ++u)
    {
        for (int32_t v = 0; v < ioRun.mGridHeight; ++v)
            at(u, v) = ResolveCell(u, v, ioRun, ioRandom);
    }
}

// Joins the centre masks of all fitting rules and keeps the bits the cell still had, so a mask
// only shrinks unless it becomes empty.
QVWallPatternCell QVWallDecorationGen::ConstrainCell(int32_t inU, int32_t inV, const QVWallDecorationRun& inRun) const
{
    uint32_t centres = 0;
    for (const QVWallPatternNeighbourhood& rule : inRun.mpPattern->GetNeighbourhoods())
    {
        if (RuleFits(rule, inRun, inU, inV))
            centres |= static_cast<uint32_t>(rule.mMasks[kCentreMask]);
    }
    const uint32_t mask = centres & CellAt(inRun, inU, inV).mPossible;
    // On a contradiction, INT_MIN stops further narrowing, the count of 0 prevents a collapse, and
    // the full mask keeps the cell from blocking its neighbours. ResolveCell later picks an entry,
    // as the choice is negative.
    if (mask == 0)
        return QVWallPatternCell{INT_MIN, 0xFFFFFFFFu, 0};
    const int32_t count = std::popcount(mask);
    if (count == 1)
        return QVWallPatternCell{LowestEntry(mask), mask, 1};
    return QVWallPatternCell{-1, mask, count};
}

// Draws a rule index from mCandidates, weighted by mCount. With weights 1 and 3 and a random value
// of 0.5 the threshold is 2; the running sum goes 1, 4, so the second is taken.
int32_t QVWallDecorationGen::DrawCandidate(const QVWallDecorationRun& inRun, QVRandom& ioRandom) const
{
    const auto& rules = inRun.mpPattern->GetNeighbourhoods();
    float sum = 0.0f;
    for (int32_t index : mCandidates)
        sum += rules[index].mCount;
    const float threshold = sum * ioRandom.NextFloat();
    float running = 0.0f;
    for (int32_t index : mCandidates)
    {
        running += rules[index].mCount;
        if (running >= threshold)
            return index;
    }
    // The last candidate covers a running sum that stays below the threshold; -1 is returned only
    // for an empty list.
    return mCandidates.empty() ? -1 : mCandidates.back();
}

// Uses mCandidates as scratch space shared with ResolveCell, so one object cannot solve two runs
// at the same time.
QVWallPatternCell QVWallDecorationGen::CollapseCell(int32_t inU, int32_t inV, const QVWallDecorationRun& inRun,
                                                    QVRandom& ioRandom)
{
    const auto& rules = inRun.mpPattern->GetNeighbourhoods();
    mCandidates.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(rules.GetCount()); ++i)
    {
        if (RuleFits(rules[i], inRun, inU, inV))
            mCandidates.push_back(i);
    }
    const int32_t chosen = DrawCandidate(inRun, ioRandom);
    if (chosen < 0)
        return QVWallPatternCell{-1, kUndecidedMask, 1};
    return Decided(LowestEntry(static_cast<uint32_t>(rules[chosen].mMasks[kCentreMask])));
}

QVWallPatternCell QVWallDecorationGen::ResolveCell(int32_t inU, int32_t inV, const QVWallDecorationRun& inRun,
                                                   QVRandom& ioRandom)
{
    if (inU < 0 || inV < 0 || inU >= inRun.mGridWidth || inV >= inRun.mGridHeight)
        return CellAt(inRun, inU, inV);
    const QVWallPatternCell cell = CellAt(inRun, inU, inV);
    if (cell.mChosen >= 0)
        return cell;
    // The rules that agree with the most neighbours remain (all of them when none agrees).
    const auto& rules = inRun.mpPattern->GetNeighbourhoods();
    mScores.assign(rules.GetCount(), 0);
    int32_t best = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(rules.GetCount()); ++i)
    {
        for (int32_t m = 0; m < QVWallPatternNeighbourhood::QV_MASK_COUNT; ++m)
        {
            // The centre is left out because an unresolved cell's own mask says nothing useful
            // here; scores therefore range from 0 to 8.
            if (m == kCentreMask)
                continue;
            const uint32_t mask = CellAt(inRun, inU + kMaskOffsets[m][0], inV + kMaskOffsets[m][1]).mPossible;
            mScores[i] += (static_cast<uint32_t>(rules[i].mMasks[m]) & mask) != 0 ? 1 : 0;
        }
        best = std::max(best, mScores[i]);
    }
    mCandidates.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(rules.GetCount()); ++i)
    {
        if (mScores[i] == best)
            mCandidates.push_back(i);
    }
    const int32_t chosen = DrawCandidate(inRun, ioRandom);
    if (chosen < 0)
        return QVWallPatternCell{-1, kUndecidedMask, 1};
    return Decided(LowestEntry(static_cast<uint32_t>(rules[chosen].mMasks[kCentreMask])));
}

void QVWallDecorationGen::WriteToRoom(QVRoomGenResult& ioRoom) const
{
    for (const QVWallDecorationRun& run : mRuns)
    {
        if (!run.mpPattern)
            continue;
        const auto& entries = run.mpPattern->GetTileList();
        QVRoomGenResult::WallDecorationMap& side = ioRoom.GetWallDecorations(run.mSide);
        for (const auto& [key, place] : run.mTiles)
        {
            const int32_t entry = CellAt(run, place.first, place.second).mChosen;
            // Entry 0 stands for no decoration, and negative values are cells without a choice.
            // Neither adds a key to the side's map.
            if (entry <= 0 || entry >= static_cast<int32_t>(entries.GetCount()))
                continue;
            const QVWallPatternTile& tile = entries[entry];
            side[key] = QVWallDecorationEntry{tile.mTileset, tile.mDecoration, tile.mRotation};
        }
    }
}

// Builds a flat north wall at y 0 directly from the given pattern, without a content manager or a
// room.
void QVWallDecorationGen::AddPreviewRun(int32_t inWidth, int32_t inHeight, QVDataWallPattern* inPattern)
{
    QVWallDecorationRun& run = mRuns.emplace_back();
    run.mSide = QVCompassDir::North;
    run.mpPattern = QVSmartReference<QVDataWallPattern>(inPattern);
    run.mMinU = 0;
    run.mMinV = 0;
    run.mMaxU = inWidth;
    run.mMaxV = inHeight;
    for (int32_t i = 0; i < inWidth; ++i)
    {
        for (int32_t j = 0; j < inHeight; ++j)
            run.mTiles[QVGridCoord3D(i, 0, j)] = std::make_pair(i, j);
    }
}

// Reads only the first run, indexed as outTiles[u][v]. The output stays empty when there is no run
// or it has no pattern.
void QVWallDecorationGen::GetPreviewTiles(std::vector<std::vector<QVWallPatternTile>>& outTiles) const
{
    outTiles.clear();
    if (mRuns.empty() || !mRuns.front().mpPattern)
        return;
    const QVWallDecorationRun& run = mRuns.front();
    const auto& entries = run.mpPattern->GetTileList();
    outTiles.assign(run.mGridWidth, std::vector<QVWallPatternTile>(run.mGridHeight, QVWallPatternTile()));
    for (int32_t u = 0; u < run.mGridWidth; ++u)
    {
        for (int32_t v = 0; v < run.mGridHeight; ++v)
        {
            const int32_t entry = CellAt(run, u, v).mChosen;
            // Places that fail this test keep the default tile.
            if (entry >= 1 && entry < static_cast<int32_t>(entries.GetCount()))
                outTiles[u][v] = entries[entry];
        }
    }
}
