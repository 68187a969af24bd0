/*
 * Lets Lua scripts measure an inventory's grids, list its items, test placements, and add, remove
 * or move items. Each function resolves its handle, turns grid and type names into QVEnum, calls
 * the component and wraps the answer as a Lua value or table. The fitting rules stay in the
 * component; this code only gathers the item and equipment data it asks for. Changes that can
 * affect equipment are followed by NotifyEquipment, and that order matters: the equipment has to
 * be told after the items have changed.
 */
#include "scriptapi/core/QVScriptAPIParts.h"

#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataInventoryItem.h"
#include "entities/components/QVComponentHandle.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/text/QVString.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The script class QVSystemInventory, bound on inventory handles (QVGetInventory gives them).
// Every method looks the record up again through the handle first: once the record, its entity
// or its scene is gone, every method answers nil, whatever it answers otherwise. Grids are named
// by strings, coordinates are grid cells. Add and AddEquipment answer false for an item that
// fits nowhere (it is kept, unplaced, and Place can put it down later).

namespace
{
using Handle = QVComponentHandle<QVInventoryComponent>;

luabind::object Nil(lua_State* inState)
{
    return QVScriptNil(inState);
}

// Wraps an answer in the same type that Nil returns, so that both can stand as the two arms of one
// conditional expression.
template <typename T>
luabind::object Value(lua_State* inState, const T& inValue)
{
    return luabind::object(inState, inValue);
}

// The extent value of a grid, or the smallest integer without one.
template <int32_t QVGridCoord::*Axis, bool High>
luabind::object GetBound(const Handle& inHandle, const QVString& inCategory, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    QVGridCoord low, high;
    // A grid without an extent answers a number, not nil, so scripts have two cases to test: nil
    // for a record that is gone, and this value for a grid with nothing to measure.
    if (!record->GetExtent(QVEnum(inCategory), low, high))
        return Value(inState, QVInventoryComponent::QV_NO_EXTENT);
    // Corner and axis are fixed at compile time, so one body serves four script methods. With low
    // (0, 0) and high (3, 1), GetMinX answers 0, GetMaxX 3 and GetMaxY 1.
    return Value(inState, (High ? high : low).*Axis);
}

luabind::object GetWidth(const Handle& inHandle, const QVString& inCategory, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    return record ? Value(inState, record->GetWidth(QVEnum(inCategory))) : Nil(inState);
}

luabind::object GetHeight(const Handle& inHandle, const QVString& inCategory, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    return record ? Value(inState, record->GetHeight(QVEnum(inCategory))) : Nil(inState);
}

luabind::object HasItem(const Handle& inHandle, const QVString& inType, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    return record ? Value(inState, record->HasItemOfType(QVEnum(inType))) : Nil(inState);
}

// 1 when any item is of the type, else 0 (not the number of such items).
luabind::object GetItemCount(const Handle& inHandle, const QVString& inType, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    // The answer is a number, and in Lua 0 counts as true: a script has to compare it with 0
    // rather than test it alone. Three items of the type still answer 1.
    return record ? Value(inState, record->HasItemOfType(QVEnum(inType)) ? 1 : 0) : Nil(inState);
}

luabind::object ItemTable(const QVInventoryItem& inItem, lua_State* inState)
{
    // Size and textures come from the data of the item's type, while identifier and position come
    // from the item itself. The resulting table is a copy, so writing to it moves nothing.
    const QVDataInventoryItem data = QVInventoryComponent::GetItemData(inItem);
    luabind::object table = luabind::newtable(inState);
    table["ID"] = inItem.mID;
    // The same string as "Category" below. Neither field holds the mCategory that GetItems filters
    // by, so "Category" cannot be passed back to GetItems.
    table["TypeName"] = inItem.mType.GetString();
    table["CoordX"] = inItem.mCoordX;
    table["CoordY"] = inItem.mCoordY;
    table["Width"] = data.mWidth;
    table["Height"] = data.mHeight;
    // The type's name, as the inventory screen's scripts expect it here.
    table["Category"] = inItem.mType.GetString();
    table["Icon"] = data.GetIconName().GetString();
    table["BackgroundIcon"] = data.GetGridTextureName().GetString();
    return table;
}

luabind::object GetItem(const Handle& inHandle, QVID inID, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    // A missing record and an unknown identifier both end as a null item, so both answer nil.
    const QVInventoryItem* item = record ? record->FindLastItem(inID) : nullptr;
    return item ? ItemTable(*item, inState) : Nil(inState);
}

luabind::object GetItems(const Handle& inHandle, const QVString& inCategory, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    const QVEnum category(inCategory);
    luabind::object list = luabind::newtable(inState);
    // Counts matches, not positions in mItems, so that skipped items leave no holes. With
    // categories A, B, A and A asked for, the items land in list[1] and list[2], in the order of
    // mItems.
    int32_t index = 1;
    for (const QVInventoryItem& item : record->mItems)
    {
        if (item.mCategory == category)
            list[index++] = ItemTable(item, inState);
    }
    return list;
}

luabind::object GetCanBePlaced(const Handle& inHandle, QVID inID, int32_t inX, int32_t inY,
                               const QVString& inCategory, lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    // An identifier no item has is tried with the default footprint and no permissions.
    const QVInventoryItem* item = record->FindLastItem(inID);
    const QVDataInventoryItem data = item ? QVInventoryComponent::GetItemData(*item) : QVDataInventoryItem();
    const QVDataEquipment equipment = item ? QVInventoryComponent::GetEquipmentData(*item) : QVDataEquipment();
    // This only asks: the record is const here, and nothing moves until a script calls Place.
    return Value(inState, record->CanPlaceAt(inID, data, equipment, QVEnum(inCategory), inX, inY));
}

// Adds an item of the type under a new identifier; the answer is whether it found a place.
luabind::object AddTo(const Handle& inHandle, const QVString& inType, const char* inCategory, bool inNotify,
                      lua_State* inState)
{
    QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    // The script learns only whether the item was placed, not its identifier; to act on the new
    // item it has to find it among the item tables.
    const bool placed = record->AddItem(QVID(), QVEnum(inType), QVEnum(inCategory));
    // Does not depend on placed: an item that found no place is still kept, so the inventory has
    // changed even when the answer is false.
    if (inNotify)
        record->NotifyEquipment();
    return Value(inState, placed);
}

luabind::object Add(const Handle& inHandle, const QVString& inType, lua_State* inState)
{
    // The one changing method here that does not notify the equipment.
    return AddTo(inHandle, inType, "INVENTORY", false, inState);
}

luabind::object AddEquipment(const Handle& inHandle, const QVString& inType, lua_State* inState)
{
    return AddTo(inHandle, inType, "EQUIPMENT", true, inState);
}

luabind::object RemoveItem(const Handle& inHandle, QVID inID, lua_State* inState)
{
    QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    const bool removed = record->RemoveItemsWithID(inID);
    // Runs after the removal, so the equipment sees the items without the removed one, and runs
    // even when nothing matched. The answer was stored beforehand and still reports the removal
    // alone.
    record->NotifyEquipment();
    return Value(inState, removed);
}

luabind::object Place(const Handle& inHandle, QVID inID, int32_t inX, int32_t inY, const QVString& inCategory,
                      lua_State* inState)
{
    QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    const bool placed = record->PlaceItem(inID, QVEnum(inCategory), inX, inY);
    // Notifies whatever the target grid is: an item moved to the inventory grid may have just left
    // the equipment grid, so inCategory alone cannot show whether equipment is affected.
    record->NotifyEquipment();
    return Value(inState, placed);
}

luabind::object GetCoordInfo(const Handle& inHandle, int32_t inX, int32_t inY, const QVString& inCategory,
                             lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    const QVInventoryCell* cell = record->FindCell(QVEnum(inCategory), inX, inY);
    const QVInventoryCell missing;
    // A cell the grid does not have is shown with the values of a default cell, so scripts get the
    // same three fields either way. The reference makes no copy, so missing has to live until the
    // table is filled.
    const QVInventoryCell& shown = cell ? *cell : missing;
    luabind::object table = luabind::newtable(inState);
    table["GridOpen"] = shown.mGridOpen;
    table["GridType"] = shown.mGridType.GetString();
    table["ItemID"] = shown.mItemID;
    return table;
}

luabind::object GetCoordStateDragging(const Handle& inHandle, int32_t inX, int32_t inY, QVID inDraggedID,
                                      int32_t inDragX, int32_t inDragY, const QVString& inCategory,
                                      lua_State* inState)
{
    const QVInventoryComponent* record = inHandle.Resolve();
    if (!record)
        return Nil(inState);
    const QVInventoryItem* item = record->FindLastItem(inDraggedID);
    // An unknown dragged item answers a string, like the normal case, so nil keeps meaning that
    // the record is gone.
    if (!item)
        return Value(inState, QVString(""));
    // The cell asked about comes first, the drag position last. All four coordinates are int32_t,
    // so swapping the pairs would still compile and give wrong states.
    const QVEnum state =
        record->GetCoordState(inDraggedID, QVInventoryComponent::GetItemData(*item),
                              QVInventoryComponent::GetEquipmentData(*item), QVEnum(inCategory), inX, inY, inDragX,
                              inDragY);
    return Value(inState, state.GetString());
}
} // namespace

luabind::scope QVBindInventoryClass()
{
    // The handle is the object before the colon and luabind fills in lua_State* itself, so a
    // script writes inventory:Place(id, x, y, "EQUIPMENT"). Arguments must match the C++ order
    // without the state.
    return luabind::class_<Handle>("QVSystemInventory")
        .def("GetWidth", &GetWidth)
        .def("GetHeight", &GetHeight)
        .def("GetMinX", &GetBound<&QVGridCoord::mX, false>)
        .def("GetMinY", &GetBound<&QVGridCoord::mY, false>)
        .def("GetMaxX", &GetBound<&QVGridCoord::mX, true>)
        .def("GetMaxY", &GetBound<&QVGridCoord::mY, true>)
        .def("HasItem", &HasItem)
        .def("GetItemCount", &GetItemCount)
        .def("GetItem", &GetItem)
        .def("GetItems", &GetItems)
        .def("GetCanBePlaced", &GetCanBePlaced)
        .def("Add", &Add)
        .def("AddEquipment", &AddEquipment)
        .def("RemoveItem", &RemoveItem)
        .def("Place", &Place)
        .def("GetCoordInfo", &GetCoordInfo)
        .def("GetCoordStateDragging", &GetCoordStateDragging);
}
