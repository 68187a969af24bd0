#pragma once

#include "content/records/QVDataFog.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorRecordMenu.h"

// A fog record: its colour, "Slope" and "Density", with the preview image beside them. Main
// thread.
class QVEditorMenuFog : public QVEditorRecordMenu
{
public:
    QVEditorMenuFog(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    void UpdatePreview() override;
    const QVDataFog& GetRecord() const { return mRecord; }

protected:
    void ReadRecord(const QVTable* inTable) override;
    void SaveRecord(QVTable& ioTable) const override;
    QVEnum GetRecordName() const override { return mRecord.mName; }
    void SetRecordName(QVEnum inName) override { mRecord.mName = inName; }
    bool DrawFields() override;

private:
    QVDataFog mRecord;
    QVEditorFields<QVDataFog> mFields;
};
