#pragma once

#include "render/views/QVView.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVGeometry;

// A flat board of coloured boxes, one per cell of an interior generator's grid, so that the
// layout of an interior can be watched while it is generated. The board is built on the
// gameplay thread before the view is handed to the render context as a stored object; later a
// fresh view carrying only the cells' colours (a carrier) is sent with the update message and
// the stored board takes them on the render thread.
class QVInteriorGenView : public QVView
{
public:
    QVInteriorGenView() = default;

    // One box per cell, row-major colours (inWidth x inDepth entries), at
    // (column x step x + 0.5, row x step y + 0.5, height x 1.15). Colours missing from a short
    // list leave their boxes out.
    void BuildCells(int32_t inWidth, int32_t inDepth, const QVArray<QVVector>& inColors, float inStepX, float inStepY,
                    float inHeight);
    // Keeps the colours only: this view is then a carrier for ApplyColors.
    void CaptureColors(int32_t inWidth, int32_t inDepth, const QVArray<QVVector>& inColors);
    // Every box takes the carrier's colour of its cell. A carrier whose grid is smaller than
    // the board (in either direction) or short of colours is refused with a report: its
    // entries would not line up with the boxes. False when refused.
    bool ApplyColors(const QVInteriorGenView& inCarrier);

    int32_t GetCellsWidth() const { return mCellsWidth; }
    int32_t GetCellsHeight() const { return mCellsHeight; }
    // The box of a cell; null outside the board or for a cell without one.
    QVGeometry* GetCell(int32_t inColumn, int32_t inRow) const;
    const QVArray<QVVector>& GetColors() const { return mColors; }

    QVInteriorGenView* AsInteriorGenView() override { return this; }
    bool IsInteriorGenView() const override { return true; }

private:
    static void SetCellColor(QVGeometry& ioCell, const QVVector& inColor);

    // Plain pointers: the boxes are children of the view, which holds their references.
    QVArray<QVGeometry*> mCells{1};
    int32_t mCellsWidth = 0;
    int32_t mCellsHeight = 0;
    QVArray<QVVector> mColors{1};
    int32_t mColorsWidth = 0;
    int32_t mColorsHeight = 0;
};
