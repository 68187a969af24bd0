#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include <cstdint>
#include <map>

class QVEntity;
class QVTable;
struct QVEncodeContext;

// A creature the spawner stored away: the slot key it had and where it was.
struct QVStoredXeno
{
    int32_t mKey = -1;
    QVVector mPosition = QVVector(0.0f, 0.0f, 0.0f);
};

// "XenoSpawnGroups": the bookkeeping of a spawner of hostile creatures, kept only to be saved and
// loaded. Its generator name and group capacity come from the owner's script
// ("XenoSpawnGeneratorName", "XenoSpawnGroupCapacity"); the group index and count, the creatures
// of the current group by slot key and the stored creatures with their positions come from the
// saved "Components" table and go back into it. A record exists only on an entity decoded from a
// table that holds it; it goes with its owner. The creatures are kept by key in key order, so a
// save writes them in the same order every time. Gameplay thread only.
struct QVXenoSpawnGroupsComponent : QVComponentHeader
{
    QVEnum mGeneratorName;
    int32_t mGroupCapacity = 0;
    int32_t mGroupIndex = 0;
    int32_t mGroupCount = 0;
    std::map<int32_t, QVID> mXenos;
    QVArray<QVStoredXeno> mStoredXenos = QVArray<QVStoredXeno>(1);

    // The generator name and group capacity from the owner's script.
    bool Init(QVEntity& ioOwner);
    // "GroupIndex", "GroupCount", "Xenos" = { "Count", 0 .. Count-1 = { "Key", "ID" } } and, when
    // there are stored creatures, "StoredXenos" = { "Length", "Capacity", 0 .. Length-1 =
    // { "Key", "Position" } }.
    void Encode(QVEntity& ioOwner, QVTable& ioTable, const QVEncodeContext& inContext) const;
    // Reads the same keys, each defaulting to the record's value; a creature key read twice keeps
    // the last identifier. An identifier that is none or the counter's end is read as none, so a
    // damaged save cannot use up the identifiers.
    void Decode(QVEntity& ioOwner, const QVTable& inTable);
};
