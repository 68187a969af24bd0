/*
 * Draws the fields of a persistence profile straight onto the record the base menu holds. The
 * level is stored as a number but picked by name, so it is converted on the way in and on the way
 * out. DrawFields returns true if at least one control changed a value.
 */
#include "editor/QVEditorMenuPersistenceProfile.h"

#include "content/records/QVDataCategory.h"
#include "content/registries/QVLODNames.h"

#include <imgui.h>

namespace
{
using PersistenceProfileFields = QVEditorFields<QVDataPersistenceProfile>;
using PersistenceProfileRecord = QVDataPersistenceProfile;
} // namespace

QVEditorMenuPersistenceProfile::QVEditorMenuPersistenceProfile(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorTypedRecordMenu(ioContent, ioGameplay, "PersistenceProfile", QVDataCategory::QV_DATA_PERSISTENCE_PROFILE,
                         true, false)
    , mStorageFlags({PersistenceProfileFields::Flag("Persist in Storage", &PersistenceProfileRecord::mPersistInStorage),
                     PersistenceProfileFields::Flag("Persist Only if Alive", &PersistenceProfileRecord::mStoreOnlyAlive)})
{
}

bool QVEditorMenuPersistenceProfile::DrawFields()
{
    // The loop runs from 0 up to and including the highest level, hence one more than the maximum.
    QVArray<QVEnum> levels(QV_LOD_LEVEL_MAX + 1);
    for (int32_t level = 0; level <= QV_LOD_LEVEL_MAX; ++level)
        levels.Add(GetLODLevelName(level));
    bool changed = EditorNameCombo("Instantiate Level", GetLODLevelName(mRecord.mInstantiateLevel), levels,
                                   [this](int32_t, QVEnum inName) { mRecord.mInstantiateLevel = GetLODLevelFromName(inName); });
    changed = mStorageFlags.Draw(mRecord) || changed;
    changed = QVEditorWidgets::Checkbox("Reset Position", mRecord.mResetPosition) || changed;
    // The checkbox above has already written the flag, so the time field appears or goes in the
    // same frame.
    if (mRecord.mResetPosition)
        changed = QVEditorWidgets::InputFloatStep("Reset Time", mRecord.mResetTime, 1.0f, 15.0f, "%.0f") || changed;
    changed = QVEditorWidgets::Checkbox("Expire", mRecord.mExpire) || changed;
    if (mRecord.mExpire)
        changed = QVEditorWidgets::InputFloatStep("Expire Time", mRecord.mDeleteTime, 1.0f, 15.0f, "%.0f") || changed;
    return changed;
}
