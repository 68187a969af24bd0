// QVInventoryComponent: the record's keys in its owner's "Components" table. Saved counts and
// coordinates are checked before use: a save is outside input.

#include "entities/components/inventory/QVInventoryComponent.h"

#include "content/records/QVDataInventoryItem.h"
#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/entity/QVEntityHost.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// It lies far beyond QV_COORD_LIMIT, so a coordinate whose key is missing fails IsUsableCoord and
// its entry is skipped like any other out-of-range one.
constexpr int32_t QV_MISSING_COORD = 2147483647;

// A new native table stored in the table under the key (a name or a number).
QVSmartReference<QVTable> AddTable(QVTable& ioTable, const QVSLAtom& inKey)
{
    // The parent's atom and the returned reference name the same table, so callers can store it
    // first and fill it in afterwards.
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    ioTable.SetAtom(inKey, QVSLAtom(table.Get()));
    return QVSmartReference<QVTable>(table.Get());
}

QVSmartReference<QVTable> AddTable(QVTable& ioTable, int32_t inIndex)
{
    return AddTable(ioTable, QVSLAtom::MakeNumber(inIndex));
}

// The table under the number key; null (reported "Not a table" by the atom's read when another
// value is there) when there is none.
const QVSLTable* GetEntry(const QVTable& inTable, int32_t inIndex)
{
    return inTable.GetAtom(QVSLAtom::MakeNumber(inIndex)).GetTable();
}

// How many pairs of the table have number keys: a saved count never makes more entries than
// that.
int32_t CountNumberedEntries(const QVTable& inTable)
{
    // Name keys such as "Count" sit in the same table as the entries and are left out: entries 0,
    // 1 and 2 plus "Count" give 3.
    int32_t count = 0;
    inTable.ForEach([&count](const QVSLAtom& inKey, const QVSLAtom&) {
        count += inKey.GetType() == QVSL_ATOM_NUMBER ? 1 : 0;
    });
    return count;
}

// The saved count of a list, limited to the entries the list holds.
int32_t ReadCount(const QVTable& inList, const char* inKey)
{
    // With three entries, a saved count of 1000000 reads as 3 and one of -5 as 0. The limit is a
    // number of entries, not the highest key, so a list with gaps can still give a null GetEntry
    // below it; callers must test each entry.
    return std::clamp(inList.GetInt(inKey, 0), 0, CountNumberedEntries(inList));
}

bool IsUsableCoord(int32_t inX, int32_t inY)
{
    // Widened to 64 bits before the absolute value, because that of the lowest 32-bit integer does
    // not fit in 32 bits. The limit itself is allowed: 4096 and -4096 pass, 4097 does not.
    return std::abs(static_cast<int64_t>(inX)) <= QVInventoryComponent::QV_COORD_LIMIT &&
           std::abs(static_cast<int64_t>(inY)) <= QVInventoryComponent::QV_COORD_LIMIT;
}

void ReportSkipped(QVID inOwner, const char* inPart, const QVString& inWhat)
{
    QV_REPORT_ERROR(QVString("Damaged inventory save data of entity ") + static_cast<int32_t>(inOwner.GetValue()) +
                    ": \"" + inPart + "\" " + inWhat + "; it is skipped");
}

// Categories in name order, so the same record always gives the same save.
template <typename Map>
std::vector<QVEnum> SortedCategories(const Map& inMap)
{
    std::vector<QVEnum> names;
    names.reserve(inMap.size());
    for (const auto& [name, value] : inMap)
        names.push_back(name);
    // Compares the text of the names. The maps are unordered, so their own iteration order cannot
    // be relied on to stay the same.
    std::sort(names.begin(), names.end(), [](QVEnum a, QVEnum b) { return a.GetString() < b.GetString(); });
    return names;
}

void EncodeCoords(QVTable& ioTable, const char* inKey, const std::unordered_map<QVEnum, QVGridCoord>& inCoords)
{
    const QVSmartReference<QVTable> list = AddTable(ioTable, QVSLAtom::MakeString(inKey));
    // Numbers the entries from 0 and ends as their count, which is stored beside them for
    // ReadCount.
    int32_t index = 0;
    for (const QVEnum category : SortedCategories(inCoords))
    {
        const QVSmartReference<QVTable> entry = AddTable(*list, index++);
        entry->SetEnum("Category", category);
        entry->SetInt("X", inCoords.at(category).mX);
        entry->SetInt("Y", inCoords.at(category).mY);
    }
    list->SetInt("Count", index);
}
} // namespace

