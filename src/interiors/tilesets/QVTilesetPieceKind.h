#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// The kinds of tileset pieces (QVTilesetPieceKey::mKind). The numbering is shared by the
// loaders, the lookups and the construction of interiors.
enum QVTilesetPieceKind : int32_t
{
    QV_PIECE_WALL = 0,
    QV_PIECE_WALL_ANGLED = 1,
    QV_PIECE_DOOR_FRAME = 2,
    QV_PIECE_DOOR_FRAME_ANGLED = 3,
    QV_PIECE_CORNER = 4,
    QV_PIECE_FLOOR = 5,
    QV_PIECE_FLOOR_NE = 6,
    QV_PIECE_FLOOR_NW = 7,
    QV_PIECE_CEILING = 8,
    QV_PIECE_CEILING_NE = 9,
    QV_PIECE_CEILING_NW = 10,
    QV_PIECE_INNER_CAP = 11,
    QV_PIECE_CAP_225 = 12,
    QV_PIECE_CAP_270 = 13,
    QV_PIECE_CAP_315 = 14,
    QV_PIECE_CAP_360 = 15,
    QV_PIECE_CAP_225_MIRRORED = 16,
    QV_PIECE_CAP_270_MIRRORED = 17,
    QV_PIECE_CAP_315_MIRRORED = 18,
    // A key of this kind never finds anything.
    QV_PIECE_NONE = 19,
};

// The style of lookups for decorated walls: any decorated piece of the tileset.
QV_ENUM(QV_GENERIC_DECORATION_MARKER);

// The tileset every lookup falls back to when a tileset lacks a piece.
inline const char* const QV_FALLBACK_TILESET = "Bridge";
