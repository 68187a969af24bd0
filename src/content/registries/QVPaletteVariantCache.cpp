/*
 * Caches material variants in two nested maps, first by palette name and then by the address of
 * the source material. Setting an entry holds both materials, and clearing releases them together.
 */
#include "content/registries/QVPaletteVariantCache.h"

QVSmartReference<QVRefObject> QVPaletteVariantCache::GetPaletteVariant(QVEnum inPaletteName,
                                                                       QVRefObject* inSourceMaterial) const
{
    QVScopedLock lock(mPaletteVariantLock);
    const auto palette = mPaletteVariants.find(inPaletteName);
    if (palette == mPaletteVariants.end())
        return nullptr;
    // Matches the address, not the contents, so an equal copy of the material finds nothing.
    const auto variant = palette->second.find(inSourceMaterial);
    return variant != palette->second.end() ? variant->second.mpVariant : nullptr;
}

void QVPaletteVariantCache::SetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial,
                                              QVRefObject* inVariant)
{
    if (!inSourceMaterial)
        return;
    QVScopedLock lock(mPaletteVariantLock);
    PaletteVariant& entry = mPaletteVariants[inPaletteName][inSourceMaterial];
    // This reference keeps the address used as the key from being reused.
    entry.mpSource = inSourceMaterial;
    entry.mpVariant = inVariant;
}

void QVPaletteVariantCache::ClearPaletteVariants(QVEnum inPaletteName)
{
    QVScopedLock lock(mPaletteVariantLock);
    // Unknown names are ignored.
    mPaletteVariants.erase(inPaletteName);
}

void QVPaletteVariantCache::ClearPaletteVariants()
{
    QVScopedLock lock(mPaletteVariantLock);
    mPaletteVariants.clear();
}
