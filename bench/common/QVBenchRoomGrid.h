#pragma once

// The interior maps of the construction, arrival and map processing benchmarks: a grid of square
// rooms on some floors, each room's tileset one of three in turn (or the map's default), a door on
// each room's east and north side to its neighbour, and a gap in the upper floor of every fourth
// room. Unprocessed, as a generated map arrives.

#include "interiors/map/QVInteriorMap.h"
#include "runtime/math/QVCompassDir.h"

#include <cstdint>

struct QVBenchRoomGrid
{
    int32_t mRoomSize = 4;
    int32_t mRoomsX = 5;
    int32_t mRoomsY = 4;
    int32_t mFloors = 2;
    const char* mDoorType = "Door";
    // Without, every room keeps the map's default tileset.
    bool mTilesets = true;
};

inline QVSmartReference<QVInteriorMap> QVMakeBenchRoomGrid(QVContentManager& ioContent, const QVBenchRoomGrid& inGrid)
{
    static const char* const kTilesets[] = {"Bridge", "Engineering", "XenoHall"};
    const int32_t size = inGrid.mRoomSize;
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(ioContent));
    map->InitGrid(0x80000, inGrid.mRoomsX * size, inGrid.mRoomsY * size, inGrid.mFloors);
    int32_t seed = 1;
    for (int32_t z = 0; z < inGrid.mFloors; ++z)
        for (int32_t ry = 0; ry < inGrid.mRoomsY; ++ry)
            for (int32_t rx = 0; rx < inGrid.mRoomsX; ++rx)
            {
                QVInteriorRoom& room = map->GetRooms().AddDefault();
                room.mSeed = seed;
                if (inGrid.mTilesets)
                    room.mDefaultTileset = QVEnum(kTilesets[seed % 3]);
                ++seed;
                for (int32_t y = 0; y < size; ++y)
                    for (int32_t x = 0; x < size; ++x)
                        room.mCoords.Add(QVGridCoord3D(rx * size + x, ry * size + y, z));
                if (z == 1 && (rx + ry) % 4 == 0)
                    room.mFloor[QVGridCoord3D(rx * size + 1, ry * size + 1, z)] = QVInteriorRoom::QV_NO_FLOOR;
                QVGridCoord3D east(rx * size + size - 1, ry * size + 1, z);
                QVGridCoord3D north(rx * size + 1, ry * size + size - 1, z);
                if (rx + 1 < inGrid.mRoomsX)
                    map->AddDoor(inGrid.mDoorType, seed * 7, east, QVCompassDir::East, false);
                if (ry + 1 < inGrid.mRoomsY)
                    map->AddDoor(inGrid.mDoorType, seed * 11, north, QVCompassDir::North, false);
            }
    return map;
}
