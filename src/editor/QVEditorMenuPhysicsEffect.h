#pragma once

#include "content/records/QVDataPhysicsEffect.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorRecordMenu.h"

// A physics effect record: what an impact or explosion plays (particles, sound by name), the
// damage and push it deals within their radii and the camera shake it causes. No image. Main
// thread.
class QVEditorMenuPhysicsEffect : public QVEditorRecordMenu
{
public:
    QVEditorMenuPhysicsEffect(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    const QVDataPhysicsEffect& GetRecord() const { return mRecord; }

protected:
    void ReadRecord(const QVTable* inTable) override;
    void SaveRecord(QVTable& ioTable) const override;
    QVEnum GetRecordName() const override { return mRecord.mName; }
    void SetRecordName(QVEnum inName) override { mRecord.mName = inName; }
    bool DrawFields() override;

private:
    QVDataPhysicsEffect mRecord;
    QVEditorFields<QVDataPhysicsEffect> mFields;
};
