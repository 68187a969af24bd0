/*
 * Turns a script's object into an entity of the scene and decides what it hangs under.
 * CreateEntity sets the entity up and uses the caller's parent when there is one; otherwise
 * FindParentFor tries the interiors, the nearest planet, the viewer's anchor and last an anchor
 * found or made at the entity's position. These searches compare places in scene space, so the
 * entity needs its transform before they run. An entity left without a parent becomes a root of
 * the scene.
 */
#include "game/scene/QVScene.h"

#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "game/QVGame.h"
#include "runtime/core/QVErrorReporter.h"

// Returns null when the script yields no entity. The pointer returned holds nothing: once the
// local references end, the parent or the scene keeps the entity alive.
QVEntity* QVScene::CreateEntity(QVObject* inParent, QVCreationInfo* inInfo, QVID inID, const QVScriptVar& inScript)
{
    QVObject* made = QVGame::CreateEntityFromScript(inScript);
    // Held while it is set up; its parent or this scene takes it over below.
    const QVSmartReference<QVObject> holdMade(made);
    QVEntity* entity = made ? made->AsEntity() : nullptr;
    if (!entity)
        return nullptr;
    const QVSmartReference<QVEntity> hold(entity);
    entity->SetHost(GetEntityHost());

    if (inID.IsValid())
    {
        // An entity that already has an identifier keeps it; the error is reported and the set-up
        // goes on.
        if (entity->GetID().IsValid())
            QV_REPORT_ERROR("!mID.IsValid()");
        else
            entity->SetID(inID);
    }
    if (inInfo && inInfo->mSeed != 0)
    {
        // A seed of 0 counts as none given. It is stored before InitFromScript runs, on the entity
        // and in any creation info it already has.
        entity->SetSeed(inInfo->mSeed);
        if (QVCreationInfo* current = entity->GetCreationInfo())
            current->mSeed = inInfo->mSeed;
    }
    entity->InitFromScript();
    // An entity that came with its identifier is registered under it here: the script set-up
    // registers only the identifiers it hands out itself.
    if (inID.IsValid() && entity->GetID() == inID)
        GetEntityHost().RegisterEntity(*entity);

    const bool asSibling = inInfo && inInfo->mCreateAsSibling;
    QVObject* target = nullptr;
    if (inParent)
        target = asSibling ? static_cast<QVObject*>(inParent->GetPlanet()) : inParent;
    // Also reached when a sibling was asked for but GetPlanet found nothing for inParent.
    if (!target)
    {
        target = FindParentFor(*entity);
        if (target)
        {
            // Rebases the entity from scene space to the parent that was found: with the parent at
            // x = 100 and the entity at x = 130, neither turned nor scaled, the local x is 30.
            // Under a parent given by the caller this is skipped, so the transform is taken as
            // local already.
            const QVTransform local =
                target->AsEntity()->GetSceneOrientation().GetTransformTo(entity->GetSceneOrientation());
            entity->SetLocalTransform(local);
        }
    }

    QVCreationInfo* info = QVCreationInfo::TakeFromPool();
    const QVSmartReference<QVCreationInfo> holdInfo(info);
    if (inInfo)
        *info = *inInfo;
    // Read after the rebasing above, so the info records the place relative to the parent. The
    // caller's inInfo stays unchanged, as the pooled copy is what gets written.
    const QVTransform& local = entity->GetLocalTransform();
    info->mPosition = local.mTranslation;
    info->mRotation = local.GetYawPitchRoll();
    info->mType = inScript.GetEnum("ClassName", QVEnum());
    entity->SetCreationInfo(info);

    if (!target)
    {
        AddEntity(*entity);
        return entity;
    }
    entity->PlaceInParent(target, asSibling ? inParent : nullptr);
    entity->SetParent(target);
    // Under an entity the child joins that entity's scene; under a plain object it is a root
    // of this one.
    QVEntity* targetEntity = target->AsEntity();
    if (!targetEntity)
        AddEntity(*entity);
    else if (QVEntityScene* scene = targetEntity->GetScene())
        scene->AddEntity(*entity);
    return entity;
}

QVEntity* QVScene::FindParentFor(QVEntity& ioEntity)
{
    if (ioEntity.IsPlanetEntity() || ioEntity.IsAnchorObject())
        return nullptr;
    if (QVEntity* interior = FindInteriorContaining(ioEntity))
        return interior;
    const QVPreciseVector position = ioEntity.GetScenePosition();
    if (QVEntity* planet = FindNearestPlanet(position); planet && planet->ContainsEntity(ioEntity))
        return planet;
    // The anchor above the viewer, when it holds the entity.
    if (const QVEntity* viewer = GetReferenceEntity())
    {
        for (QVObject* object = viewer->GetParent(); object; object = object->GetParent())
        {
            if (!object->IsAnchorObject())
                continue;
            QVAnchorObject* anchor = object->AsAnchorObject();
            if (anchor && anchor->HoldsEntity(&ioEntity))
                return anchor;
            // The walk ends at the first anchor above the viewer, even if that one does not hold
            // the entity.
            break;
        }
    }
    return FindOrCreateAnchor(ioEntity);
}

QVEntity* QVScene::FindAnchorAt(const QVPreciseVector& inScenePosition) const
{
    for (QVEntity* entity : mAnchors)
    {
        QVAnchorObject* anchor = entity->AsAnchorObject();
        if (anchor && anchor->IsInside(inScenePosition))
            return anchor;
    }
    return nullptr;
}

QVEntity* QVScene::FindInteriorContaining(QVEntity& ioEntity) const
{
    if (ioEntity.IsPlanetEntity() || ioEntity.IsVehicleActor())
        return nullptr;
    for (QVEntity* interior : mInteriors)
    {
        if (interior != &ioEntity && interior->ContainsEntity(ioEntity))
            return interior;
    }
    return nullptr;
}

QVEntity* QVScene::FindNearestPlanet(const QVPreciseVector& inPosition) const
{
    QVEntity* nearest = nullptr;
    double nearestDistance = 0.0;
    for (QVEntity* planet : mPlanets)
    {
        const double distance = (planet->GetScenePosition() - inPosition).Length();
        // On equal distances the planet earlier in the list stays: 5, 3, 3 gives the second.
        if (!nearest || distance < nearestDistance)
        {
            nearest = planet;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QVEntity* QVScene::FindOrCreateAnchor(QVEntity& ioEntity)
{
    const QVPreciseVector position = ioEntity.GetScenePosition();
    if (QVEntity* anchor = FindAnchorAt(position))
        return anchor;
    // Null from here makes the entity a root.
    if (!mMakesAnchors)
        return nullptr;
    const QVSmartReference<QVEntity> anchor(QVAnchorObject::Create(position, &GetEntityHost()));
    AddEntity(*anchor);
    return anchor.Get();
}
