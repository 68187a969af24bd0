#include "content/records/QVDataInventoryItem.h"

// Placeholder bodies: the record's behaviour is being written.

void QVDataInventoryItem::Load(const QVTable*) {}
void QVDataInventoryItem::Save(QVTable*) const {}
bool QVDataInventoryItem::IsEmptySquare(int32_t, int32_t) const { return false; }
QVEnum QVDataInventoryItem::GetIconName() const { return QVEnum(); }
QVEnum QVDataInventoryItem::GetGridTextureName() const { return QVEnum(); }
QVID QVDataInventoryItem::RenderIcon() const { return QVID::None(); }
void QVDataInventoryItem::MakeGridTexture() const {}
void QVDataInventoryItem::PrepareTextures() const {}

QVEnum QVGetInventoryType(const QVScriptVar&) { return QVEnum(); }