void QVInventoryComponent::Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const
{
    {
        const QVSmartReference<QVTable> states = AddTable(ioTable, QVSLAtom::MakeString("GridStates"));
        int32_t index = 0;
        for (const QVEnum category : SortedCategories(mGrids))
        {
            const QVGrid& grid = mGrids.at(category);
            const QVSmartReference<QVTable> state = AddTable(*states, index++);
            state->SetEnum("Category", category);
            const QVSmartReference<QVTable> cells = AddTable(*state, QVSLAtom::MakeString("InventoryGrid"));
            std::vector<QVGridCoord> coords;
            coords.reserve(grid.size());
            for (const auto& [coord, cell] : grid)
                coords.push_back(coord);
            // Row by row, then by x within a row: (3, 0) comes before (0, 1). Like the category
            // order, this keeps the hash map's order out of the save.
            std::sort(coords.begin(), coords.end(), [](QVGridCoord a, QVGridCoord b) {
                return a.mY != b.mY ? a.mY < b.mY : a.mX < b.mX;
            });
            int32_t cellIndex = 0;
            for (const QVGridCoord coord : coords)
            {
                const QVInventoryCell& cell = grid.at(coord);
                const QVSmartReference<QVTable> entry = AddTable(*cells, cellIndex++);
                entry->SetInt("CoordX", coord.mX);
                entry->SetInt("CoordY", coord.mY);
                entry->SetBool("GridOpen", cell.mGridOpen);
                entry->SetEnum("GridType", cell.mGridType);
                // The occupant is saved with its cell because Decode takes it from here and does
                // not run UpdateOccupancy.
                entry->SetID("ItemID", cell.mItemID);
            }
            cells->SetInt("Count", cellIndex);
        }
        states->SetInt("Count", index);
    }
    EncodeCoords(ioTable, "MaxCoords", mMaxCoords);
    EncodeCoords(ioTable, "MinCoords", mMinCoords);
    // Without items there is no "Items" key at all, and Decode passes over its item block when the
    // key is absent.
    if (mItems.IsEmpty())
        return;
    const QVSmartReference<QVTable> items = AddTable(ioTable, QVSLAtom::MakeString("Items"));
    items->SetInt("Length", mItems.GetCount());
    items->SetInt("Capacity", mItems.GetCapacity());
    // Items keep their array order instead of being sorted, because the order carries meaning:
    // FindLastItem and UpdateOccupancy both let the later item win. mInventoryType is not written;
    // Decode works it out again from the type.
    for (int32_t i = 0; i < mItems.GetCount(); ++i)
    {
        const QVInventoryItem& item = mItems[i];
        const QVSmartReference<QVTable> entry = AddTable(*items, i);
        entry->SetID("ID", item.mID);
        entry->SetEnum("Type", item.mType);
        entry->SetInt("CoordX", item.mCoordX);
        entry->SetInt("CoordY", item.mCoordY);
        entry->SetInt("Count", item.mCount);
        entry->SetEnum("Category", item.mCategory);
        entry->SetEnum("GridType", item.mGridType);
        // Only an item that fitted nowhere carries the key, so ordinary saves keep their keys.
        if (!item.mPlaced)
            entry->SetBool("Placed", false);
    }
}

