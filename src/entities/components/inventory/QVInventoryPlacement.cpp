// QVInventoryComponent: adding, placing and removing items, the occupancy of the cells and the
// cell states shown while an item is dragged.

#include "entities/components/inventory/QVInventoryComponent.h"

#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataInventoryItem.h"
#include "entities/entity/QVEntityHost.h"
#include "runtime/script/QVScriptVar.h"

#include <climits>

namespace
{
// Whether equipment with these permissions may lie on a cell of the grid type; the empty type
// takes anything.
bool AcceptsGridType(QVEnum inGridType, const QVDataEquipment& inEquipment)
{
    if (inGridType.IsEmpty())
        return true;
    static const QVEnum sHead("HEAD");
    static const QVEnum sWeapon("WEAPON");
    static const QVEnum sTool("TOOL");
    static const QVEnum sBody("BODY");
    // A type that is neither empty nor one of these four takes nothing, whatever the permissions
    // say.
    return (inGridType == sHead && inEquipment.mGridTypeHead) ||
           (inGridType == sWeapon && inEquipment.mGridTypeWeapon) ||
           (inGridType == sTool && inEquipment.mGridTypeTool) || (inGridType == sBody && inEquipment.mGridTypeBody);
}
} // namespace

bool QVInventoryComponent::AddItem(QVID inID, QVEnum inType, QVEnum inCategory)
{
    // The item is appended and filled in before the search because PlaceItem looks it up by
    // identifier. Being last, it is the one FindLastItem returns even if an older item has the
    // same identifier.
    QVInventoryItem& added = mItems.AddDefault();
    added = QVInventoryItem();
    added.mID = inID;
    added.mType = inType;
    added.mInventoryType = QVGetInventoryType(GetHost().GetClassTable(inType.GetString()));
    added.mCount = 1;
    added.mCategory = inCategory;
    // Unplaced until a free position takes it: an item that fits nowhere is kept but covers no
    // cell, so it cannot claim cells another item occupies.
    added.mPlaced = false;

    bool placed = false;
    QVGridCoord low, high;
    if (mGrids.count(inCategory) != 0 && GetExtent(inCategory, low, high))
    {
        // Scans row by row and stops at the first fit. In an empty backpack a 2 x 2 item without
        // empty squares takes (0, 0) and the next such item (2, 0). Extent positions that have no
        // cell are refused by CanPlaceAt.
        for (int32_t y = low.mY; y <= high.mY && !placed; ++y)
        {
            for (int32_t x = low.mX; x <= high.mX && !placed; ++x)
                placed = PlaceItem(inID, inCategory, x, y);
        }
    }
    UpdateOccupancy();
    return placed;
}

bool QVInventoryComponent::PlaceItem(QVID inID, QVEnum inCategory, int32_t inX, int32_t inY)
{
    // The category gets its grid even if the placement then fails; a new grid holds no cells yet.
    mGrids.try_emplace(inCategory);
    QVInventoryItem* item = FindLastItem(inID);
    if (!item)
        return false;
    // Tested before any field is written, so a refused move leaves the item where it was.
    if (!CanPlaceAt(inID, GetItemData(*item), GetEquipmentData(*item), inCategory, inX, inY))
        return false;
    item->mCoordX = inX;
    item->mCoordY = inY;
    item->mCategory = inCategory;
    // The item takes the grid type of its top-left cell. That cell can be missing only for a
    // footprint without width or height, since CanPlaceAt has otherwise just found it.
    const QVInventoryCell* cell = FindCell(inCategory, inX, inY);
    item->mGridType = cell ? cell->mGridType : QVEnum();
    item->mPlaced = true;
    // Frees the cells the item left and claims the new ones, so the next CanPlaceAt sees the move.
    UpdateOccupancy();
    return true;
}

bool QVInventoryComponent::CanPlaceAt(QVID inID, const QVDataInventoryItem& inItemData,
                                      const QVDataEquipment& inEquipmentData, QVEnum inCategory, int32_t inX,
                                      int32_t inY) const
{
    // A footprint reaching past the coordinate range fits nowhere (script coordinates are
    // arbitrary integers).
    if (static_cast<int64_t>(inX) + inItemData.mWidth > INT32_MAX ||
        static_cast<int64_t>(inY) + inItemData.mHeight > INT32_MAX)
        return false;
    // The whole rectangle counts, empty squares included.
    for (int32_t i = 0; i < inItemData.mWidth; ++i)
    {
        for (int32_t j = 0; j < inItemData.mHeight; ++j)
        {
            const QVInventoryCell* cell = FindCell(inCategory, inX + i, inY + j);
            if (!cell || !cell->mGridOpen)
                return false;
            // Cells the item itself holds count as free, so it can move by one cell across its own
            // footprint.
            if (cell->mItemID.IsValid() && cell->mItemID != inID)
                return false;
            if (!AcceptsGridType(cell->mGridType, inEquipmentData))
                return false;
        }
    }
    return true;
}

