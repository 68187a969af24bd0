#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"

using Flags = QVInteriorCellFlags;

void QVInteriorMap::ProcessMerge(bool inMerge)
{
    ResetGrid();
    MergeEntranceSeedTwins();
    if (inMerge)
        MergeOpenConnectedRooms();
    RasterizeRooms();
    ApplyInteriorWalls();
    BuildFloorOpenings();
    ProcessDoorsToGrid();
    BuildCellFlags();
    LinkRoomDoors();
    BuildRoomOutlines();
    CreateDoorObjects();
    OpenEntrance();
}

void QVInteriorMap::ProcessGridFile(const QVGridArray3D<QVEnum>& inTilesets)
{
    MarkWideDoorWalls();
    ProcessDoorsToGrid();
    BuildCellFlags();
    CreateRoomsFromGrid(inTilesets);
    LinkRoomDoors();
    ResetGrid();
}

void QVInteriorMap::MergeRooms(const QVInteriorRoom& inSource, QVInteriorRoom& ioTarget)
{
    if (inSource.mDefaultTileset != ioTarget.mDefaultTileset)
    {
        // The source's cells keep their look inside the target.
        for (const QVGridCoord3D& cell : inSource.mCoords)
            if (!ioTarget.mTileset.count(cell) && !inSource.mTileset.count(cell))
                ioTarget.mTileset[cell] = inSource.mDefaultTileset;
    }
    ioTarget.mCoords.AddRange(inSource.mCoords.GetItems(), inSource.mCoords.GetCount());
    auto copyInto = [](const auto& inFrom, auto& ioTo) {
        for (const auto& [cell, value] : inFrom)
            ioTo[cell] = value;
    };
    copyInto(inSource.mCoordPortion, ioTarget.mCoordPortion);
    copyInto(inSource.mTileset, ioTarget.mTileset);
    copyInto(inSource.mDecorationsNorth, ioTarget.mDecorationsNorth);
    copyInto(inSource.mDecorationsSouth, ioTarget.mDecorationsSouth);
    copyInto(inSource.mDecorationsEast, ioTarget.mDecorationsEast);
    copyInto(inSource.mDecorationsWest, ioTarget.mDecorationsWest);
    copyInto(inSource.mFloor, ioTarget.mFloor);
    ioTarget.mRoomDoors.AddRange(inSource.mRoomDoors.GetItems(), inSource.mRoomDoors.GetCount());
    ioTarget.mOpenConnections.AddRange(inSource.mOpenConnections.GetItems(), inSource.mOpenConnections.GetCount());
    ioTarget.mOutlineWalls.AddRange(inSource.mOutlineWalls.GetItems(), inSource.mOutlineWalls.GetCount());
    ioTarget.mRoomInteriorWalls.AddRange(inSource.mRoomInteriorWalls.GetItems(),
                                         inSource.mRoomInteriorWalls.GetCount());
    ioTarget.mTouchesEntrance = ioTarget.mTouchesEntrance || inSource.mTouchesEntrance;
}

void QVInteriorMap::MergeEntranceSeedTwins()
{
    // The generator's entrance room holds no cell (its cells are held for the entrance map) and
    // carries the seed of the entrance map's room, which comes later in the list: every look-up
    // by seed (the room entity and its record, the room's drawn pieces, the entrance flag) would
    // find the empty twin first, and the entrance room's cells would have their walls and doors
    // in the physics but no room to draw them. Merged, the one room of the seed has the cells,
    // the entrance flag and the twin's doors and connections.
    for (int32_t i = mRooms.GetCount() - 1; i >= 0; --i)
    {
        if (mRooms[i].mIsEntrance)
            continue;
        int32_t entrance = -1;
        for (int32_t j = 0; j < mRooms.GetCount() && entrance < 0; ++j)
            if (mRooms[j].mIsEntrance && mRooms[j].mSeed == mRooms[i].mSeed)
                entrance = j;
        if (entrance < 0)
            continue;
        MergeRooms(mRooms[i], mRooms[entrance]);
        mRooms[entrance].mOpenConnections.Remove(mRooms[entrance].mSeed);
        mRooms.RemoveAt(i);
    }
}

void QVInteriorMap::MergeOpenConnectedRooms()
{
    for (int32_t i = 0; i < mRooms.GetCount(); ++i)
    {
        while (!mRooms[i].mOpenConnections.IsEmpty())
        {
            QVInteriorRoom& room = mRooms[i];
            const int32_t connected = room.mOpenConnections[room.mOpenConnections.GetCount() - 1];
            const int32_t j = FindRoomIndex(connected);
            // Only rooms later in the list are merged in, and never across the entrance's edge.
            if (j > i && mRooms[j].mIsEntrance == room.mIsEntrance)
            {
                MergeRooms(mRooms[j], room);
                room.mOpenConnections.Remove(connected);
                room.mOpenConnections.Remove(room.mSeed);
                mRooms.RemoveAt(j);
            }
            else
                room.mOpenConnections.Remove(connected);
        }
    }
}

void QVInteriorMap::RasterizeRooms()
{
    for (const QVInteriorRoom& room : mRooms)
        for (const QVGridCoord3D& cell : room.mCoords)
        {
            uint32_t* flags = mCells.Find(cell.x, cell.y, cell.z);
            if (!flags || *flags == Flags::QV_BLOCKED)
                continue;
            SetCellOwner(cell.x, cell.y, cell.z, room, room.GetPortion(cell));
            *flags = 0;
        }
}

