#pragma once

#include "content/records/QVDataMaterialType.h"
#include "editor/QVEditorTypedRecordMenu.h"

// A material type: a name and nothing else to edit, so the menu never writes it back. Main
// thread.
class QVEditorMenuMaterialType : public QVEditorTypedRecordMenu<QVDataMaterialType>
{
public:
    QVEditorMenuMaterialType(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    QVEnum GetName() const { return mRecord.mName; }

protected:
    // The material form menu: the same record in another category.
    QVEditorMenuMaterialType(QVContentManager& ioContent, QVGameplayContext& ioGameplay, const char* inPrefix,
                             int32_t inCategory);

    bool DrawFields() override;
};
