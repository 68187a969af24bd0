#pragma once

#include "content/interiors/QVWallPatternNeighbourhood.h"
#include "content/interiors/QVWallPatternTile.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <unordered_map>

class QVScriptVar;

// A wall pattern of the "WallPatterns" data category: a grid of tiles (tileset, decoration,
// rotation) that the interiors lay along walls, and the statistics derived from it: the list
// of its distinct tiles (the null tile first, at most 16) and every distinct 3 x 3
// neighbourhood with the number of its occurrences. The grid is width x height tiles; the
// tile at (x, y) is number x + y * width.
//
// Shared by counted reference. The record has no lock: whoever keeps one must not Resize,
// Compile or Load it while another thread reads it (the content manager replaces a stored
// pattern by a new object instead of reloading it in place).
class QVDataWallPattern : public QVRefObject
{
public:
    // The tile list holds the null tile and at most 15 others.
    static constexpr int32_t QV_MAX_TILE_COUNT = 16;
    // Grid size of a table without "Width" or "Height".
    static constexpr int32_t QV_DEFAULT_WIDTH = 12;
    static constexpr int32_t QV_DEFAULT_HEIGHT = 6;
    // The largest width or height a table may ask for; larger or negative sizes are reported
    // and clamped, so a damaged table cannot make the grid exhaust memory.
    static constexpr int32_t QV_MAX_SIDE = 256;

    // Reads "Name" (the current name when absent), "Width" (default 12), "Height" (default 6)
    // and the arrays "Tilesets", "Decorations" and "Rotations" (keys 1 to width x height; a
    // missing array or entry, or one of another type, gives the empty name or 0), makes the
    // grid from them and compiles it. Nothing else is reported.
    void Load(const QVScriptVar& inTable);
    // Writes "Name", "Width", "Height" and the three arrays with the keys 1 to width x height.
    // The arrays are new tables of the receiving table's Lua state.
    void Save(QVScriptVar& ioTable) const;
    // A new grid of inWidth x inHeight tiles (inTileset, inDecoration, 0) that keeps every old
    // tile still inside it. The derived data stays as it was until Compile.
    void Resize(int32_t inWidth, int32_t inHeight, QVEnum inTileset, QVEnum inDecoration);
    // Rebuilds the tile list, the tile indices and the neighbourhoods from the grid. A 16th
    // distinct tile besides the null tile (and every further one) is reported once and counts
    // as the null tile.
    void Compile();
    // -1 without tiles; otherwise the "DecorationResolution" of the interior tileset named by
    // tile 0's tileset, or -1 when no tileset has that name.
    int32_t GetDecorationResolution() const;

    QVEnum GetName() const { return mName; }
    void SetName(QVEnum inName) { mName = inName; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // The tile at (x, y); the null tile outside the grid.
    QVWallPatternTile GetTile(int32_t inX, int32_t inY) const;
    // Changes one tile (nothing outside the grid); the derived data waits for Compile.
    void SetTile(int32_t inX, int32_t inY, const QVWallPatternTile& inTile);
    const QVArray<QVWallPatternTile>& GetTiles() const { return mTiles; }

    // The distinct tiles in index order, the null tile at 0.
    const QVArray<QVWallPatternTile>& GetTileList() const { return mTileList; }
    // The index of a tile in the tile list; 0 for the null tile, for a tile over the limit and
    // for a tile the grid does not hold.
    int32_t GetTileIndex(const QVWallPatternTile& inTile) const;
    // In order of first occurrence, x outer and y inner.
    const QVArray<QVWallPatternNeighbourhood>& GetNeighbourhoods() const { return mNeighbourhoods; }

private:
    // The index of the tile at (x, y) after Compile's first pass; 0 outside the grid.
    int32_t GetIndexAt(int32_t inX, int32_t inY) const;

    QVEnum mName;
    QVArray<QVWallPatternTile> mTiles;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::unordered_map<QVWallPatternTile, int32_t> mTileIndices;
    QVArray<QVWallPatternTile> mTileList;
    QVArray<QVWallPatternNeighbourhood> mNeighbourhoods;
};
