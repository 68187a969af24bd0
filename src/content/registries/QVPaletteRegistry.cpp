/*
 * Keeps palettes by name in one locked map. The lock covers only copying or swapping references;
 * reporting a missing palette and releasing old ones come after it.
 */
#include "content/registries/QVPaletteRegistry.h"

#include "runtime/core/QVErrorReporter.h"

QVSmartReference<QVPalette> QVPaletteRegistry::GetPalette(QVEnum inName)
{
    QVSmartReference<QVPalette> palette;
    {
        QVScopedLock lock(mLock);
        // operator[] adds an empty entry for an unknown name, which GetCount then counts.
        palette = mPalettes[inName];
    }
    if (!palette)
        QV_REPORT_ERROR("Cannot find palette: " + inName.GetString());
    return palette;
}

void QVPaletteRegistry::SetPalette(QVEnum inName, QVPalette* inPalette)
{
    QVSmartReference<QVPalette> replaced(inPalette);
    {
        QVScopedLock lock(mLock);
        std::swap(mPalettes[inName], replaced);
    }
    // The old palette (now in "replaced") goes back to the pool here, outside the lock.
}

void QVPaletteRegistry::Clear()
{
    // Declared outside the locked scope, so the palettes swapped into it outlive the lock.
    std::unordered_map<QVEnum, QVSmartReference<QVPalette>> dropped;
    {
        QVScopedLock lock(mLock);
        dropped.swap(mPalettes);
    }
}

int32_t QVPaletteRegistry::GetCount() const
{
    QVScopedLock lock(mLock);
    return static_cast<int32_t>(mPalettes.size());
}
