#pragma once

#include "editor/QVEditorMenu.h"

class QVTable;

// The base of the menus that edit one record of a numbered data category through a copy: it
// reads the record's stored table when the record is opened, draws the window (a "Left Frame"
// of the record's fields, a "Right Frame" with the preview image when the menu has one) and
// writes the copy back into the content manager, as a fresh table through the category's
// setter, in the frame a field changed, never in a frame where nothing did. A record without a
// name is never stored (the empty name is no record's). Main thread.
class QVEditorRecordMenu : public QVEditorMenu
{
public:
    void LoadObject(QVEnum inName) override;
    void Draw() override;

    // Whether the last write-back was refused (the record has no name).
    bool IsWriteBackRefused() const { return mWriteBackRefused; }

protected:
    QVEditorRecordMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay, const char* inPrefix,
                       int32_t inCategory, bool inHasPreview, bool inShowsPreviewImage);

    // The record's table into the copy (a null table when none is stored).
    virtual void ReadRecord(const QVTable* inTable) = 0;
    virtual void SaveRecord(QVTable& ioTable) const = 0;
    virtual QVEnum GetRecordName() const = 0;
    virtual void SetRecordName(QVEnum inName) = 0;
    // The fields inside the "Left Frame"; answers whether one changed.
    virtual bool DrawFields() = 0;

    // Stores the copy as a new table and rebuilds the typed record from it.
    void WriteBack();

    const char* mpPrefix;
    const int32_t mCategory;

private:
    const bool mShowsPreviewImage;
    bool mWriteBackRefused = false;
};
