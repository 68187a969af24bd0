#pragma once

#include "planets/QVHeightfieldCell.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"

#include <cfloat>
#include <cstdint>

// A square grid of surface samples of one terrain node, row by row, with the smallest and
// largest height once the cells are filled.
class QVHeightfield : public QVRefObject
{
public:
    QVHeightfield(int32_t inWidth, int32_t inHeight);
    ~QVHeightfield() override = default;

    // The height of cell (column, row).
    virtual float Get(int32_t inColumn, int32_t inRow) const;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    float GetMinimumHeight() const { return mMinimumHeight; }
    float GetMaximumHeight() const { return mMaximumHeight; }
    // The cells; read them under the owner's lock while another thread may fill them.
    const QVArray<QVHeightfieldCell>& GetCells() const { return mCells; }
    // Cell (column, row), or null outside the grid or beyond the cells filled so far.
    QVHeightfieldCell* FindCell(int32_t inColumn, int32_t inRow)
    {
        const int32_t index = inColumn + inRow * mWidth;
        return inColumn < 0 || inRow < 0 || inColumn >= mWidth || index >= mCells.GetCount() ? nullptr : &mCells[index];
    }

protected:
    QVArray<QVHeightfieldCell> mCells;
    int32_t mWidth;
    int32_t mHeight;
    float mMinimumHeight = FLT_MAX;
    float mMaximumHeight = -FLT_MAX;
};
