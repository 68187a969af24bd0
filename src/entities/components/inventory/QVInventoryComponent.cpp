#include "entities/components/inventory/QVInventoryComponent.h"

// Placeholder bodies: the inventory's behaviour is being written.

bool QVInventoryComponent::Init(QVEntity&) { return true; }
void QVInventoryComponent::Encode(QVEntity&, QVTable&, const QVEncodeContext&) const {}
void QVInventoryComponent::Decode(QVEntity&, const QVTable&) {}
void QVInventoryComponent::AddGrid(int32_t, int32_t, QVEnum, QVEnum, int32_t, int32_t) {}
void QVInventoryComponent::UpdateBounds(QVEnum, int32_t, int32_t, int32_t, int32_t) {}
bool QVInventoryComponent::AddItem(QVID, QVEnum, QVEnum) { return false; }
bool QVInventoryComponent::PlaceItem(QVID, QVEnum, int32_t, int32_t) { return false; }
bool QVInventoryComponent::CanPlaceAt(QVID, const QVDataInventoryItem&, const QVDataEquipment&, QVEnum, int32_t,
                                      int32_t) const
{
    return false;
}
bool QVInventoryComponent::RemoveItemsWithID(QVID) { return false; }
void QVInventoryComponent::UpdateOccupancy() {}
QVEnum QVInventoryComponent::GetCoordState(QVID, const QVDataInventoryItem&, const QVDataEquipment&, QVEnum, int32_t,
                                           int32_t, int32_t, int32_t) const
{
    return QVEnum("CLOSED");
}
void QVInventoryComponent::NotifyEquipment() const {}
const QVInventoryItem* QVInventoryComponent::FindLastItem(QVID) const { return nullptr; }
QVInventoryItem* QVInventoryComponent::FindLastItem(QVID) { return nullptr; }
const QVInventoryCell* QVInventoryComponent::FindCell(QVEnum, int32_t, int32_t) const { return nullptr; }
