#pragma once

#include "entities/components/QVComponentSet.h"
#include "entities/components/inventory/QVInventoryCell.h"
#include "entities/components/inventory/QVInventoryItem.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVGridCoord.h"

#include <cstdint>
#include <unordered_map>

class QVDataEquipment;
class QVDataInventoryItem;
class QVEntity;
class QVTable;
struct QVEncodeContext;

// The items an entity carries, laid out on grids of square cells by category: "INVENTORY" (the
// backpack) and "EQUIPMENT" (body slots whose cells take only matching equipment). Decides what
// fits where, moves items, answers the cell states the inventory screen paints while an item is
// dragged, and tells the owner's equipment whenever what is equipped may have changed.
// Gameplay thread only.
struct QVInventoryComponent : QVComponentHeader
{
    // Saved coordinates and extents are taken only within this distance of the origin, so the
    // extent arithmetic (width = max - min + 1) never overflows.
    static constexpr int32_t QV_COORD_LIMIT = 4096;
    // The most items a saved inventory may make room for.
    static constexpr int32_t QV_ITEM_CAPACITY_LIMIT = 4096;
    // What the extent getters answer for a category without an extent.
    static constexpr int32_t QV_NO_EXTENT = -2147483647 - 1;

    using QVGrid = std::unordered_map<QVGridCoord, QVInventoryCell>;

    std::unordered_map<QVEnum, QVGrid> mGrids;
    std::unordered_map<QVEnum, QVGridCoord> mMinCoords;
    std::unordered_map<QVEnum, QVGridCoord> mMaxCoords;
    QVArray<QVInventoryItem> mItems = QVArray<QVInventoryItem>(1);

    // The default layout, then the owner's equipment is told. Always succeeds.
    bool Init(QVEntity& ioOwner);
    void Encode(QVEntity& ioOwner, QVTable& ioTable, const QVEncodeContext& inContext) const;
    // Reads the saved grids, extents and items, then refills the owner's equipment data.
    void Decode(QVEntity& ioOwner, const QVTable& inTable);

    void AddGrid(int32_t inWidth, int32_t inHeight, QVEnum inCategory, QVEnum inGridType, int32_t inX0,
                 int32_t inY0);
    void UpdateBounds(QVEnum inCategory, int32_t inMinX, int32_t inMinY, int32_t inMaxX, int32_t inMaxY);
    // Appends the item and places it at the first free position of the category; false when it
    // fits nowhere (the item is kept, unplaced).
    bool AddItem(QVID inID, QVEnum inType, QVEnum inCategory);
    bool PlaceItem(QVID inID, QVEnum inCategory, int32_t inX, int32_t inY);
    bool CanPlaceAt(QVID inID, const QVDataInventoryItem& inItemData, const QVDataEquipment& inEquipmentData,
                    QVEnum inCategory, int32_t inX, int32_t inY) const;
    bool RemoveItemsWithID(QVID inID);
    void UpdateOccupancy();
    // "CLOSED", "BLOCKING", "PLACING", "INVALID", "OPEN" or "OCCUPIED".
    QVEnum GetCoordState(QVID inDraggedID, const QVDataInventoryItem& inItemData,
                         const QVDataEquipment& inEquipmentData, QVEnum inCategory, int32_t inX, int32_t inY,
                         int32_t inDragX, int32_t inDragY) const;
    // Runs the owner's equipment refresh; nothing when the owner has no equipment record.
    void NotifyEquipment() const;

    // The last item with the identifier, or null; valid until the items change.
    const QVInventoryItem* FindLastItem(QVID inID) const;
    QVInventoryItem* FindLastItem(QVID inID);
    // The category's cell, or null.
    const QVInventoryCell* FindCell(QVEnum inCategory, int32_t inX, int32_t inY) const;

    // The item's footprint: its inventory data record (the default 2 x 2 record without one).
    static QVDataInventoryItem GetItemData(const QVInventoryItem& inItem);
    // The item's equipment permissions (all false without a class table).
    static QVDataEquipment GetEquipmentData(const QVInventoryItem& inItem);

    // The category's extent (lowest and highest x and y); false without one.
    bool GetExtent(QVEnum inCategory, QVGridCoord& outMin, QVGridCoord& outMax) const;
    // max - min + 1 of the extent along x / y; 0 without an extent.
    int32_t GetWidth(QVEnum inCategory) const;
    int32_t GetHeight(QVEnum inCategory) const;
    // Whether an item of the type is held.
    bool HasItemOfType(QVEnum inType) const;
};
