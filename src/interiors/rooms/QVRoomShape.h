#pragma once

#include "interiors/rooms/QVRoomCellInfo.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVGridCoord3D.h"

#include <cstdint>
#include <map>

class QVGenAgent;
class QVSLTable;

enum QVRoomShapeKind : int32_t
{
    QV_ROOM_SHAPE_BOX = 0,
    QV_ROOM_SHAPE_OVAL = 1,
    QV_ROOM_SHAPE_SIN = 2,
};

enum QVRoomSymmetry : int32_t
{
    QV_ROOM_SYMMETRY_NONE = 0,
    QV_ROOM_SYMMETRY_X = 1,
    QV_ROOM_SYMMETRY_Y = 2,
    QV_ROOM_SYMMETRY_XY = 3,
    QV_ROOM_SYMMETRY_RADIAL = 4,
};

// Which grid cells around a room's centre belong to the room. The parameters come from the
// room's rule table and are drawn from the room agent's seed, and every cell draws from a
// generator of its own (seed and coordinate hash), so one seed always gives the same room
// whatever the order in which the generator asks. Coordinates are relative to the room's origin
// (the agent's position rounded down); z is the storey above the room's lowest.
//
// Ordered maps keep the cells, so the outline's order depends on the coordinates only.
class QVRoomShape : public QVRefObject
{
public:
    // Reads the table's keys and draws the room's values from (seed, 219083). A radius of 0 or a
    // drawn size of 0 (the border test divides by both) is reported and leaves the shape empty:
    // no cell is ever inside.
    void Init(const QVSLTable* inTable, int32_t inSeed, float inRadius, float inAngle);

    // Evaluates a cell the map does not know yet; true when it is inside (and now stored). A
    // known cell is not evaluated again: its record is copied out and the answer is false.
    bool EvaluateCell(const QVGridCoord3D& inCoord, QVRoomCellInfo& ioInfo);
    // Grows into a cell from a parent of strength inStrength (-FLT_MAX for a growth start, which
    // also grows a known cell again); true when the cell was grown and stored.
    bool GrowCell(const QVGridCoord3D& inCoord, float inStrength, QVRoomCellInfo& ioInfo);
    // Whether the cell, folded by the symmetry, is inside.
    bool IsInShape(const QVGridCoord3D& inCoord) const;
    // Builds the cell list (flood from the origin, spurs pruned) when it is empty, then the
    // bounds, which go to the agent.
    void Finalize(QVGenAgent& ioAgent);
    // The recorded cells that miss a horizontal neighbour.
    void BuildOutline();
    // The outline cell nearest to inCoord (interior grid), in interior grid coordinates; the
    // agent's cell when there is no outline.
    QVGridCoord3D GetNearestOutlineCell(const QVGenAgent& inAgent, const QVGridCoord3D& inCoord) const;
    // Whether a candidate shape at inCoord shares a cell with this (another room's) shape.
    bool Overlaps(const QVGenAgent& inOtherAgent, const QVRoomShape& inCandidate, const QVGridCoord3D& inCoord) const;
    // The room cells among the nine around inCoord on its storey, itself included.
    int32_t CountNeighbourCells(const QVGenAgent& inAgent, const QVGridCoord3D& inCoord) const;
    // The cells of inOther placed at inCoord that are cells of this room.
    int32_t CountOverlapCells(const QVGenAgent& inAgent, const QVRoomShape& inOther, const QVGridCoord3D& inCoord) const;
    // Forgets what the cells were, for a new growth.
    void ClearCells();
    // Forgets the listed cells only: what each evaluated cell is stays known (it depends on the
    // seed and the cell alone), so a shape stamped again need not draw its cells again.
    void ClearCellList();
    // Lists a cell given from outside (a hallway's stamped cells, the entrance's cells); with
    // inMarkInRoom it also counts as a room cell.
    void AddCell(const QVGridCoord3D& inCoord, bool inMarkInRoom);

    // The seed of a cell's own generators: boost's hash_combine over x, y, z from 0, in 32 bits.
    static uint32_t HashCoord(const QVGridCoord3D& inCoord);

    bool IsRefused() const { return mRefused; }
    int32_t GetSeed() const { return mSeed; }
    int32_t GetShapeKind() const { return mShapeKind; }
    float GetRadius() const { return mRadius; }
    const QVVector& GetSize() const { return mSize; }
    float GetRandom() const { return mRandom; }
    float GetGrowthChance() const { return mGrowthChance; }
    float GetGrowthBegin() const { return mGrowthBegin; }
    float GetGrowthDecay() const { return mGrowthDecay; }
    float GetGrowthNorth() const { return mGrowthNorth; }
    float GetGrowthEast() const { return mGrowthEast; }
    float GetGrowthSouth() const { return mGrowthSouth; }
    float GetGrowthWest() const { return mGrowthWest; }
    bool IsGrowthUniform() const { return mGrowthUniform; }
    bool HasAngledCorners() const { return mAngledCorners; }
    void SetAngledCorners(bool inOn) { mAngledCorners = inOn; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetSymmetry() const { return mSymmetry; }
    float GetRadialAngle() const { return mRadialAngle; }
    const QVArray<QVGridCoord3D>& GetCells() const { return mCells; }
    const QVArray<QVGridCoord3D>& GetOutline() const { return mOutline; }
    const QVAABB& GetBounds() const { return mBounds; }
    bool IsInRoom(const QVGridCoord3D& inCoord) const;
    const std::map<QVGridCoord3D, QVRoomCellInfo>& GetCellInfos() const { return mCellInfos; }

private:
    void PruneSpurs();

    int32_t mSeed = 0;
    int32_t mShapeKind = QV_ROOM_SHAPE_BOX;
    float mRadius = 5.0f;
    QVVector mSize;
    // The rotation in the x-y plane by the room agent's angle.
    float mCos = 1.0f;
    float mSin = 0.0f;
    float mRandom = 0.5f;
    float mRandomFadeLow = 0.0f;
    float mRandomFadeHigh = 1.0f;
    float mGrowthFadeLow = 0.0f;
    float mGrowthFadeHigh = 1.0f;
    float mGrowthChance = 0.2f;
    float mGrowthBegin = 1.0f;
    float mGrowthDecay = 1.0f;
    float mGrowthNorth = 1.0f;
    float mGrowthEast = 1.0f;
    float mGrowthSouth = 1.0f;
    float mGrowthWest = 1.0f;
    bool mGrowthUniform = false;
    bool mAngledCorners = true;
    int32_t mHeight = 1;
    int32_t mSymmetry = QV_ROOM_SYMMETRY_NONE;
    float mRadialAngle = 0.0f;
    bool mRefused = false;
    QVArray<QVGridCoord3D> mCells;
    QVArray<QVGridCoord3D> mOutline;
    std::map<QVGridCoord3D, bool> mInRoom;
    QVAABB mBounds;
    std::map<QVGridCoord3D, QVRoomCellInfo> mCellInfos;
};
