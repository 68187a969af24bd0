#include "entities/components/equipment/QVPlayerEquipmentComponent.h"

#include "entities/components/QVComponentLookup.h"

// Placeholder bodies: the equipment's behaviour is being written.

bool QVPlayerEquipmentComponent::Init(QVEntity&) { return true; }
void QVPlayerEquipmentComponent::PostUpdate(QVEntity&, float) {}
void QVPlayerEquipmentComponent::Encode(QVEntity&, QVTable&, const QVEncodeContext&) const {}
void QVPlayerEquipmentComponent::Decode(QVEntity&, const QVTable&) {}
void QVPlayerEquipmentComponent::Refresh(QVEntity&) {}
void QVPlayerEquipmentComponent::Recompute() {}
void QVPlayerEquipmentComponent::RefillData(QVEntity&) {}
void QVPlayerEquipmentComponent::UseEquipment(QVEntity&, QVID, QVEnum) {}

QVPlayerStats* QVGetPlayerStats(const QVEntity& inEntity)
{
    QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(inEntity);
    return equipment ? &equipment->mStats : nullptr;
}
