// QVEntity: what an entity does about the interior it is in — the check of its first
// placement against the interior map and the interior that contains it.

#include "entities/entity/QVEntity.h"

#include "entities/capabilities/QVInteriorMapOwner.h"
#include "runtime/core/QVLog.h"

#include <unordered_map>

namespace
{
// Entity identifier -> how often a blocked interior position of the entity was replaced, so
// that each retry takes the next open position. Gameplay thread only.
std::unordered_map<QVID, int32_t>& GetRelocationCounts()
{
    static std::unordered_map<QVID, int32_t> counts = [] {
        std::unordered_map<QVID, int32_t> map(11);
        map.max_load_factor(1.0f);
        return map;
    }();
    return counts;
}
} // namespace

int32_t QVEntity::GetRelocationCount(QVID inID)
{
    const auto found = GetRelocationCounts().find(inID);
    return found == GetRelocationCounts().end() ? 0 : found->second;
}

QVEntity* QVEntity::GetCurrentInterior()
{
    for (QVObject* node = GetParent(); node; node = node->GetParent())
    {
        if (node->IsInteriorEntity())
            return node->AsEntity();
    }
    return nullptr;
}

void QVEntity::CheckInteriorPosition()
{
    if (!IsSaved())
        return;
    QVEntity* interior = GetCurrentInterior();
    QVInteriorMapOwner* map = interior ? interior->GetInteriorMapOwner() : nullptr;
    if (!map || !map->InteriorRejectsPosition(GetWorldTranslate()))
        return;
    if (mCreationInfo && mCreationInfo->mParentID == interior->GetID())
    {
        // Made by the interior itself: back to where its creation list put it.
        mLocalTransform.mTranslation = mCreationInfo->mPosition;
        mLocalTransform.SetYawPitchRoll(mCreationInfo->mRotation);
    }
    else
    {
        int32_t& count = GetRelocationCounts()[mID];
        const QVPreciseVector open = map->GetOpenPositionNear(GetWorldTranslate(), count);
        mLocalTransform.mTranslation = open;
        QVLog::Write("Bad Entity Location for " + GetName() + " " + QVString(open.x) + ", " + QVString(open.y) + ", " +
                     QVString(open.z));
        ++count;
    }
    UpdateTransformsAndBoundsWithinWorldspace();
}
