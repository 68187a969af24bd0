/*
 * Builds a board of coloured boxes and later recolours it from the list another view carries.
 * BuildCells clones one template box per coloured cell and files it by row-major index;
 * ApplyColors walks the same cells and replaces their materials. Board and carrier may differ in
 * width, so each is indexed with its own.
 */
#include "render/views/QVInteriorGenView.h"

#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"
#include "runtime/core/QVErrorReporter.h"

void QVInteriorGenView::SetCellColor(QVGeometry& ioCell, const QVVector& inColor)
{
    // Each call makes a new material, so the colour set here reaches no other box.
    const QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetUnlit(true);
    material->SetPassUpdate();
    material->SetColor(0, inColor.x, inColor.y, inColor.z);
    ioCell.SetMaterial(material.Get());
}

void QVInteriorGenView::BuildCells(int32_t inWidth, int32_t inDepth, const QVArray<QVVector>& inColors, float inStepX,
                                   float inStepY, float inHeight)
{
    if (inWidth <= 0 || inDepth <= 0)
        return;
    // The template is only cloned; it is released when the board is built.
    const QVSmartReference<QVGeometry> box(new QVGeometry());
    QVMakeInvertedBoxGeometry(*box, 1.85f, 1.85f, 0.15f);
    mCellsWidth = inWidth;
    mCellsHeight = inDepth;
    // Every slot starts null, so a cell that gets no box is skipped by ApplyColors and reads as
    // null through GetCell.
    mCells.SetCount(0);
    for (int32_t i = 0; i < inWidth * inDepth; ++i)
        mCells.Add(nullptr);
    for (int32_t r = 0; r < inDepth; ++r)
        for (int32_t c = 0; c < inWidth; ++c)
        {
            // On a board 3 wide and 2 deep with 4 colours, indices 0 to 3 get boxes and the last
            // two cells of the second row stay null.
            const int32_t index = c + r * inWidth;
            if (index >= inColors.GetCount())
                continue;
            const QVSmartReference<QVObject> clone = box->Clone();
            QVGeometry* cell = clone->AsGeometry();
            SetCellColor(*cell, inColors[index]);
            QVTransform transform;
            transform.SetTranslate(QVPreciseVector(static_cast<double>(c) * inStepX + 0.5,
                                                   static_cast<double>(r) * inStepY + 0.5, inHeight * 1.15));
            cell->SetLocalTransform(transform);
            // The local reference to the clone ends with this iteration. The parent's reference
            // then keeps the box alive, and the plain pointer stored next relies on it.
            cell->SetParent(this);
            mCells[index] = cell;
        }
}

void QVInteriorGenView::CaptureColors(int32_t inWidth, int32_t inDepth, const QVArray<QVVector>& inColors)
{
    mColors = inColors;
    mColorsWidth = inWidth;
    mColorsHeight = inDepth;
}

bool QVInteriorGenView::ApplyColors(const QVInteriorGenView& inCarrier)
{
    // The check comes before the first box is changed, so a refused carrier leaves the board as it
    // was.
    if (inCarrier.mColorsWidth < mCellsWidth || inCarrier.mColorsHeight < mCellsHeight ||
        inCarrier.mColors.GetCount() < inCarrier.mColorsWidth * inCarrier.mColorsHeight)
    {
        QV_REPORT_ERROR("Interior generator view: the colours sent are fewer than the board's cells");
        return false;
    }
    // With a board 3 wide and a carrier 4 wide, column 1 of row 2 is box 7 but colour 9.
    for (int32_t r = 0; r < mCellsHeight; ++r)
        for (int32_t c = 0; c < mCellsWidth; ++c)
            if (QVGeometry* cell = mCells[c + r * mCellsWidth])
                SetCellColor(*cell, inCarrier.mColors[c + r * inCarrier.mColorsWidth]);
    return true;
}

QVGeometry* QVInteriorGenView::GetCell(int32_t inColumn, int32_t inRow) const
{
    // Each coordinate is checked by itself: at width 3, column 3 of row 0 would otherwise give
    // index 3, the first cell of row 1.
    if (inColumn < 0 || inRow < 0 || inColumn >= mCellsWidth || inRow >= mCellsHeight)
        return nullptr;
    return mCells[inColumn + inRow * mCellsWidth];
}
