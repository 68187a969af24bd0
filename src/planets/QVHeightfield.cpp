/*
 * Sizes a grid of cells up front and reads heights from it by row-major index.
 */
#include "planets/QVHeightfield.h"

QVHeightfield::QVHeightfield(int32_t inWidth, int32_t inHeight)
    : mCells(inWidth * inHeight), mWidth(inWidth), mHeight(inHeight)
{
    mCells.SetCount(inWidth * inHeight);
}

float QVHeightfield::Get(int32_t inColumn, int32_t inRow) const
{
    return mCells[inColumn + inRow * mWidth].mHeight;
}