bool QVInventoryComponent::RemoveItemsWithID(QVID inID)
{
    bool removed = false;
    // Runs backward so that a removal does not disturb the indexes still to be visited; every item
    // with the identifier goes, not just the last.
    for (int32_t i = mItems.GetCount() - 1; i >= 0; --i)
    {
        if (mItems[i].mID == inID)
        {
            mItems.RemoveAt(i);
            removed = true;
        }
    }
    UpdateOccupancy();
    return removed;
}

// Rebuilds the occupants from nothing: all cells are cleared first, then each placed item is
// written over its footprint. Moved or removed items therefore leave no trace, and callers need
// not say what changed.
void QVInventoryComponent::UpdateOccupancy()
{
    for (auto& [category, grid] : mGrids)
    {
        for (auto& [coord, cell] : grid)
            cell.mItemID = QVID::None();
    }
    // Later items overwrite earlier ones; an unplaced item covers nothing.
    for (const QVInventoryItem& item : mItems)
    {
        if (!item.mPlaced)
            continue;
        const auto grid = mGrids.find(item.mCategory);
        if (grid == mGrids.end())
            continue;
        const QVDataInventoryItem data = GetItemData(item);
        for (int32_t i = 0; i < data.mWidth; ++i)
        {
            for (int32_t j = 0; j < data.mHeight; ++j)
            {
                // The cell under an empty square stays free for other items, although CanPlaceAt
                // required it to be open and free when this item was placed.
                if (data.IsEmptySquare(i, j))
                    continue;
                const auto cell = grid->second.find(QVGridCoord{item.mCoordX + i, item.mCoordY + j});
                // Parts of a footprint that lie on no cell are passed over.
                if (cell != grid->second.end())
                    cell->second.mItemID = item.mID;
            }
        }
    }
}

QVEnum QVInventoryComponent::GetCoordState(QVID inDraggedID, const QVDataInventoryItem& inItemData,
                                           const QVDataEquipment& inEquipmentData, QVEnum inCategory, int32_t inX,
                                           int32_t inY, int32_t inDragX, int32_t inDragY) const
{
    static const QVEnum sClosed("CLOSED");
    static const QVEnum sBlocking("BLOCKING");
    static const QVEnum sPlacing("PLACING");
    static const QVEnum sInvalid("INVALID");
    static const QVEnum sOpen("OPEN");
    static const QVEnum sOccupied("OCCUPIED");
    const QVInventoryCell* cell = FindCell(inCategory, inX, inY);
    if (!cell)
        return sClosed;
    // 64-bit differences: the coordinates come from scripts.
    const int64_t dx = static_cast<int64_t>(inX) - inDragX;
    const int64_t dy = static_cast<int64_t>(inY) - inDragY;
    // True when the cell lies under a filled square of the footprint dragged to (inDragX,
    // inDragY). For a 2 x 2 item at (3, 1), cell (4, 2) gives 1, 1 and is inside, while (5, 1)
    // gives 2, 0 and is not. The range tests come first, so the casts lose nothing and
    // IsEmptySquare gets only squares of the footprint.
    const bool under = dx >= 0 && dx < inItemData.mWidth && dy >= 0 && dy < inItemData.mHeight &&
                       !inItemData.IsEmptySquare(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    // The dragged item's own cells count as free, as in CanPlaceAt, so its old place does not
    // block it.
    const bool free = !cell->mItemID.IsValid() || cell->mItemID == inDraggedID;
    if (under)
    {
        if (!free)
            return sBlocking;
        // Judged for this cell alone, so one footprint can show "PLACING" on some cells and
        // "INVALID" on others; CanPlaceAt refuses the whole placement for a single mismatch.
        return AcceptsGridType(cell->mGridType, inEquipmentData) ? sPlacing : sInvalid;
    }
    return free ? sOpen : sOccupied;
}
