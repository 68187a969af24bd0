#include "entities/components/holding/QVItemHoldingComponent.h"

// Placeholder bodies: the holding's behaviour is being written.

bool QVItemHoldingComponent::Init(QVEntity&) { return true; }
void QVItemHoldingComponent::PostUpdate(QVEntity&, float) {}
void QVItemHoldingComponent::Encode(QVEntity&, QVTable&, const QVEncodeContext&) const {}
void QVItemHoldingComponent::Decode(QVEntity&, const QVTable&) {}
void QVItemHoldingComponent::Validate(QVEntity&) {}
void QVItemHoldingComponent::Apply(QVEntity&) {}
bool QVItemHoldingComponent::HasSlot(QVEnum) const { return false; }
QVEntity* QVItemHoldingComponent::FindShownEntity(QVEnum) const { return nullptr; }
void QVItemHoldingComponent::SetHeldItem(QVEntity&, QVEnum, QVEnum, QVID) {}