void QVInventoryComponent::Decode(QVEntity& ioOwner, const QVTable& inTable)
{
    // UpdateBounds can only widen an extent, so the old ones must go first or they would stay
    // merged into the loaded ones.
    mMinCoords.clear();
    mMaxCoords.clear();

    if (const QVSmartReference<QVTable> states = inTable.GetTable("GridStates"))
    {
        const int32_t count = ReadCount(*states, "Count");
        for (int32_t i = 0; i < count; ++i)
        {
            const QVSLTable* state = GetEntry(*states, i);
            if (!state)
                continue;
            const QVEnum category = state->GetEnum("Category", QVEnum());
            // Filled aside and moved in whole below, so no earlier cell of the category stays
            // behind. If the save lists a category twice, the cells of the last entry win.
            QVGrid fresh;
            if (const QVSmartReference<QVTable> cells = state->GetTable("InventoryGrid"))
            {
                const int32_t cellCount = ReadCount(*cells, "Count");
                for (int32_t c = 0; c < cellCount; ++c)
                {
                    const QVSLTable* entry = GetEntry(*cells, c);
                    if (!entry)
                        continue;
                    const int32_t x = entry->GetInt("CoordX", QV_MISSING_COORD);
                    const int32_t y = entry->GetInt("CoordY", QV_MISSING_COORD);
                    if (!IsUsableCoord(x, y))
                    {
                        ReportSkipped(mEntityID, "GridStates",
                                      QVString("holds a cell at ") + x + ", " + y + " of " + category.GetString());
                        continue;
                    }
                    // A coordinate saved twice lands on the same cell, and the later entry
                    // overwrites all three fields.
                    QVInventoryCell& cell = fresh[QVGridCoord{x, y}];
                    cell.mGridOpen = entry->GetBool("GridOpen", false);
                    cell.mGridType = entry->GetEnum("GridType", QVEnum());
                    cell.mItemID = entry->GetID("ItemID", QVID::None());
                    // Every loaded cell widens the extent, so the extent covers the cells even
                    // when the saved "MaxCoords" or "MinCoords" are missing or too small.
                    UpdateBounds(category, x, y, x, y);
                }
            }
            mGrids[category] = std::move(fresh);
        }
    }

    // Both lists go through UpdateBounds as single points, so their order does not matter and a
    // damaged pair cannot leave a minimum above its maximum. A saved maximum of (16, 16) and
    // minimum of (0, 0) give the extent 0 to 16 on both axes.
    for (const char* key : {"MaxCoords", "MinCoords"})
    {
        const QVSmartReference<QVTable> list = inTable.GetTable(key);
        if (!list)
            continue;
        const int32_t count = ReadCount(*list, "Count");
        for (int32_t i = 0; i < count; ++i)
        {
            const QVSLTable* entry = GetEntry(*list, i);
            if (!entry)
                continue;
            const QVEnum category = entry->GetEnum("Category", QVEnum());
            const int32_t x = entry->GetInt("X", QV_MISSING_COORD);
            const int32_t y = entry->GetInt("Y", QV_MISSING_COORD);
            if (!IsUsableCoord(x, y))
            {
                ReportSkipped(mEntityID, key, QVString("holds ") + x + ", " + y + " for " + category.GetString());
                continue;
            }
            UpdateBounds(category, x, y, x, y);
        }
    }

    if (const QVSmartReference<QVTable> items = inTable.GetTable("Items"))
    {
        const int32_t length = ReadCount(*items, "Length");
        // Room for the saved entries at least and never more than the limit, whatever the save
        // claims.
        const int32_t capacity = std::clamp(items->GetInt("Capacity", 0), std::max(length, 1),
                                            std::max(length, QV_ITEM_CAPACITY_LIMIT));
        // With 3 entries, a saved capacity of 0 becomes 3 and one of 1000000 becomes 4096. With
        // 5000 entries both bounds are 5000, so the entries outrank the limit. An empty list still
        // asks for 1.
        mItems.SetCapacity(capacity);
        for (int32_t i = 0; i < length; ++i)
        {
            QVInventoryItem& item = mItems.AddDefault();
            // The defaults set here are also the fallbacks for the keys read below. An entry that
            // is missing keeps its slot as a default item, so the items after it keep their index.
            item = QVInventoryItem();
            const QVSLTable* entry = GetEntry(*items, i);
            if (!entry)
                continue;
            item.mID = entry->GetID("ID", item.mID);
            item.mType = entry->GetEnum("Type", item.mType);
            item.mCoordX = entry->GetInt("CoordX", item.mCoordX);
            item.mCoordY = entry->GetInt("CoordY", item.mCoordY);
            item.mCount = entry->GetInt("Count", item.mCount);
            item.mCategory = entry->GetEnum("Category", item.mCategory);
            item.mGridType = entry->GetEnum("GridType", item.mGridType);
            // A missing key means placed, which matches Encode: it writes "Placed" only for an
            // item that is not.
            item.mPlaced = entry->GetBool("Placed", true);
            // A missing coordinate has fallen back to 0 and passes here, unlike in the cell list,
            // where QV_MISSING_COORD makes it fail.
            if (!IsUsableCoord(item.mCoordX, item.mCoordY))
            {
                // The item is kept, unplaced: its footprint cannot be worked out there.
                ReportSkipped(mEntityID, "Items",
                              QVString("places item ") + static_cast<int32_t>(item.mID.GetValue()) + " at " +
                                  item.mCoordX + ", " + item.mCoordY);
                // The origin puts the coordinates back in range, and mPlaced = false makes
                // UpdateOccupancy pass over the item, so it does not claim the cells there. Its
                // category and type stay as saved.
                item.mCoordX = 0;
                item.mCoordY = 0;
                item.mPlaced = false;
            }
        }
    }

    // Runs over all items once they are read. GetItemData finds the footprint through
    // mInventoryType, so the name must be set before anything asks for an item's size.
    for (QVInventoryItem& item : mItems)
        item.mInventoryType = QVGetInventoryType(ioOwner.GetHost().GetClassTable(item.mType.GetString()));

    // The saved cells' item identifiers are taken as they are; the equipment's records are
    // copied again from the items' classes.
    if (QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(ioOwner))
        equipment->RefillData(ioOwner);
}
