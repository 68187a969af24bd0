// The text and encoded forms of QVPalette.
#include "content/palettes/QVPalette.h"

#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"

namespace
{
void WriteColor(QVStream& ioStream, const QVVector& inColor)
{
    ioStream.WriteFloat(inColor.x);
    ioStream.WriteFloat(inColor.y);
    ioStream.WriteFloat(inColor.z);
}

QVVector ReadColor(QVStream& ioStream)
{
    QVVector color;
    // Separate statements fix the order x, y, z to match WriteColor; as arguments of one
    // constructor call in parentheses, the three reads could run in any order.
    color.x = ioStream.ReadFloat();
    color.y = ioStream.ReadFloat();
    color.z = ioStream.ReadFloat();
    return color;
}
} // namespace

// Nothing in the stream marks field boundaries, so Load must read back in exactly this order: tag,
// palette name, entry count, then for each entry its name and twelve floats. The emit bloom and
// emit colour have no place in this form; only EncodeEntries carries them.
void QVPalette::Save(QVStream& ioStream) const
{
    ioStream.WriteCString("PALETTE");
    ioStream.WriteEnum(mName);
    ioStream.WriteInt(static_cast<int32_t>(mEntries.size()));
    for (const auto& [name, entry] : mEntries)
    {
        ioStream.WriteEnum(entry.mName);
        WriteColor(ioStream, entry.mDiffuse);
        ioStream.WriteFloat(entry.mEmitValue);
        WriteColor(ioStream, entry.mSpecular);
        ioStream.WriteFloat(entry.mSpecularHardness);
        WriteColor(ioStream, entry.mBacksideColor);
        // Load reads and drops one float here. Removing it from one side alone would shift every
        // following entry by a float.
        ioStream.WriteFloat(0.0f);
    }
}

// The palette is not emptied first: entries already held under names the stream does not mention
// stay. A zero or negative count reads no entries.
void QVPalette::Load(QVStream& ioStream)
{
    ioStream.CheckNextString("PALETTE");
    mName = QVEnum(ioStream.ReadString());
    const int32_t count = ioStream.ReadInt();
    for (int32_t i = 0; i < count; ++i)
    {
        // The count comes from the file: a damaged one must not keep us reading past its end.
        if (ioStream.IsOpen() && ioStream.IsEOF())
        {
            QV_REPORT_ERROR("QVPalette::Load(): " + ioStream.GetName() + " ends after " + QVString(i) + " of " +
                            QVString(count) + " palette entries");
            break;
        }
        // The name comes first because it selects the slot that the floats then fill in place. The
        // slot's emit bloom and emit colour keep whatever GetEntry returned, as this form has no
        // values for them.
        QVMaterialSlot& entry = GetEntry(QVEnum(ioStream.ReadString()));
        entry.mDiffuse = ReadColor(ioStream);
        entry.mEmitValue = ioStream.ReadFloat();
        entry.mSpecular = ReadColor(ioStream);
        entry.mSpecularHardness = ioStream.ReadFloat();
        entry.mBacksideColor = ReadColor(ioStream);
        ioStream.ReadFloat();
    }
}

// Entries are keyed by number from 0 in the order of mEntries, with the total beside them: three
// entries give keys 0, 1 and 2 and a "Count" of 3. DecodeEntries depends on that gapless
// numbering.
void QVPalette::EncodeEntries(QVSLTable& ioTable) const
{
    QVSmartReference<QVTable> entries = ioTable.SetTable("PaletteData", nullptr);
    QVSLTable* table = entries->AsSLTable();
    int32_t index = 0;
    for (const auto& [name, entry] : mEntries)
    {
        QVSmartReference<QVSLTable> encoded(QVSLTable::TakeFromPool());
        encoded->SetEnum("Name", entry.mName);
        encoded->SetVector("Diffuse", entry.mDiffuse);
        encoded->SetFloat("EmitValue", entry.mEmitValue);
        encoded->SetFloat("EmitBloom", entry.mEmitBloom);
        encoded->SetVector("EmitColor", entry.mEmitColor);
        encoded->SetVector("Specular", entry.mSpecular);
        encoded->SetFloat("SpecularHardness", entry.mSpecularHardness);
        // This form spells the key "Backside"; the script form says "BacksideColor".
        encoded->SetVector("Backside", entry.mBacksideColor);
        table->SetAtom(QVSLAtom::MakeNumber(index), QVSLAtom(encoded.Get()));
        ++index;
    }
    table->SetInt("Count", index);
}

// Without a "PaletteData" table the palette is left as it was; with one, its entries are merged
// into those already held.
void QVPalette::DecodeEntries(const QVSLTable& inTable)
{
    const QVSmartReference<QVTable> found = inTable.GetTable("PaletteData");
    QVSLTable* entries = found ? found->AsSLTable() : nullptr;
    if (!entries)
        return;
    // A missing "Count" reads as 0, so no entry is decoded even if numbered ones are present.
    const int32_t count = entries->GetInt("Count", 0);
    // The entries are the table's pairs besides "Count": a larger count read from a file
    // cannot make us look up keys that cannot be there.
    const int32_t limit = count < entries->GetCount() ? count : entries->GetCount();
    // Lets a missing emit colour stay distinct from a stored black, as QV_UNSET does for the emit
    // bloom below.
    const QVVector unsetColor{QVMaterialSlot::QV_UNSET, QVMaterialSlot::QV_UNSET, QVMaterialSlot::QV_UNSET};
    for (int32_t i = 0; i < limit; ++i)
    {
        const QVSLTable* encoded = entries->GetTable(i);
        if (!encoded)
        {
            QV_REPORT_ERROR("QVPalette::DecodeEntries(): PaletteData has no entry " + QVString(i) + " of " +
                            QVString(count));
            continue;
        }
        QVMaterialSlot slot;
        slot.mName = encoded->GetEnum("Name", QVEnum());
        slot.mDiffuse = encoded->GetVector("Diffuse", QVVector(), false);
        slot.mEmitValue = encoded->GetFloat("EmitValue", 0.0f);
        slot.mEmitBloom = encoded->GetFloat("EmitBloom", QVMaterialSlot::QV_UNSET);
        slot.mEmitColor = encoded->GetVector("EmitColor", unsetColor, false);
        slot.mSpecular = encoded->GetVector("Specular", QVVector(), false);
        slot.mSpecularHardness = encoded->GetFloat("SpecularHardness", 50.0f);
        slot.mBacksideColor = encoded->GetVector("Backside", QVVector(), false);
        // The whole slot is replaced, so a name given twice keeps its later entry and nothing of
        // an earlier slot survives, unlike Load, which fills only some fields.
        mEntries[slot.mName] = slot;
    }
}
