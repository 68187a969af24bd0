/*
 * Holds a grid of wall tiles and derives from it the statistics of which tiles stand next to each
 * other. Load and Save exchange the grid with script tables, while Resize and SetTile edit it in
 * place. Compile numbers the distinct tiles and counts each different 3 by 3 neighbourhood, with
 * one bit per tile number. Load compiles by itself; after Resize or SetTile the caller has to run
 * Compile before relying on tile indices or neighbourhoods. Tiles lie row by row, at x + y *
 * width.
 */
#include "content/records/QVDataWallPattern.h"

#include "content/interiors/QVInteriorTileset.h"
#include "content/manager/QVContentManager.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <string>

namespace
{
// The (dx, dy) offsets of the nine masks of a neighbourhood, top row first.
constexpr int32_t QV_NEIGHBOUR_OFFSETS[QVWallPatternNeighbourhood::QV_MASK_COUNT][2] = {
    {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1},
};

// A grid side from a table: reported and clamped when outside [0, QV_MAX_SIDE].
int32_t CheckSide(int32_t inSide, const char* inWhat, QVEnum inName)
{
    if (inSide >= 0 && inSide <= QVDataWallPattern::QV_MAX_SIDE)
        return inSide;
    QV_REPORT_ERROR(QVString("Wall Pattern ") + inName.GetString() + " " + inWhat + " out of range: " +
                    QVString(inSide));
    return std::clamp(inSide, 0, QVDataWallPattern::QV_MAX_SIDE);
}
} // namespace

void QVDataWallPattern::Load(const QVScriptVar& inTable)
{
    mName = inTable.GetEnum("Name", mName);
    // Both sides are bounded before they are multiplied, so data from a table cannot ask for a
    // grid larger than QV_MAX_SIDE squared.
    const int32_t width = CheckSide(inTable.GetInt("Width", QV_DEFAULT_WIDTH), "Width", mName);
    const int32_t height = CheckSide(inTable.GetInt("Height", QV_DEFAULT_HEIGHT), "Height", mName);
    // A missing array reads as nil, whose entries all give the defaults.
    const QVScriptVar tilesets = inTable.GetTableValue("Tilesets");
    const QVScriptVar decorations = inTable.GetTableValue("Decorations");
    const QVScriptVar rotations = inTable.GetTableValue("Rotations");

    const int32_t count = width * height;
    QVArray<QVWallPatternTile> tiles(count);
    // Script arrays count from 1, so key is the grid index plus 1: with width 4, the tile at x 1,
    // y 2 has index 9 and key 10.
    for (int32_t key = 1; key <= count; ++key)
    {
        QVWallPatternTile& tile = tiles.AddDefault();
        tile.mTileset = tilesets.GetEnum(key, QVEnum());
        tile.mDecoration = decorations.GetEnum(key, QVEnum());
        tile.mRotation = rotations.GetInt(key, 0);
    }
    mTiles = std::move(tiles);
    mWidth = width;
    mHeight = height;
    // The indices and neighbourhoods still describe the previous grid until this runs.
    Compile();
}

void QVDataWallPattern::Save(QVScriptVar& ioTable) const
{
    ioTable.SetEnum("Name", mName);
    ioTable.SetInt("Width", mWidth);
    ioTable.SetInt("Height", mHeight);
    // SetTable with no table stores a new empty table of the receiver's own Lua state.
    const QVSmartReference<QVTable> tilesets = ioTable.SetTable("Tilesets", nullptr);
    const QVSmartReference<QVTable> decorations = ioTable.SetTable("Decorations", nullptr);
    const QVSmartReference<QVTable> rotations = ioTable.SetTable("Rotations", nullptr);
    if (!tilesets || !decorations || !rotations || tilesets->GetTableType() != QVTable::QV_TABLE_SCRIPT)
        return;
    QVScriptVar& tilesetArray = static_cast<QVScriptVar&>(*tilesets);
    QVScriptVar& decorationArray = static_cast<QVScriptVar&>(*decorations);
    QVScriptVar& rotationArray = static_cast<QVScriptVar&>(*rotations);
    // Writes the keys that Load reads, grid index plus 1, with the three arrays in step.
    for (int32_t i = 0; i < mTiles.GetCount(); ++i)
    {
        tilesetArray.SetTableValue(i + 1, mTiles[i].mTileset.GetString());
        decorationArray.SetTableValue(i + 1, mTiles[i].mDecoration.GetString());
        rotationArray.SetTableValue(i + 1, mTiles[i].mRotation);
    }
}

void QVDataWallPattern::Resize(int32_t inWidth, int32_t inHeight, QVEnum inTileset, QVEnum inDecoration)
{
    const int32_t width = std::max(inWidth, 0);
    const int32_t height = std::max(inHeight, 0);
    QVArray<QVWallPatternTile> tiles(width * height);
    // The whole new grid is filled first, so cells outside the old one keep the given tileset and
    // decoration with rotation 0.
    for (int32_t i = 0; i < width * height; ++i)
        tiles.Add(QVWallPatternTile{inTileset, inDecoration, 0});
    // Copies the overlap cell by cell because the row stride changes: going from width 3 to 2, the
    // tile at x 1, y 1 moves from index 4 to index 3.
    for (int32_t y = 0; y < std::min(height, mHeight); ++y)
    {
        for (int32_t x = 0; x < std::min(width, mWidth); ++x)
            tiles[x + y * width] = mTiles[x + y * mWidth];
    }
    mTiles = std::move(tiles);
    mWidth = width;
    mHeight = height;
}

