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

    // The base's preview scene with a white box of 100 on each side under the preview object,
    // the thing the fog is seen on; the camera starts in front of it.
    void CreatePreview() override;
    void UpdatePreview() override;
    // The identifier the box is attached under (none until the preview is built).
    QVID GetPreviewPartID() const { return mPreviewPartID; }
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
    QVID mPreviewPartID = QVID::None();
};
