#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <unordered_map>

// The content manager's palette variants of materials, by palette name and source material,
// behind the palette-variant lock. An entry holds a reference to its source material as well,
// so the source's address cannot be reused by another material while the entry exists.
class QVPaletteVariantCache
{
public:
    QVPaletteVariantCache() = default;
    QVPaletteVariantCache(const QVPaletteVariantCache&) = delete;
    QVPaletteVariantCache& operator=(const QVPaletteVariantCache&) = delete;

    // The cached variant, or null.
    QVSmartReference<QVRefObject> GetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial) const;
    // Caches a variant, replacing an older one; a null source caches nothing.
    void SetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial, QVRefObject* inVariant);
    // Empties the variants of one palette, or of every palette.
    void ClearPaletteVariants(QVEnum inPaletteName);
    void ClearPaletteVariants();

private:
    struct PaletteVariant
    {
        QVSmartReference<QVRefObject> mpSource;
        QVSmartReference<QVRefObject> mpVariant;
    };
    mutable QVMutex mPaletteVariantLock;
    // Palette name -> source material -> (source held, variant).
    std::unordered_map<QVEnum, std::unordered_map<QVRefObject*, PaletteVariant>> mPaletteVariants;
};
