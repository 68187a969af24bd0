/*
 * Builds palettes from script tables and recolours object trees with them. SetFromTable turns each
 * definition into an entry with unset markers for what is left out; Apply collects the tree's
 * geometries and gives each a variant of its material, from the manager's cache or from
 * MakeVariant. Materials are reached only through the installed QVPaletteMaterialOps, so
 * SetMaterialOps has to come before the first Apply.
 */
#include "content/palettes/QVPalette.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPaletteMaterialOps.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

// Atomic, so installing the operations and reading them from another thread is no data race.
std::atomic<QVPaletteMaterialOps*> QVPalette::sMaterialOps{nullptr};

namespace
{
const QVVector QV_UNSET_COLOR{QVMaterialSlot::QV_UNSET, QVMaterialSlot::QV_UNSET, QVMaterialSlot::QV_UNSET};
} // namespace

QVSmartReference<QVPalette> QVPalette::Create(const QVScriptVar& inTable)
{
    QVSmartReference<QVPalette> palette(TakeFromPool());
    // Filled outside the pool lock: only its creator holds it yet.
    palette->SetFromTable(inTable);
    return palette;
}

QVSmartReference<QVPalette> QVPalette::Acquire()
{
    return QVSmartReference<QVPalette>(TakeFromPool());
}

void QVPalette::SetMaterialOps(QVPaletteMaterialOps* inOps)
{
    sMaterialOps.store(inOps);
}

QVPaletteMaterialOps* QVPalette::GetMaterialOps()
{
    return sMaterialOps.load();
}

void QVPalette::ResetForPool()
{
    mName = QVEnum();
    mEntries.clear();
}

// A new entry starts with the slot defaults, and those count as set: left untouched, its Diffuse
// of (0, 0, 0) would paint matching slots black. SetFromTable avoids this by overwriting every
// group that ApplySetValues tests.
QVMaterialSlot& QVPalette::GetEntry(QVEnum inSlotName)
{
    QVMaterialSlot& entry = mEntries[inSlotName];
    entry.mName = inSlotName;
    return entry;
}

void QVPalette::SetFromTable(const QVScriptVar& inTable)
{
    mName = inTable.GetEnum("Name", QV_BLANK_PALETTE.c_str());
    for (int32_t index = 1;; ++index)
    {
        const QVScriptVar definition = inTable.GetTableValue(index);
        // Only an empty or nil value ends the list; another non-table value is skipped. With
        // tables at 1 and 3, a number at 2 still lets 3 be read, but nothing at 2 ends the loop
        // before it.
        if (definition.IsEmpty() || definition.IsNil())
            break;
        if (!definition.IsTable())
            continue;
        // Every value is read with the unset marker as its default and replaces the entry's
        // value, so a repeated slot name replaces everything the earlier entry set.
        QVMaterialSlot& entry = GetEntry(definition.GetEnum("Name", QVEnum()));
        entry.mDiffuse = definition.GetVector("Diffuse", QV_UNSET_COLOR, false);
        entry.mEmitValue = definition.GetFloat("EmitValue", QVMaterialSlot::QV_UNSET);
        entry.mEmitBloom = definition.GetFloat("EmitBloom", QVMaterialSlot::QV_UNSET);
        entry.mEmitColor = definition.GetVector("EmitColor", QV_UNSET_COLOR, false);
        entry.mSpecular = definition.GetVector("Specular", QV_UNSET_COLOR, false);
        entry.mSpecularHardness = definition.GetFloat("SpecularHardness", QVMaterialSlot::QV_UNSET);
        entry.mBacksideColor = definition.GetVector("BacksideColor", QV_UNSET_COLOR, false);
    }
}

QVSmartReference<QVRefObject> QVPalette::MakeVariant(QVRefObject* inMaterial) const
{
    QVPaletteMaterialOps* ops = GetMaterialOps();
    // Tested before the operations, so a null material returns null without an error report.
    if (!inMaterial)
        return nullptr;
    if (!ops)
    {
        QV_REPORT_ERROR("QVPalette::MakeVariant() has no material operations");
        return nullptr;
    }
    // A material that is already a variant is changed in place.
    QVSmartReference<QVRefObject> variant =
        ops->IsBaseMaterial(inMaterial) ? ops->CloneAsVariant(inMaterial) : QVSmartReference<QVRefObject>(inMaterial);
    if (!variant)
        return nullptr;
    int32_t count = 0;
    QVMaterialSlot* slots = ops->GetSlots(variant.Get(), count);
    if (!slots)
        return variant;
    // Slot names are unique keys here, so a material slot matches at most one entry and the map's
    // unspecified order cannot change the result. The inner loop does not stop at a match, because
    // several slots may share a name.
    for (const auto& [name, entry] : mEntries)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (slots[i].mName == name)
                slots[i].ApplySetValues(entry);
        }
    }
    return variant;
}

void QVPalette::Apply(QVRefObject* inRoot) const
{
    Apply(inRoot, QVContentManager::Get());
}

void QVPalette::Apply(QVRefObject* inRoot, QVContentManager& ioManager) const
{
    QVPaletteMaterialOps* ops = GetMaterialOps();
    if (!inRoot)
        return;
    if (!ops)
    {
        QV_REPORT_ERROR("QVPalette::Apply() has no material operations");
        return;
    }
    // These are plain pointers into the tree, so the caller must keep the tree alive and unchanged
    // until the loop ends.
    QVArray<QVRefObject*> geometries(8);
    ops->CollectGeometries(inRoot, geometries);
    for (QVRefObject* geometry : geometries)
    {
        QVRefObject* material = ops->GetMaterial(geometry);
        if (!material)
            continue;
        QVSmartReference<QVRefObject> variant;
        // The cache is keyed by palette name, and all nameless definitions share this one. Caching
        // them would give one such palette the variants of another with different entries.
        if (mName == QV_BLANK_PALETTE)
            variant = MakeVariant(material);
        else
        {
            variant = ioManager.GetPaletteVariant(mName, material);
            if (!variant)
            {
                variant = MakeVariant(material);
                // A failed variant is not cached, so the next Apply tries again.
                if (variant)
                    ioManager.SetPaletteVariant(mName, material, variant.Get());
            }
        }
        // A material changed in place comes back as the same object, so there is nothing to set on
        // the geometry.
        if (variant && variant.Get() != material)
            ops->SetMaterial(geometry, variant.Get());
    }
}
