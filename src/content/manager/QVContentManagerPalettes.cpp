// The palette registry and the palette-variant cache of the content manager.
#include "content/manager/QVContentManager.h"

QVSmartReference<QVPalette> QVContentManager::GetPalette(QVEnum inName)
{
    return mPalettes.GetPalette(inName);
}

void QVContentManager::SetPalette(QVEnum inName, QVPalette* inPalette)
{
    // The palette lock and then the variant lock, one after the other, never nested.
    mPalettes.SetPalette(inName, inPalette);
    ClearPaletteVariants(inName);
}

void QVContentManager::CreatePalette(const QVScriptVar& inTable)
{
    // Allocated directly, not taken from the pool; it returns to the pool when released.
    QVSmartReference<QVPalette> palette(new QVPalette());
    palette->SetFromTable(inTable);
    SetPalette(palette->GetName(), palette.Get());
}

QVSmartReference<QVRefObject> QVContentManager::GetPaletteVariant(QVEnum inPaletteName,
                                                                  QVRefObject* inSourceMaterial) const
{
    return mPaletteVariants.GetPaletteVariant(inPaletteName, inSourceMaterial);
}

void QVContentManager::SetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial, QVRefObject* inVariant)
{
    mPaletteVariants.SetPaletteVariant(inPaletteName, inSourceMaterial, inVariant);
}

void QVContentManager::ClearPaletteVariants(QVEnum inPaletteName)
{
    mPaletteVariants.ClearPaletteVariants(inPaletteName);
}

void QVContentManager::ClearPaletteVariants()
{
    mPaletteVariants.ClearPaletteVariants();
}
