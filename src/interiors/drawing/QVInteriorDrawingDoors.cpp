#include "interiors/drawing/QVInteriorDrawing.h"

#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVCompassDir.h"

#include <cmath>
#include <cstdlib>

// The drawn doors: a list the player toggles by clicking cell edges, checked against the map
// and written into it afresh after every edit, so that a door whose wall or rooms went away
// stops reaching the map and comes back when they return.

namespace
{
using Flags = QVInteriorCellFlags;

bool HasDiagonalPair(uint32_t inFlags)
{
    return ((inFlags & Flags::QV_DIAG_NWSE_NE) && (inFlags & Flags::QV_DIAG_NWSE_SW)) ||
           ((inFlags & Flags::QV_DIAG_SWNE_NW) && (inFlags & Flags::QV_DIAG_SWNE_SE));
}

// The edge of the cell nearest to the fractions of a float grid position: the two diagonals
// cut the cell into four triangles, each belonging to the edge it touches.
int32_t NearestSide(float inFX, float inFY)
{
    if (inFX == 0.0f)
        return QVCompassDir::West;
    const float a = inFY / inFX;
    const float b = (1.0f - inFY) / inFX;
    if (a <= 1.0f)
        return b <= 1.0f ? QVCompassDir::East : QVCompassDir::South;
    return b <= 1.0f ? QVCompassDir::North : QVCompassDir::West;
}
} // namespace

bool QVInteriorDrawing::ContainsDoor(const QVDrawnDoor& inDoor) const
{
    for (const QVDrawnDoor& door : mDrawnDoors)
        if (door.IsSameDoor(inDoor))
            return true;
    return false;
}

void QVInteriorDrawing::RemoveDoors(const QVDrawnDoor& inDoor)
{
    for (int32_t i = mDrawnDoors.GetCount() - 1; i >= 0; --i)
        if (mDrawnDoors[i].IsSameDoor(inDoor))
            mDrawnDoors.RemoveAt(i);
}

void QVInteriorDrawing::CheckAddDoor(const QVVector& inPosition, const QVScriptVar& inType)
{
    if (!mMap)
        return;
    const QVVector g = GridPosOf(inPosition);
    const QVGridCoord3D cell(static_cast<int32_t>(std::floor(g.x)), static_cast<int32_t>(std::floor(g.y)),
                             static_cast<int32_t>(std::floor(g.z)));
    const int32_t side = NearestSide(g.x - std::floor(g.x), g.y - std::floor(g.y));
    const uint32_t flags = GetGridFlags(cell.x, cell.y, cell.z);
    if (!(flags & (Flags::QV_EMPTY | Flags::QV_BLOCKED)))
    {
        const int32_t size = inType.GetInt("DoorSize", 1);
        QVDrawnDoor door;
        door.mType = inType;
        if ((flags & (Flags::QV_DIAG_NWSE | Flags::QV_DIAG_SWNE)) && size == 1)
        {
            door.mCell = cell;
            door.mDirection = QV_DOOR_ANGLED;
            if (ContainsDoor(door))
                RemoveDoors(door);
            else
                mDrawnDoors.Add(door);
        }
        else
        {
            // North and East edges are kept as the South and West edges of the neighbour.
            door.mCell = cell;
            door.mDirection = side == QVCompassDir::North || side == QVCompassDir::South ? QV_DOOR_SOUTH : QV_DOOR_WEST;
            if (side == QVCompassDir::North)
                door.mCell.y += 1;
            else if (side == QVCompassDir::East)
                door.mCell.x += 1;
            bool ok = IsDoorPlaceable(door);
            if (!ok && size == 2)
            {
                RemoveDoors(door);
                if (door.mDirection == QV_DOOR_SOUTH)
                    door.mCell.x += 1;
                else
                    door.mCell.y += 1;
                ok = IsDoorPlaceable(door);
            }
            if (ContainsDoor(door))
                RemoveDoors(door);
            else if (ok)
                mDrawnDoors.Add(door);
        }
    }
    CommitDoors();
}