void QVInteriorMap::ApplyInteriorWalls()
{
    for (QVInteriorRoom& room : mRooms)
        room.mOutlineWalls.SetCount(0);
    for (const QVInteriorRoom& room : mRooms)
        for (const QVWallSegment& wall : room.mRoomInteriorWalls)
        {
            const int32_t x = wall.mBegin.x, y = wall.mBegin.y, z = wall.mBegin.z;
            // Each step closes the two cell edges it runs between (or one cell's diagonal).
            switch (wall.mBegin.GetDirectionTo(wall.mEnd))
            {
            case QVCompassDir::North:
                AddCellBits(x - 1, y, z, Flags::QV_WALL_E);
                AddCellBits(x, y, z, Flags::QV_WALL_W);
                break;
            case QVCompassDir::East:
                AddCellBits(x, y, z, Flags::QV_WALL_S);
                AddCellBits(x, y - 1, z, Flags::QV_WALL_N);
                break;
            case QVCompassDir::South:
                AddCellBits(x, y - 1, z, Flags::QV_WALL_W);
                AddCellBits(x - 1, y - 1, z, Flags::QV_WALL_E);
                break;
            case QVCompassDir::West:
                AddCellBits(x - 1, y - 1, z, Flags::QV_WALL_N);
                AddCellBits(x - 1, y, z, Flags::QV_WALL_S);
                break;
            case QVCompassDir::NorthEast: AddCellBits(x, y, z, Flags::QV_DIAG_SWNE); break;
            case QVCompassDir::SouthEast: AddCellBits(x, y - 1, z, Flags::QV_DIAG_NWSE); break;
            case QVCompassDir::SouthWest: AddCellBits(x - 1, y - 1, z, Flags::QV_DIAG_SWNE); break;
            case QVCompassDir::NorthWest: AddCellBits(x - 1, y, z, Flags::QV_DIAG_NWSE); break;
            default: break;
            }
        }
}

void QVInteriorMap::ConnectRooms(QVInteriorRoom& ioRoom, QVInteriorRoom& ioOther)
{
    if (!ioRoom.mOpenConnections.Contains(ioOther.mSeed))
        ioRoom.mOpenConnections.Add(ioOther.mSeed);
    if (!ioOther.mOpenConnections.Contains(ioRoom.mSeed))
        ioOther.mOpenConnections.Add(ioRoom.mSeed);
}

void QVInteriorMap::BuildFloorOpenings()
{
    for (QVInteriorRoom& room : mRooms)
        room.mOpenConnections.SetCount(0);
    // Rooms are found again by seed each time: no pointer into the list is kept across a cell.
    for (int32_t r = 0; r < mRooms.GetCount(); ++r)
    {
        for (int32_t c = 0; c < mRooms[r].mCoords.GetCount(); ++c)
        {
            const QVGridCoord3D cell = mRooms[r].mCoords[c];
            const int32_t floor = mRooms[r].GetFloor(cell);
            if (floor == QVInteriorRoom::QV_WHOLE_CELL)
                continue;
            const QVCellOwners below = GetOwners(cell.x, cell.y, cell.z - 1);
            int32_t a = 0, b = 0;
            uint32_t bits = 0;
            switch (floor)
            {
            case QV_HALF_NE: a = below.mSouth, b = below.mWest, bits = Flags::QV_FLOOR_SW; break;
            case QV_HALF_SE: a = below.mNorth, b = below.mWest, bits = Flags::QV_FLOOR_NW; break;
            case QV_HALF_SW: a = below.mNorth, b = below.mEast, bits = Flags::QV_FLOOR_NE; break;
            case QV_HALF_NW: a = below.mSouth, b = below.mEast, bits = Flags::QV_FLOOR_SE; break;
            case QVInteriorRoom::QV_NO_FLOOR: a = below.mNorth, b = below.mSouth; break;
            default: continue;
            }
            const bool hasA = FindRoom(a) != nullptr, hasB = FindRoom(b) != nullptr;
            if (floor == QVInteriorRoom::QV_NO_FLOOR)
            {
                const bool hasC = FindRoom(below.mEast) != nullptr, hasD = FindRoom(below.mWest) != nullptr;
                if (hasA && hasB)
                    bits = Flags::QV_NO_FLOOR;
                else if (hasA && hasC)
                    bits = Flags::QV_FLOOR_NE;
                else if (hasA && hasD)
                    bits = Flags::QV_FLOOR_NW;
                else if (hasB && hasC)
                    bits = Flags::QV_FLOOR_SE;
                else if (hasB && hasD)
                    bits = Flags::QV_FLOOR_SW;
                if (bits)
                    AddCellBits(cell.x, cell.y, cell.z, bits);
            }
            else if (hasA && hasB)
                AddCellBits(cell.x, cell.y, cell.z, bits);
            const int32_t seed = mRooms[r].mSeed;
            if (QVInteriorRoom* roomA = FindRoom(a); roomA && a != seed)
                ConnectRooms(mRooms[r], *roomA);
            if (QVInteriorRoom* roomB = FindRoom(b); roomB && b != a && b != seed)
                ConnectRooms(mRooms[r], *roomB);
        }
    }
}
