#pragma once

#include "content/records/QVDataInventoryItem.h"
#include "editor/QVEditorNameInput.h"
#include "editor/QVEditorRecordMenu.h"
#include "runtime/core/QVID.h"

// An inventory item record: its size in inventory squares and how its icon is made (model,
// palette, camera field of view, model position and rotation), with the icon last made by
// "Refresh" below the fields. The record is edited as a whole copy, so its empty squares, which
// the menu does not show, are written back with it. A width or height below 0 or above the
// largest item is refused and the field keeps the record's value. The icon is made only on
// "Refresh" and by the write-back of a changed value, never every frame. Main thread.
class QVEditorMenuInventoryItem : public QVEditorRecordMenu
{
public:
    QVEditorMenuInventoryItem(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    const QVDataInventoryItem& GetRecord() const { return mItem; }
    // The icon last made by "Refresh"; none before it and for an item without a model.
    QVID GetIconID() const { return mIconID; }
    // Whether the last typed width or height was refused.
    bool IsSizeRefused() const { return mSizeRefused; }
    // Makes the icon of the current values, as the "Refresh" button does.
    void RefreshIcon();

protected:
    void ReadRecord(const QVTable* inTable) override;
    void SaveRecord(QVTable& ioTable) const override;
    QVEnum GetRecordName() const override { return mItem.mName; }
    void SetRecordName(QVEnum inName) override { mItem.mName = inName; }
    bool DrawFields() override;

private:
    // An int field of the size; a value outside 0 ... the largest size is refused.
    bool DrawSquares(const char* inLabel, int32_t& ioValue);

    QVDataInventoryItem mItem;
    QVID mIconID = QVID::None();
    bool mSizeRefused = false;
    QVEditorNameInput mModelInput;
    QVEditorNameInput mPaletteInput;
};
