#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/components/interior/QVInteriorFireGrid.h"
#include "entities/components/interior/QVInteriorFireSweep.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVTable.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVEntity;
class QVInteriorCells;
class QVRandom;
struct QVEncodeContext;

// "InteriorFire": fire over a grid of cells laid on an interior (its map's cells within its
// bounds). Fire grows from burning neighbours, burns down by itself, dies in rooms without air
// (the interior's "RoomPressure") and is held off by extinguishing timers. Every burning cell
// shows a "Fire" particle system on the interior, every cell under a timer an "ExtinguishLinger"
// one, and the strongest fire nearest to the player is heard through the "Fire" sound.
//
// The grids are double-buffered and updated by a sweep that visits a twentieth of the cells per
// frame, reading the current grid and writing the next; they swap when the sweep is complete. A
// sweep applies to each cell the time the previous sweep took, so fire spreads at one speed
// whatever the frame rate and grid size. Gameplay thread only.
struct QVInteriorFireComponent : QVComponentHeader
{
    // Its keys are written only while a game is saved, never into entity storage.
    static constexpr bool QV_SAVED_ONLY_IN_SAVE_GAMES = true;
    // A sweep visits the cells over about this many updates.
    static constexpr int32_t QV_SWEEP_UPDATES = 20;
    // StartFire draws at most this many random room tiles looking for one that can burn.
    static constexpr int32_t QV_MAX_START_DRAWS = 64;

    bool mCurrentIsA = true;
    QVInteriorFireGrid mGridA;
    QVInteriorFireGrid mGridB;
    float mSweepSeconds = 0.0f;
    int32_t mSweepPosition = 0;
    int32_t mCellsPerUpdate = 0;
    float mGatheredSeconds = 0.0f;

    // Lays both grids over the interior map: false when the entity is no interior, has no map
    // or the map's bounds are not found.
    bool Init(QVEntity& ioEntity);
    bool InitFromCells(const QVInteriorCells& inCells);
    // Once a frame in the component pass.
    void UpdateInterior(QVEntity& ioInterior, float inSeconds);
    // One step of the sweep from the current grid into the next; the flames to set go into
    // ioFlames. True when the step completed the sweep (the caller swaps the grids).
    bool SweepStep(const QVInteriorFireSweep& inSweep, QVArray<QVInteriorFireFlame>& ioFlames);
    void SwapGrids() { mCurrentIsA = !mCurrentIsA; }

    // Sets a block of four by four cells burning in both grids, from the grid coordinate
    // (null: a random room tile on the entrance layer) toward the middle of the grid. False, with
    // a report, when no cell that can burn was found.
    bool StartFire(QVEntity& ioInterior, const QVVector* inGrid);
    bool StartFireIn(const QVInteriorCells& inCells, const QVVector* inGrid, QVRandom& ioRandom);
    // Puts out (instant) or holds off with a timer the cells within the radius around the
    // position (interior frame) in both grids, turning their flames off.
    void ExtinguishFire(QVEntity& ioInterior, const QVVector& inPosition, bool inInstant, int32_t inRadius);
    void ExtinguishFireIn(const QVInteriorCells& inCells, const QVVector& inPosition, bool inInstant,
                          int32_t inRadius, QVArray<QVInteriorFireFlame>& ioFlames);
    // The weighted fire of the entity's cell and the three cells below it in x and y.
    float GetFireSurrounding(QVEntity& ioInterior, QVEntity& ioEntity) const;
    float GetFireSurroundingAt(const QVVector& inGrid) const;

    void Encode(QVEntity& ioEntity, QVTable& ioTable, const QVEncodeContext& inContext) const;
    void Decode(QVEntity& ioEntity, const QVTable& inTable);

    QVInteriorFireGrid& GetCurrent() { return mCurrentIsA ? mGridA : mGridB; }
    const QVInteriorFireGrid& GetCurrent() const { return mCurrentIsA ? mGridA : mGridB; }
    QVInteriorFireGrid& GetNext() { return mCurrentIsA ? mGridB : mGridA; }

    // The particle instance names of a cell's flames and of its extinguishing linger. The
    // coordinates are kept apart by dots, so that no two cells share a name.
    static QVEnum GetFlameName(int32_t inX, int32_t inY, int32_t inZ);
    static QVEnum GetLingerName(int32_t inX, int32_t inY, int32_t inZ);
};
