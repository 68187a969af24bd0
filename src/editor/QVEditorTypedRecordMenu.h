#pragma once

#include "editor/QVEditorRecordMenu.h"

// A record menu over a typed record that loads itself from its stored table and saves itself
// into one (Load and Save) and is named by its mName: holds the record's copy and answers the
// base's reading, saving and naming once for every such menu, which draws only its fields.
// Main thread.
template <typename Record>
class QVEditorTypedRecordMenu : public QVEditorRecordMenu
{
public:
    const Record& GetRecord() const { return mRecord; }

protected:
    using QVEditorRecordMenu::QVEditorRecordMenu;

    void ReadRecord(const QVTable* inTable) override { mRecord.Load(inTable); }
    void SaveRecord(QVTable& ioTable) const override { mRecord.Save(ioTable); }
    QVEnum GetRecordName() const override { return mRecord.mName; }
    void SetRecordName(QVEnum inName) override { mRecord.mName = inName; }

    Record mRecord;
};
