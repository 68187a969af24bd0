#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <vector>

// A grid of colours (red, green, blue, alpha as floats 0 to 1), row by row; the inventory
// icons are built from images read into one.
class QVColorGrid
{
public:
    struct Cell
    {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;
    };

    QVColorGrid() = default;
    // inWidth x inHeight cells, each inFill; negative sizes count as 0.
    QVColorGrid(int32_t inWidth, int32_t inHeight, const Cell& inFill);

    // Replaces the grid with the image of that name in the texture folder (through the mods'
    // overrides). A four-channel file is stored bottom row first (row 0 is the image's last
    // row); other files top row first. False, and the grid kept, when it cannot be decoded.
    bool LoadImage(QVEnum inName);

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // The cell at (x, y); the caller keeps inside the grid.
    const Cell& GetCell(int32_t inX, int32_t inY) const { return mCells[Index(inX, inY)]; }
    void SetCell(int32_t inX, int32_t inY, const Cell& inCell) { mCells[Index(inX, inY)] = inCell; }

private:
    size_t Index(int32_t inX, int32_t inY) const
    {
        return static_cast<size_t>(inY) * static_cast<size_t>(mWidth) + static_cast<size_t>(inX);
    }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<Cell> mCells;
};