void QVDataWallPattern::Compile()
{
    mTileIndices.clear();
    mNeighbourhoods.Reset();
    mTileList.Reset();

    // The null tile goes in first to get index 0, the number GetIndexAt gives for positions
    // outside the grid and GetTileIndex for unknown tiles.
    const QVWallPatternTile nullTile = QVWallPatternTile::MakeNull();
    mTileIndices.emplace(nullTile, mTileList.Add(nullTile));

    // Pass 1: every distinct tile gets the next index, x outer and y inner.
    for (int32_t x = 0; x < mWidth; ++x)
    {
        for (int32_t y = 0; y < mHeight; ++y)
        {
            const QVWallPatternTile& tile = mTiles[x + y * mWidth];
            if (mTileIndices.count(tile))
                continue;
            if (mTileList.GetCount() >= QV_MAX_TILE_COUNT)
            {
                // Over the limit: counted as the null tile from here on, and reported once.
                QV_REPORT_ERROR(QVString("Wall Pattern has more than maximum tile count of: ") +
                                QVString(QV_MAX_TILE_COUNT));
                // Entering the tile under index 0 makes its later occurrences pass the lookup
                // above, and pass 2 then treats it like the null tile.
                mTileIndices.emplace(tile, 0);
                continue;
            }
            mTileIndices.emplace(tile, mTileList.Add(tile));
        }
    }

    // Pass 2: the neighbourhood of every position, counted by its nine masks. The map finds an
    // entry already listed without a linear search, which a large grid could not afford.
    std::unordered_map<std::string, int32_t> entryByMasks;
    for (int32_t x = 0; x < mWidth; ++x)
    {
        for (int32_t y = 0; y < mHeight; ++y)
        {
            // One entry is made per grid cell, so the counts of all neighbourhoods add up to width
            // times height.
            QVWallPatternNeighbourhood entry;
            for (int32_t m = 0; m < QVWallPatternNeighbourhood::QV_MASK_COUNT; ++m)
            {
                const int32_t index = GetIndexAt(x + QV_NEIGHBOUR_OFFSETS[m][0], y + QV_NEIGHBOUR_OFFSETS[m][1]);
                // A mask has just the bit of its tile's index set. In a 2 by 1 grid of two
                // different non-null tiles, numbered 1 and 2, the left cell gets 2 at its centre,
                // 4 to its right and 1 everywhere else.
                entry.mMasks[m] = static_cast<int32_t>(1u << index);
            }
            // The key is the raw bytes of the nine masks; the explicit length matters because
            // those bytes include zeros.
            const std::string key(reinterpret_cast<const char*>(entry.mMasks), sizeof(entry.mMasks));
            const auto found = entryByMasks.find(key);
            if (found != entryByMasks.end())
            {
                mNeighbourhoods[found->second].mCount += 1.0f;
                continue;
            }
            entry.mCount = 1.0f;
            entryByMasks.emplace(key, mNeighbourhoods.Add(entry));
        }
    }
}

int32_t QVDataWallPattern::GetDecorationResolution() const
{
    // The first tile's tileset answers for the whole pattern; -1 stands for an empty grid as well
    // as for a tileset that is not found.
    if (mTiles.IsEmpty())
        return -1;
    QVInteriorTileset tileset;
    if (!QVContentManager::Get().FindInteriorTileset(mTiles[0].mTileset, tileset))
        return -1;
    return tileset.mDecorationResolution;
}

QVWallPatternTile QVDataWallPattern::GetTile(int32_t inX, int32_t inY) const
{
    // Being outside the grid is a valid question, answered with the null tile, which matches index
    // 0 from GetIndexAt.
    if (inX < 0 || inY < 0 || inX >= mWidth || inY >= mHeight)
        return QVWallPatternTile::MakeNull();
    return mTiles[inX + inY * mWidth];
}

void QVDataWallPattern::SetTile(int32_t inX, int32_t inY, const QVWallPatternTile& inTile)
{
    // Writes outside the grid are ignored, so the grid never grows here.
    if (inX < 0 || inY < 0 || inX >= mWidth || inY >= mHeight)
        return;
    mTiles[inX + inY * mWidth] = inTile;
}

int32_t QVDataWallPattern::GetTileIndex(const QVWallPatternTile& inTile) const
{
    const auto found = mTileIndices.find(inTile);
    // Answers from the last Compile: a tile placed since then that was not in the grid before
    // gives 0, as the null tile does.
    return found != mTileIndices.end() ? found->second : 0;
}

int32_t QVDataWallPattern::GetIndexAt(int32_t inX, int32_t inY) const
{
    // Compile asks for neighbours of border cells, so coordinates of -1 or one past the last
    // column or row are expected here.
    if (inX < 0 || inY < 0 || inX >= mWidth || inY >= mHeight)
        return 0;
    return GetTileIndex(mTiles[inX + inY * mWidth]);
}
