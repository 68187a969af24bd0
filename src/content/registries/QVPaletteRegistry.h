#pragma once

#include "content/palettes/QVPalette.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <unordered_map>

// The palettes registered by name (the content manager's palette registry), behind the palette
// lock. Palettes are released outside the lock, since a released palette takes the pool's lock.
class QVPaletteRegistry
{
public:
    QVPaletteRegistry() = default;
    QVPaletteRegistry(const QVPaletteRegistry&) = delete;
    QVPaletteRegistry& operator=(const QVPaletteRegistry&) = delete;

    // The palette of the name. Without one the error "Cannot find palette: " + name is
    // reported and null returned; the name keeps an empty entry.
    QVSmartReference<QVPalette> GetPalette(QVEnum inName);
    // Stores the palette under the name, replacing (and releasing) an older one.
    void SetPalette(QVEnum inName, QVPalette* inPalette);
    // Drops every palette.
    void Clear();
    // Entries, the empty ones included.
    int32_t GetCount() const;

private:
    mutable QVMutex mLock;
    std::unordered_map<QVEnum, QVSmartReference<QVPalette>> mPalettes;
};
