#pragma once

#include "content/records/QVDataPersistenceProfile.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorRecordMenu.h"

// A persistence profile: the lifecycle level a stored entity comes back at, whether it is kept
// in storage (only while alive), and whether and when it returns to its place or expires. A
// time field shows only while its flag is set; its value stays in the record. Main thread.
class QVEditorMenuPersistenceProfile : public QVEditorRecordMenu
{
public:
    QVEditorMenuPersistenceProfile(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    const QVDataPersistenceProfile& GetRecord() const { return mRecord; }

protected:
    void ReadRecord(const QVTable* inTable) override;
    void SaveRecord(QVTable& ioTable) const override;
    QVEnum GetRecordName() const override { return mRecord.mName; }
    void SetRecordName(QVEnum inName) override { mRecord.mName = inName; }
    bool DrawFields() override;

private:
    QVDataPersistenceProfile mRecord;
    QVEditorFields<QVDataPersistenceProfile> mStorageFlags;
};
