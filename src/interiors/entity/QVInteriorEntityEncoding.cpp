// QVInteriorEntity: its keys in the savegame table form (the creation lists, and for a savegame
// its map and room identifiers) and its lines in the older text form (its map after the
// entity's own lines).

#include "interiors/entity/QVInteriorEntity.h"

#include "entities/QVEncodeContext.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVRoomEntity.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVStream.h"

namespace
{
// Text savegames from this version on start an interior with two identifier blocks.
constexpr int32_t QV_SAVE_VERSION_ID_BLOCKS = 16;
// The most entries a saved list may claim before its entries are read (far beyond any
// interior): a damaged count is refused instead of read for ever.
constexpr int32_t QV_MAX_SAVED_ENTRIES = 1 << 20;
const char* const QV_MAP_SECTION = "INTERIOR_MAP";

QVSmartReference<QVSLTable> NewTable()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

const QVSLTable* FindTable(const QVSLTable& inTable, const char* inKey)
{
    const QVSLAtom* atom = inTable.Find(QVSLAtom::MakeString(inKey));
    return atom && atom->GetType() == QVSL_ATOM_TABLE ? atom->GetTable() : nullptr;
}

void WriteCreationList(QVSLTable& ioTable, const char* inKey, const QVArray<QVCreationInfo>& inList)
{
    if (inList.IsEmpty())
        return;
    QVSmartReference<QVSLTable> list = NewTable();
    list->SetInt("Length", inList.GetCount());
    list->SetInt("Capacity", inList.GetCapacity());
    for (int32_t i = 0; i < inList.GetCount(); ++i)
    {
        QVSmartReference<QVSLTable> entry = NewTable();
        inList[i].Encode(*entry);
        list->SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
    }
    ioTable.SetTable(inKey, list.Get());
}
} // namespace

void QVInteriorEntity::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetBool("PlayerVisited", mPlayerVisited);
    QVWorldspaceEntity::Encode(ioTable, inContext);
    WriteCreationList(ioTable, "ChildrenToCreate", mChildrenToCreate);
    WriteCreationList(ioTable, "CreationList", mCreationList);
    if (!inContext.mSaveGame || !mpSourceMap)
        return;
    QVSmartReference<QVSLTable> map = NewTable();
    mpSourceMap->Encode(*map);
    ioTable.SetTable("InteriorMap", map.Get());
    QVSmartReference<QVSLTable> rooms = NewTable();
    int32_t index = 0;
    for (const auto& [seed, id] : mRoomIDs)
    {
        QVSmartReference<QVSLTable> entry = NewTable();
        entry->SetUInt("Seed", seed);
        entry->SetID("ID", id);
        rooms->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
    }
    rooms->SetInt("Count", index);
    ioTable.SetTable("RoomIDs", rooms.Get());
}

void QVInteriorEntity::DecodeCreationList(const QVSLTable& inTable, const char* inKey, QVArray<QVCreationInfo>& ioList)
{
    const QVSLTable* list = FindTable(inTable, inKey);
    if (!list)
        return;
    const int32_t length = list->GetInt("Length", 0);
    const int32_t capacity = list->GetInt("Capacity", 0);
    if (length < 0 || length > QV_MAX_SAVED_ENTRIES)
    {
        QV_REPORT_ERROR(QVString("Damaged save data of interior ") + GetName() + ": \"" + inKey + "\" counts " +
                        length + " entries; it is skipped");
        return;
    }
    ioList.SetCapacity(std::max(std::min(capacity, length), 1));
    for (int32_t i = 0; i < length; ++i)
    {
        const QVSLAtom* atom = list->Find(QVSLAtom::MakeNumber(i));
        // A missing entry ends the list: the count claimed more than the table holds.
        if (!atom)
            break;
        const QVSLTable* entry = atom->GetTable(); // reports "Not a table" for another kind
        if (!entry)
            continue;
        ioList.AddDefault().Decode(*entry);
    }
}

void QVInteriorEntity::Decode(const QVSLTable& inTable)
{
    // Its rooms come back as decoded children, not made again from the map.
    mDecodedFromTable = true;
    QVSmartReference<QVInteriorMap> map;
    if (const QVSLTable* mapTable = FindTable(inTable, "InteriorMap"))
    {
        map = NewMap();
        if (map && !map->Decode(*mapTable, "interior " + GetName()))
            map = nullptr;
    }
    DecodeCreationList(inTable, "ChildrenToCreate", mChildrenToCreate);
    DecodeCreationList(inTable, "CreationList", mCreationList);
    if (const QVSLTable* rooms = FindTable(inTable, "RoomIDs"))
    {
        const int32_t count = rooms->GetInt("Count", 0);
        for (int32_t i = 0; i < count; ++i)
        {
            const QVSLAtom* atom = rooms->Find(QVSLAtom::MakeNumber(i));
            if (!atom)
                break;
            const QVSLTable* entry = atom->GetTable();
            if (!entry)
                continue;
            mRoomIDs[entry->GetUInt("Seed", 0)] = entry->GetID("ID", mID);
        }
    }
    if (map)
        SetInteriorMap(map.Get());
    mPlayerVisited = inTable.GetBool("PlayerVisited", false);
    QVWorldspaceEntity::Decode(inTable);
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (QVRoomEntity* room = child ? child->AsRoomEntity() : nullptr)
            room->LinkToInterior();
    }
}

void QVInteriorEntity::Save(QVStream& ioStream)
{
    QVWorldspaceEntity::Save(ioStream);
    ioStream.WriteString(QV_MAP_SECTION);
    // An interior without a map writes an empty one: the reader always finds a map section.
    QVSmartReference<QVInteriorMap> empty;
    QVInteriorMap* map = mpSourceMap.Get();
    if (!map)
    {
        empty = NewMap();
        map = empty.Get();
    }
    if (map)
        map->Save(ioStream);
}

void QVInteriorEntity::Load(QVStream& ioStream)
{
    if (ioStream.GetSaveVersion() >= QV_SAVE_VERSION_ID_BLOCKS)
    {
        const int32_t first = ioStream.ReadInt();
        const int32_t second = ioStream.ReadInt();
        if (first < 0 || second < 0 || first > QV_MAX_SAVED_ENTRIES || second > QV_MAX_SAVED_ENTRIES)
            QV_REPORT_ERROR(QVString("Damaged save data of an interior: identifier blocks of ") + first + " and " +
                            second + " entries; they are skipped");
        else
            for (int32_t i = 0; i < first + second; ++i)
            {
                ioStream.ReadInt();
                // The identifiers are not kept: the counter only passes them, so no identifier
                // handed out before the save is handed out again.
                const uint32_t id = ioStream.ReadUInt();
                if (id != 0 && id != QVID::QV_ID_EXHAUSTED)
                    QVID raised(id);
            }
    }
    QVWorldspaceEntity::Load(ioStream);
    for (int32_t i = GetChildCount() - 1; i >= 0; --i)
        if (GetChild(i)->GetName() == "NULL STRING")
            GetChild(i)->SetParent(nullptr);
    if (!mScript.IsTable())
        if (QVEntity* owner = GetOwner())
            mScript = owner->GetScript().CallMethod("CreateInterior");

    ioStream.CheckNextString(QV_MAP_SECTION);
    QVSmartReference<QVInteriorMap> map = NewMap();
    if (map && map->Load(ioStream))
        SetInteriorMap(map.Get());
    InitFromScript();
}
