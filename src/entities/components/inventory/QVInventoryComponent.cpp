/*
 * Builds the default grids of an inventory, keeps an extent for each category and answers lookups
 * of items, cells and sizes. Init lays out the rectangles through AddGrid, which opens cells and
 * widens the extent through UpdateBounds, then widens the extents further and has the owner's
 * equipment refreshed. Cells live in a hash map per category, so a position without an entry is
 * simply no cell, while the extent is a plain rectangle that may cover such gaps. GetWidth and
 * GetHeight measure that extent, not the open cells.
 */
#include "entities/components/inventory/QVInventoryComponent.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataInventoryItem.h"
#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/entity/QVEntityHost.h"

namespace
{
// A rectangle of open cells whose lowest corner is (mX0, mY0). The 4 x 4 "WEAPON" one at (3, 0)
// covers x 3 to 6 and y 0 to 3.
struct DefaultGrid
{
    int32_t mWidth;
    int32_t mHeight;
    const char* mCategory;
    const char* mGridType;
    int32_t mX0;
    int32_t mY0;
};

// The backpack and the four body slots every new inventory starts with.
constexpr DefaultGrid QV_DEFAULT_GRIDS[] = {
    {14, 12, "INVENTORY", "", 0, 0},  {2, 3, "EQUIPMENT", "HEAD", -1, -3},  {4, 4, "EQUIPMENT", "TOOL", -7, 0},
    {4, 4, "EQUIPMENT", "WEAPON", 3, 0}, {4, 7, "EQUIPMENT", "BODY", -2, 1},
};
} // namespace

bool QVInventoryComponent::Init(QVEntity&)
{
    for (const DefaultGrid& grid : QV_DEFAULT_GRIDS)
        AddGrid(grid.mWidth, grid.mHeight, QVEnum(grid.mCategory), QVEnum(grid.mGridType), grid.mX0, grid.mY0);
    // The screen lays out (and AddItem scans) more than the open cells.
    UpdateBounds(QVEnum("INVENTORY"), 0, 0, 16, 16);
    // Makes the category 16 wide (-8 to 7) and 17 high (-5 to 11), although its cells reach only
    // from -7 to 6 and from -3 to 7.
    UpdateBounds(QVEnum("EQUIPMENT"), -8, -5, 7, 11);
    NotifyEquipment();
    return true;
}

void QVInventoryComponent::AddGrid(int32_t inWidth, int32_t inHeight, QVEnum inCategory, QVEnum inGridType,
                                   int32_t inX0, int32_t inY0)
{
    // Rectangles of one category share a map, as the four body slots do. Where two overlap, the
    // later call's grid type wins; a cell's item is left alone.
    QVGrid& grid = mGrids[inCategory];
    for (int32_t x = inX0; x < inX0 + inWidth; ++x)
    {
        for (int32_t y = inY0; y < inY0 + inHeight; ++y)
        {
            QVInventoryCell& cell = grid[QVGridCoord{x, y}];
            cell.mGridOpen = true;
            cell.mGridType = inGridType;
            UpdateBounds(inCategory, x, y, x, y);
        }
    }
}

void QVInventoryComponent::UpdateBounds(QVEnum inCategory, int32_t inMinX, int32_t inMinY, int32_t inMaxX,
                                        int32_t inMaxY)
{
    // Every extent contains the origin.
    QVGridCoord& low = mMinCoords.try_emplace(inCategory, QVGridCoord{0, 0}).first->second;
    QVGridCoord& high = mMaxCoords.try_emplace(inCategory, QVGridCoord{0, 0}).first->second;
    // Each bound moves outward only, so calls may come in any order and repeating one changes
    // nothing.
    low = QVGridCoord{std::min(low.mX, inMinX), std::min(low.mY, inMinY)};
    high = QVGridCoord{std::max(high.mX, inMaxX), std::max(high.mY, inMaxY)};
}

void QVInventoryComponent::NotifyEquipment() const
{
    if (!mEntityID.IsValid())
        return;
    QVEntity* owner = GetHost().FindEntity(mEntityID);
    if (!owner)
        return;
    if (QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(*owner))
        equipment->Refresh(*owner);
}

const QVInventoryItem* QVInventoryComponent::FindLastItem(QVID inID) const
{
    // Searches from the end, so among items sharing an identifier the one added last is found.
    for (int32_t i = mItems.GetCount() - 1; i >= 0; --i)
    {
        if (mItems[i].mID == inID)
            return &mItems[i];
    }
    return nullptr;
}

QVInventoryItem* QVInventoryComponent::FindLastItem(QVID inID)
{
    // Casting const away is sound because this overload runs on a non-const component, whose items
    // are not const either.
    return const_cast<QVInventoryItem*>(static_cast<const QVInventoryComponent*>(this)->FindLastItem(inID));
}

const QVInventoryCell* QVInventoryComponent::FindCell(QVEnum inCategory, int32_t inX, int32_t inY) const
{
    const auto grid = mGrids.find(inCategory);
    if (grid == mGrids.end())
        return nullptr;
    const auto cell = grid->second.find(QVGridCoord{inX, inY});
    return cell != grid->second.end() ? &cell->second : nullptr;
}

QVDataInventoryItem QVInventoryComponent::GetItemData(const QVInventoryItem& inItem)
{
    return QVContentManager::Get().GetInventoryItem(inItem.mInventoryType);
}

QVDataEquipment QVInventoryComponent::GetEquipmentData(const QVInventoryItem& inItem)
{
    return QVGetEquipmentData(inItem.mType);
}

bool QVInventoryComponent::GetExtent(QVEnum inCategory, QVGridCoord& outMin, QVGridCoord& outMax) const
{
    const auto low = mMinCoords.find(inCategory);
    const auto high = mMaxCoords.find(inCategory);
    if (low == mMinCoords.end() || high == mMaxCoords.end())
        return false;
    outMin = low->second;
    outMax = high->second;
    return true;
}

int32_t QVInventoryComponent::GetWidth(QVEnum inCategory) const
{
    QVGridCoord low, high;
    // Both ends belong to the extent, hence the + 1: 0 to 16 is 17 cells.
    return GetExtent(inCategory, low, high) ? high.mX - low.mX + 1 : 0;
}

int32_t QVInventoryComponent::GetHeight(QVEnum inCategory) const
{
    QVGridCoord low, high;
    return GetExtent(inCategory, low, high) ? high.mY - low.mY + 1 : 0;
}

bool QVInventoryComponent::HasItemOfType(QVEnum inType) const
{
    for (const QVInventoryItem& item : mItems)
    {
        if (item.mType == inType)
            return true;
    }
    return false;
}
