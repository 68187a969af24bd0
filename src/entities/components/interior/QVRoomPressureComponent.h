#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/components/interior/QVRoomPressureEntry.h"
#include "entities/components/interior/QVRoomPressureLayout.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVTable.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>
#include <map>

class QVEntity;
class QVInteriorCells;
struct QVEncodeContext;

// "RoomPressure": the air of every room of an interior, from 0 (vacuum) to 1 (full air). Air flows
// between rooms through open doors (10 x the difference per second, shared among a room's open
// doors) and out through open doors that lead outside; a room joined to such a breach by a chain
// of open doors is depressurizing and gets no refill, every other room refills by 0.33 a second.
// The pressure drives the rooms' fog on the render side, shows venting particles at doors air
// rushes out of, and pushes entities toward the breach (GetAirDecompressionForce).
//
// The tables are double-buffered: an update reads the current table and writes the next, then
// the two swap, so the order rooms are visited in changes nothing. Tables are ordered by map room
// identifier (the order of saved entries and fog messages). Gameplay thread only.
struct QVRoomPressureComponent : QVComponentHeader
{
    // Its keys are written only while a game is saved, never into entity storage.
    static constexpr bool QV_SAVED_ONLY_IN_SAVE_GAMES = true;

    using Table = std::map<int32_t, QVRoomPressureEntry>;

    bool mCurrentIsA = true;
    Table mTableA;
    Table mTableB;
    // The map rooms with a door record leading outside.
    QVArray<int32_t> mBreachRooms{1};

    // Builds the tables from the interior map: false when the entity is no interior or has no
    // map.
    bool Init(QVEntity& ioEntity);
    // The same from the map's rooms.
    void InitFromCells(const QVInteriorCells& inCells);
    // Once a frame in the component pass: reads the interior's rooms and doors, forces doors
    // open as the script's "AllDoorsOpen" asks, runs Step and sends its fog and venting.
    void UpdateInterior(QVEntity& ioInterior, float inSeconds);
    // One update on a layout of the rooms: marks the depressurizing rooms, exchanges air, refills,
    // writes the next table and swaps. The fog and venting it produces go into ioOutput.
    void Step(const QVRoomPressureLayout& inLayout, float inSeconds, QVRoomPressureOutput& ioOutput);

    // The current table's pressure of the map room; 1.0 for a room it does not hold.
    float GetRoomAirPressure(int32_t inRoomID) const;
    // The push of moving air on the entity in its own frame; zero outside the interior's rooms.
    QVVector GetAirDecompressionForce(QVEntity& ioInterior, QVEntity& ioEntity) const;
    // The push from a room's pressure and the open doors around it: each door as the vector from
    // the entity to it (entity frame) and the pressure behind it.
    static QVVector ComputeDecompressionForce(float inPressure, const QVArray<QVVector>& inToDoors,
                                              const QVArray<float>& inBehindDoors);

    void Encode(QVEntity& ioEntity, QVTable& ioTable, const QVEncodeContext& inContext) const;
    void Decode(QVEntity& ioEntity, const QVTable& inTable);

    const Table& GetCurrent() const { return mCurrentIsA ? mTableA : mTableB; }
    Table& GetCurrent() { return mCurrentIsA ? mTableA : mTableB; }
    Table& GetNext() { return mCurrentIsA ? mTableB : mTableA; }

private:
    // The pressure of the map room in the current table; the outside pressure for one it does
    // not hold (a door leading outside has room 0).
    float GetPressureBehind(int32_t inRoomID, float inOutside) const;
    // Marks the room and, through its open doors, every room joined to it, in the next table.
    void Flood(const QVRoomPressureLayout& inLayout, int32_t inRoomID);
};
