#pragma once

#include "interiors/generator/QVWallDecorationRun.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <vector>

class QVContentManager;
class QVInteriorGen;
class QVRandom;
class QVRoomGenResult;

// Covers the walls of a room with the tiles of its wall pattern. The walls are collected into
// runs (one per connected stretch of wall faces on one side), and each run's grid is filled by
// a constraint solver: the most constrained tile is chosen, one of the pattern's 3 x 3 rules
// that fits there is drawn by weight, and the choice is propagated to the eight neighbours. One
// random generator serves every run of a room in order, so a room seed gives one result.
//
// The rule candidates are kept in this object (cleared, not freed, between calls), so
// generators on different threads share nothing.
class QVWallDecorationGen
{
public:
    // The content manager gives the wall patterns (null: no pattern, no runs).
    explicit QVWallDecorationGen(const QVContentManager* inContent);
    virtual ~QVWallDecorationGen() = default;

    // The runs of every side of the room: north, south, west, east.
    void Generate(const QVInteriorGen& inGenerator, const QVRoomGenResult& inRoom);
    // The runs of one side: each starts at a room cell with a wall on that side and floods over
    // open cells with a wall on the same side along the steps.
    void CollectRuns(const QVInteriorGen& inGenerator, const QVRoomGenResult& inRoom, int32_t inSide,
                     const QVGridCoord3D& inUp, const QVGridCoord3D& inDown, const QVGridCoord3D& inForward,
                     const QVGridCoord3D& inBack);
    void SolveRun(QVWallDecorationRun& ioRun, QVRandom& ioRandom);
    // The chosen entries (above the empty entry 0) into the room's wall decoration maps.
    void WriteToRoom(QVRoomGenResult& ioRoom) const;

    // A rectangular run of inWidth x inHeight tiles for previewing a pattern, and its solved
    // tiles as (tileset index, decoration index) pairs of the chosen entries (0, 0 when none).
    void AddPreviewRun(int32_t inWidth, int32_t inHeight, QVDataWallPattern* inPattern);
    void GetPreviewTiles(std::vector<std::vector<QVWallPatternTile>>& outTiles) const;

    std::vector<QVWallDecorationRun>& GetRuns() { return mRuns; }
    const std::vector<QVWallDecorationRun>& GetRuns() const { return mRuns; }

    // Whether the cell has a wall on the side: the neighbour there is closed or another room's.
    static bool HasWall(const QVInteriorGen& inGenerator, const QVGridCoord3D& inCell, int32_t inSide);

private:
    QVWallPatternCell ConstrainCell(int32_t inU, int32_t inV, const QVWallDecorationRun& inRun) const;
    QVWallPatternCell CollapseCell(int32_t inU, int32_t inV, const QVWallDecorationRun& inRun, QVRandom& ioRandom);
    QVWallPatternCell ResolveCell(int32_t inU, int32_t inV, const QVWallDecorationRun& inRun, QVRandom& ioRandom);
    // The cell at (u, v); outside the grid only the empty entry.
    static QVWallPatternCell CellAt(const QVWallDecorationRun& inRun, int32_t inU, int32_t inV);
    static bool RuleFits(const QVWallPatternNeighbourhood& inRule, const QVWallDecorationRun& inRun, int32_t inU,
                         int32_t inV);
    // One rule of mCandidates drawn by weight (one draw, always made); -1 when there is none.
    int32_t DrawCandidate(const QVWallDecorationRun& inRun, QVRandom& ioRandom) const;

    const QVContentManager* mpContent = nullptr;
    std::vector<QVWallDecorationRun> mRuns;
    // Indices of the rules in play for the current collapse or resolve.
    std::vector<int32_t> mCandidates;
    std::vector<int32_t> mScores;
};
