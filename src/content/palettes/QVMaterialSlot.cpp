/*
 * Overlays a palette entry on a material slot group by group, so what the entry leaves unset keeps
 * the slot's value.
 */
#include "content/palettes/QVMaterialSlot.h"

void QVMaterialSlot::ApplySetValues(const QVMaterialSlot& inEntry)
{
    // Black, (0, 0, 0), counts as set and is copied.
    if (IsSet(inEntry.mDiffuse.x))
        mDiffuse = inEntry.mDiffuse;
    if (IsSet(inEntry.mEmitValue))
        mEmitValue = inEntry.mEmitValue;
    if (IsSet(inEntry.mEmitBloom))
        mEmitBloom = inEntry.mEmitBloom;
    if (IsSet(inEntry.mEmitColor.x))
        mEmitColor = inEntry.mEmitColor;
    if (IsSet(inEntry.mSpecular.x))
        mSpecular = inEntry.mSpecular;
    if (IsSet(inEntry.mSpecularHardness))
        mSpecularHardness = inEntry.mSpecularHardness;
    if (IsSet(inEntry.mBacksideColor.x))
        mBacksideColor = inEntry.mBacksideColor;
}
