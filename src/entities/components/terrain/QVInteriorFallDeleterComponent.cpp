/*
 * Runs a timer that grows only while the entity is outside its parent interior's rooms, and marks
 * the entity for destruction when the limit is reached.
 */
#include "entities/components/terrain/QVInteriorFallDeleterComponent.h"

#include "content/manager/QVContentManager.h"
#include "content/registries/QVLODNames.h"
#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/entity/QVEntity.h"
#include "runtime/core/QVLog.h"

void QVInteriorFallDeleterComponent::Update(QVEntity& ioEntity, float inSeconds)
{
    QVObject* parent = ioEntity.GetParent();
    QVEntity* interior = parent && parent->IsInteriorEntity() ? parent->AsEntity() : nullptr;
    QVInteriorMapOwner* rooms = interior ? interior->GetInteriorMapOwner() : nullptr;
    // Without an interior parent that has rooms the timer is left as it stands, neither growing
    // nor reset.
    if (!rooms)
        return;
    // The room test reads the position as floats, as the rooms keep theirs.
    const QVPreciseVector local = ioEntity.GetLocalTransform().mTranslation;
    const QVPreciseVector position(static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z));
    if (rooms->GetRoomAtPosition(position))
    {
        mTimeOutside = 0.0f;
        return;
    }
    const QVDataPersistenceProfile profile =
        QVContentManager::Get().GetPersistenceProfile(ioEntity.GetPersistenceProfile());
    if (profile.mInstantiateLevel <= QVGetLODByName(QV_LOD_EXIST))
        return;
    // With 0.25 s steps from zero, the fourth outside reaches 1.0, which is not below the limit,
    // so it marks the entity.
    mTimeOutside += inSeconds;
    if (mTimeOutside < QV_FALL_SECONDS)
        return;
    ioEntity.MarkForDestruction();
    QVLog::Write("Entity fallen out of interior. Destroying: ", ioEntity.GetName());
}
