/*
 * Keeps particle definitions in two places in step: the content manager's records and the
 * materials built for drawing. A new definition goes through File, while records loaded from
 * editor data go through RebuildLoaded, which first repairs their vectors and then builds from the
 * stored copy.
 */
#include "game/services/QVParticleRecords.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVParticleMaterialsInterface.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>

namespace
{
// Particle records are three levels deep (system, styles, style, keys, key); a deeper table is
// not walked, so a damaged record cannot make the walk unbounded.
constexpr int32_t kMaxDepth = 6;

// The count rejects tables with more entries: {1, 2, 3} passes, {1, 2, 3, x = 4} has four pairs
// and fails.
bool IsThreeNumbers(const QVScriptVar& inValue)
{
    if (!inValue.IsTable())
        return false;
    int32_t count = 0;
    inValue.ForEachPair([&count](const QVScriptVar&, const QVScriptVar&) { ++count; });
    return count == 3 && inValue.GetTableValue(1).IsNumber() && inValue.GetTableValue(2).IsNumber() &&
           inValue.GetTableValue(3).IsNumber();
}

void Restore(const QVScriptVar& ioTable, int32_t inDepth)
{
    // The top table is depth 0, so tables at depths 0 to 5 are walked and one at depth 6 is left
    // as it is.
    if (inDepth >= kMaxDepth || !ioTable.IsTable())
        return;
    QVScriptVar table = ioTable;
    table.ForEachPair([&table, inDepth](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        // SetVector needs a string key, so three numbers under a numeric key stay a table and are
        // merely walked. The key written is one already present, so the walk gains no new keys.
        if (inKey.IsString() && IsThreeNumbers(inValue))
            table.SetVector(inKey.AsString("").c_str(), inValue.AsVector(QVVector(0.0f, 0.0f, 0.0f), true));
        else if (inValue.IsTable())
            Restore(inValue, inDepth + 1);
    });
}
} // namespace

void QVParticleRecords::File(QVGameplayContext& ioGameplay, QVContentManager& ioContent, const QVScriptVar& inTable)
{
    if (!inTable.IsTable())
        return;
    ioContent.SetDataScript(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS, inTable);
    ioGameplay.GetSubsystems().GetParticleMaterials().CreateParticleMaterial(inTable);
}

void QVParticleRecords::RebuildLoaded(QVGameplayContext& ioGameplay, QVContentManager& ioContent,
                                      const QVScriptVar& inEditorData)
{
    const QVScriptVar records = inEditorData.GetTableValue(QVDataCategory::GetName(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS));
    if (!records.IsTable())
        return;
    records.ForEachPairSorted([&](const QVScriptVar&, const QVScriptVar& inRecord) {
        if (!inRecord.IsTable())
            return;
        // Vectors must be back before the material is built, because the builder reads this data.
        RestoreVectors(inRecord);
        // The record as the content manager keeps it now (the load filed it under its name).
        const QVScriptVar stored =
            ioContent.GetDataScript(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS, inRecord.GetEnum("Name", QVEnum()));
        // The loaded record itself serves when the content manager has no table under that name.
        ioGameplay.GetSubsystems().GetParticleMaterials().CreateParticleMaterial(stored.IsTable() ? stored : inRecord);
    });
}

void QVParticleRecords::RestoreVectors(const QVScriptVar& ioTable)
{
    Restore(ioTable, 0);
}
