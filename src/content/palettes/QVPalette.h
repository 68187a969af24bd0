#pragma once

#include "content/palettes/QVMaterialSlot.h"
#include "runtime/containers/QVPooledRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>

class QVContentManager;
class QVPaletteMaterialOps;
class QVSLTable;
class QVScriptVar;
class QVStream;

// The name of the palette that is never cached: every application makes new variants. A script
// definition without "Name" gets it.
inline const QVEnum QV_BLANK_PALETTE{"BLANK_PALETTE"};

// A named set of material-slot values that recolours models without new model files: for each
// slot name it holds the colours and emission values that replace those of every material slot
// of the same name. Applying it to an object tree gives each geometry node a variant of its
// material; the content manager caches the variants per palette name and source material, so
// that many objects of one model and palette share one variant.
//
// Palettes come from script definitions (SetFromTable), from the text form inside interior map
// files (Save / Load) and from the encoded form inside interior map tables (EncodeEntries /
// DecodeEntries). They are pooled: a palette whose last reference goes is emptied and kept on a
// process-wide free stack for the next Create or Acquire.
//
// A palette's entries hold no lock: they are written while the palette is built, before it is
// shared, and only read afterwards.
class QVPalette : public QVPooledRefObject<QVPalette>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 1;

    using EntryMap = std::unordered_map<QVEnum, QVMaterialSlot>;

    // Use Create or Acquire; a palette made directly still returns to the pool when released.
    QVPalette() = default;

    // A palette from the pool (or a new one) filled from a script definition.
    static QVSmartReference<QVPalette> Create(const QVScriptVar& inTable);
    // An empty palette from the pool (or a new one), for a loader to fill.
    static QVSmartReference<QVPalette> Acquire();

    // The object operations every palette applies with (not owned); null until installed.
    static void SetMaterialOps(QVPaletteMaterialOps* inOps);
    static QVPaletteMaterialOps* GetMaterialOps();

    // Fills name and entries from a script definition: the name under "Name" (BLANK_PALETTE
    // without one), the entries at the integer indices 1, 2, 3 ... up to the first that holds
    // nothing. Each entry table names its slot under "Name"; its "Diffuse", "EmitValue",
    // "EmitBloom", "EmitColor", "Specular", "SpecularHardness" and "BacksideColor" replace the
    // slot's values, every value left out becoming unset. Colours count only as vector objects.
    void SetFromTable(const QVScriptVar& inTable);

    QVEnum GetName() const { return mName; }
    void SetName(QVEnum inName) { mName = inName; }
    const EntryMap& GetEntries() const { return mEntries; }
    // The entry of a slot name, created with the slot defaults when new.
    QVMaterialSlot& GetEntry(QVEnum inSlotName);

    // Recolours every geometry node of the tree: each gets the cached variant of its material
    // for this palette (made and cached on first use; the blank palette makes a new one every
    // time). A node without a material is left alone. The form without a manager uses the
    // process's content manager.
    void Apply(QVRefObject* inRoot) const;
    void Apply(QVRefObject* inRoot, QVContentManager& ioManager) const;
    // This palette's variant of a material: a clone of a base material, or a material that is
    // already a variant changed in place (so every object sharing it changes too); then every
    // set value of each entry is copied into the slots of the entry's name. Null for null.
    QVSmartReference<QVRefObject> MakeVariant(QVRefObject* inMaterial) const;

    // The text form, one value per line: "PALETTE", the name, the number of entries, then per
    // entry its name, Diffuse (3), EmitValue, Specular (3), SpecularHardness, BacksideColor (3)
    // and a 0.
    void Save(QVStream& ioStream) const;
    // Reads the text form into this palette. A block that does not begin with "PALETTE" is
    // reported by the stream and read on. EmitColor and EmitBloom are not in the form: loaded
    // entries keep (0, 0, 0) and 1.
    void Load(QVStream& ioStream);

    // Stores the entries as a native table under "PaletteData" in ioTable: one table per entry
    // under the numbers 0, 1, 2 ..., and "Count". The palette's own name is not written.
    void EncodeEntries(QVSLTable& ioTable) const;
    // Reads the entries of "PaletteData" (nothing when it is absent or not a native table);
    // each replaces the entry of its name.
    void DecodeEntries(const QVSLTable& inTable);

    // Called by the pool when the last reference goes: the name and the entries are emptied.
    void ResetForPool();

private:
    QVEnum mName;
    EntryMap mEntries;

    static std::atomic<QVPaletteMaterialOps*> sMaterialOps;
};
