#pragma once

#include "content/records/QVDataPersistenceProfile.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorTypedRecordMenu.h"

// A persistence profile: the lifecycle level a stored entity comes back at, whether it is kept
// in storage (only while alive), and whether and when it returns to its place or expires. A
// time field shows only while its flag is set; its value stays in the record. Main thread.
class QVEditorMenuPersistenceProfile : public QVEditorTypedRecordMenu<QVDataPersistenceProfile>
{
public:
    QVEditorMenuPersistenceProfile(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

protected:
    bool DrawFields() override;

private:
    QVEditorFields<QVDataPersistenceProfile> mStorageFlags;
};
