#pragma once

#include <cstdint>

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVGridCoord3D.h"

class QVRandom;

// What the air and fire of an interior read of its interior map: the rooms in map order with
// their fog and whether a door of theirs leads outside, the grid's coordinates, and per cell
// the bounds, the owning room and the flags. The interior map answers it; an interior entity
// hands out its processed map's through QVInteriorMapOwner::GetInteriorCells. Grid coordinates
// are the map's cell indices. Read on the gameplay thread only.
class QVInteriorCells
{
public:
    virtual ~QVInteriorCells() = default;

    // --- rooms, in map order ---
    virtual int32_t GetMapRoomCount() const = 0;
    // The map room identifier (its seed) of the room at the index.
    virtual int32_t GetMapRoomID(int32_t inIndex) const = 0;
    // The room's fog type; empty when it has none.
    virtual QVEnum GetMapRoomFog(int32_t inIndex) const = 0;
    // One of the room's doors leads outside (its neighbouring room is 0).
    virtual bool HasOutsideDoor(int32_t inIndex) const = 0;

    // --- coordinates ---
    // The cell size in world units.
    virtual const QVVector& GetGridSize() const = 0;
    // The origin in world units (origin coordinate x cell size).
    virtual QVVector GetOriginPos() const = 0;
    // The grid's size in cells, as floats.
    virtual QVVector GetGridExtents() const = 0;
    // The z of the origin coordinate: the layer of the entrance.
    virtual int32_t GetDefaultFloor() const = 0;
    // (position + origin) / cell size per axis, neither rounded nor floored.
    virtual QVVector GetGridPosForPosition(const QVVector& inPosition) const = 0;
    // A random tile of a random room whose first tile lies on the layer.
    virtual QVVector GetRandomOpenGridPos(int32_t inFloor, QVRandom& ioRandom) const = 0;

    // --- cells ---
    // The dimensions of the bounds grid the map's bounds name; false when no such bounds are
    // registered.
    virtual bool GetBoundsDimensions(QVGridCoord3D& outDimensions) const = 0;
    // The bounds hold an inside cell at the map cell (false outside the bounds or without them).
    virtual bool IsInsideBounds(int32_t inX, int32_t inY, int32_t inZ) const = 0;
    // The map room identifier that owns the whole cell; 0 when none does, the cell is shared
    // or lies outside the room grid.
    virtual int32_t GetWholeCellRoom(int32_t inX, int32_t inY, int32_t inZ) const = 0;
    // The cell's flags; blocked (0x80000) outside the grid.
    virtual uint32_t GetCellFlags(int32_t inX, int32_t inY, int32_t inZ) const = 0;
};