bool QVInteriorDrawing::IsDoorPlaceable(const QVDrawnDoor& inDoor) const
{
    if (!mMap)
        return false;
    const int32_t x = inDoor.mCell.x, y = inDoor.mCell.y, z = inDoor.mCell.z;
    const QVGridCoord3D& origin = mMap->GetOriginCoord();
    // The cells at the entrance stay free of drawn doors.
    bool ok = !(z == origin.z && std::abs(x - origin.x) <= 1 && y >= origin.y && y <= origin.y + 2);

    const uint32_t flags = GetGridFlags(x, y, z);
    int32_t first = 0, second = 0;
    switch (inDoor.mDirection)
    {
    case QV_DOOR_SOUTH:
        ok = ok && (flags & Flags::QV_WALL_S);
        first = GetEdgeRoom(x, y, z, QVCompassDir::South);
        second = GetEdgeRoom(x, y - 1, z, QVCompassDir::North);
        break;
    case QV_DOOR_WEST:
        ok = ok && (flags & Flags::QV_WALL_W);
        first = GetEdgeRoom(x, y, z, QVCompassDir::West);
        second = GetEdgeRoom(x - 1, y, z, QVCompassDir::East);
        break;
    case QV_DOOR_ANGLED:
        ok = ok && HasDiagonalPair(flags);
        first = GetEdgeRoom(x, y, z, QVCompassDir::North);
        second = GetEdgeRoom(x, y, z, QVCompassDir::South);
        break;
    default:
        QV_REPORT_ERROR(QVString("Cannot add drawn door with direction: ") + inDoor.mDirection);
        return false;
    }
    ok = ok && first != 0 && second != 0;

    // A wider door also needs the wall and the same two rooms along the cells it spans.
    const int32_t size = inDoor.mType.GetInt("DoorSize", 1);
    int32_t c = x, r = y;
    for (int32_t k = 1; k < size; ++k)
    {
        if (inDoor.mDirection == QV_DOOR_SOUTH)
        {
            ok = ok && !(GetGridFlags(c, y, z) & Flags::QV_WALL_W) && !(GetGridFlags(c, y - 1, z) & Flags::QV_WALL_W);
            --c;
            ok = ok && (GetGridFlags(c, y, z) & Flags::QV_WALL_S) &&
                 RoomOfQuarter(c, y, z, QVInteriorMap::QV_TRI_S) == first &&
                 RoomOfQuarter(c, y - 1, z, QVInteriorMap::QV_TRI_N) == second;
        }
        else if (inDoor.mDirection == QV_DOOR_WEST)
        {
            ok = ok && !(GetGridFlags(x, r, z) & Flags::QV_WALL_S) && !(GetGridFlags(x - 1, r, z) & Flags::QV_WALL_S);
            --r;
            ok = ok && (GetGridFlags(x, r, z) & Flags::QV_WALL_W) &&
                 RoomOfQuarter(x, r, z, QVInteriorMap::QV_TRI_W) == first &&
                 RoomOfQuarter(x - 1, r, z, QVInteriorMap::QV_TRI_E) == second;
        }
        else
            QV_REPORT_ERROR("Cannot create angle doors of size greater than 1");
    }
    return ok;
}

void QVInteriorDrawing::CommitDoors()
{
    if (!mMap)
        return;
    mMap->ClearDoors();
    for (const QVDrawnDoor& door : mDrawnDoors)
    {
        const bool ok = IsDoorPlaceable(door);
        QVString name = door.mType.GetString("ClassName", "");
        if (door.mDirection == QV_DOOR_ANGLED)
            name = door.mType.GetString("DoorAngleVersion", name);
        if (!ok || name.IsEmpty())
            continue;
        QVGridCoord3D cell = door.mCell;
        mMap->AddDoor(name, static_cast<int32_t>(QVID().GetValue()), cell, door.mDirection, false);
    }
    // Processing writes the doors into the map's grid (its door keys, the rooms' door links and
    // the door objects): without it the map and its door display would show the doors of the
    // commit before.
    mMap->Process();
}
