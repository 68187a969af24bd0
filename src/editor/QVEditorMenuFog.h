#pragma once

#include "content/records/QVDataFog.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorTypedRecordMenu.h"

// A fog record: its colour, "Slope" and "Density", with the preview image beside them. Main
// thread.
class QVEditorMenuFog : public QVEditorTypedRecordMenu<QVDataFog>
{
public:
    QVEditorMenuFog(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    // The base's preview scene with a white box of 100 on each side under the preview object,
    // the thing the fog is seen on; the camera starts in front of it.
    void CreatePreview() override;
    // The base's camera and attachments, and the preview scene's fog: the record's name.
    void UpdatePreview() override;
    // The identifier the box is attached under (none until the preview is built).
    QVID GetPreviewPartID() const { return mPreviewPartID; }

protected:
    bool DrawFields() override;

private:
    QVEditorFields<QVDataFog> mFields;
    QVID mPreviewPartID = QVID::None();
};
