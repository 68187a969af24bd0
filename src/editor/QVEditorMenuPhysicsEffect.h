#pragma once

#include "content/records/QVDataPhysicsEffect.h"
#include "editor/QVEditorFields.h"
#include "editor/QVEditorTypedRecordMenu.h"

// A physics effect record: what an impact or explosion plays (particles, sound by name), the
// damage and push it deals within their radii and the camera shake it causes. No image. Main
// thread.
class QVEditorMenuPhysicsEffect : public QVEditorTypedRecordMenu<QVDataPhysicsEffect>
{
public:
    QVEditorMenuPhysicsEffect(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

protected:
    bool DrawFields() override;

private:
    QVEditorFields<QVDataPhysicsEffect> mFields;
};
