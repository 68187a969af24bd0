#pragma once

#include "content/records/QVDataEquipment.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorMenu.h"

// The equipment record of an item, kept by name in the content manager's registered category
// "Equipment": how wearing the item changes jumping, the jet pack, speed, health regeneration,
// damage, ground pound, slide attack and energy capacity. A changed value is written back into
// that category (the stored table and the typed record), so it is what the content manager
// holds and what "Export Data" writes; the keys the menu does not show (grid types, energy use
// and recharge) are written back as they were read. Written only in a frame where a value
// changed; a record without a name is never stored. No preview. Main thread.
class QVEditorMenuEquipment : public QVEditorMenu
{
public:
    QVEditorMenuEquipment(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    void LoadObject(QVEnum inName) override;
    void Draw() override;

    const QVDataEquipment& GetRecord() const { return mRecord; }

private:
    void WriteBack();

    QVEnum mName;
    QVDataEquipment mRecord;
    QVEditorFields<QVDataEquipment> mFields;
    QVEditorFields<QVDataEquipment> mAttackFields;
};
