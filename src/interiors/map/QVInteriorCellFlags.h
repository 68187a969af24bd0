#pragma once

#include <cstdint>

// The bits of one cell of an interior map's cell grid. QV_EMPTY (inside the bounds, no room)
// and QV_BLOCKED (outside the bounds or the grid) stand alone: any other bit written into an
// empty cell replaces the empty value. A room cell has neither; one without walls is 0.
struct QVInteriorCellFlags
{
    static constexpr uint32_t QV_WALL_N = 0x1;
    static constexpr uint32_t QV_WALL_S = 0x2;
    static constexpr uint32_t QV_WALL_W = 0x4;
    static constexpr uint32_t QV_WALL_E = 0x8;
    static constexpr uint32_t QV_WALLS = 0xF;
    // The NW-SE diagonal seen from its NE side and from its SW side; the SW-NE diagonal seen
    // from its SE side and from its NW side.
    static constexpr uint32_t QV_DIAG_NWSE_NE = 0x10;
    static constexpr uint32_t QV_DIAG_SWNE_SE = 0x20;
    static constexpr uint32_t QV_DIAG_SWNE_NW = 0x40;
    static constexpr uint32_t QV_DIAG_NWSE_SW = 0x80;
    static constexpr uint32_t QV_DIAG_NWSE = QV_DIAG_NWSE_NE | QV_DIAG_NWSE_SW;
    static constexpr uint32_t QV_DIAG_SWNE = QV_DIAG_SWNE_SE | QV_DIAG_SWNE_NW;
    // Missing floor (open to the cell below) per half.
    static constexpr uint32_t QV_FLOOR_NE = 0x100;
    static constexpr uint32_t QV_FLOOR_SE = 0x200;
    static constexpr uint32_t QV_FLOOR_NW = 0x400;
    static constexpr uint32_t QV_FLOOR_SW = 0x800;
    static constexpr uint32_t QV_NO_FLOOR = 0xF00;
    // Missing ceiling (open to the cell above) per half.
    static constexpr uint32_t QV_CEILING_NE = 0x1000;
    static constexpr uint32_t QV_CEILING_SE = 0x2000;
    static constexpr uint32_t QV_CEILING_NW = 0x4000;
    static constexpr uint32_t QV_CEILING_SW = 0x8000;
    static constexpr uint32_t QV_NO_CEILING = 0xF000;
    // Cells of a hand-made grid file cut by a diagonal, before processing turns them into faces.
    static constexpr uint32_t QV_MARK_NWSE = 0x10000;
    static constexpr uint32_t QV_MARK_SWNE = 0x20000;
    static constexpr uint32_t QV_EMPTY = 0x40000;
    static constexpr uint32_t QV_BLOCKED = 0x80000;

    static bool IsRoomCell(uint32_t inFlags) { return (inFlags & (QV_EMPTY | QV_BLOCKED)) == 0; }

    // Two opposite missing halves leave no floor at all (and likewise for the ceiling).
    static uint32_t CompletePairs(uint32_t inFlags)
    {
        const uint32_t floor = inFlags & QV_NO_FLOOR;
        if ((floor & (QV_FLOOR_NE | QV_FLOOR_SW)) == (QV_FLOOR_NE | QV_FLOOR_SW) ||
            (floor & (QV_FLOOR_SE | QV_FLOOR_NW)) == (QV_FLOOR_SE | QV_FLOOR_NW))
            inFlags |= QV_NO_FLOOR;
        const uint32_t ceiling = inFlags & QV_NO_CEILING;
        if ((ceiling & (QV_CEILING_NE | QV_CEILING_SW)) == (QV_CEILING_NE | QV_CEILING_SW) ||
            (ceiling & (QV_CEILING_SE | QV_CEILING_NW)) == (QV_CEILING_SE | QV_CEILING_NW))
            inFlags |= QV_NO_CEILING;
        return inFlags;
    }

    // inFlags with the bits added: an empty cell is cleared first; the pairs completed.
    static uint32_t WithBits(uint32_t inFlags, uint32_t inBits)
    {
        if (inFlags == QV_EMPTY)
            inFlags = 0;
        return CompletePairs(inFlags | inBits);
    }
};
