#pragma once

#include "content/records/QVDataMaterialType.h"
#include "editor/QVEditorRecordMenu.h"

// A material type: a name and nothing else to edit, so the menu never writes it back. Main
// thread.
class QVEditorMenuMaterialType : public QVEditorRecordMenu
{
public:
    QVEditorMenuMaterialType(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    QVEnum GetName() const { return mRecord.mName; }

protected:
    // The material form menu: the same record in another category.
    QVEditorMenuMaterialType(QVContentManager& ioContent, QVGameplayContext& ioGameplay, const char* inPrefix,
                             int32_t inCategory);

    void ReadRecord(const QVTable* inTable) override;
    void SaveRecord(QVTable& ioTable) const override;
    QVEnum GetRecordName() const override { return mRecord.mName; }
    void SetRecordName(QVEnum inName) override { mRecord.mName = inName; }
    bool DrawFields() override;

private:
    QVDataMaterialType mRecord;
};
