#include "entities/entity/QVEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/QVErrorReporter.h"

#include <cfloat>

double QVEntity::GetLocalDistanceTo(const QVEntity& inOther) const
{
    // The other's position carried from its worldspace frame into this entity's.
    QVTransform between;
    QVGetTransformBetweenWorldspaces(mpPlanet, inOther.mpPlanet, between);
    const QVPreciseVector there = between.TransformPrecise(inOther.GetWorldTranslate());
    return (there - GetWorldTranslate()).Length();
}

bool QVEntity::IsFarFrom(const QVEntity* inReference, double inDistance) const
{
    return inReference && inReference->GetLocalDistanceTo(*this) > inDistance;
}

bool QVEntity::IsNearEnough(double inDistance) const
{
    if (IsProjectile() || IsWorldspaceEntity() || (mpPlanet && mpPlanet->IsInteriorEntity()))
        return true;
    const QVEntity* reference = mpScene ? mpScene->GetReferenceEntity() : nullptr;
    const double distance = reference ? reference->GetLocalDistanceTo(*this) : static_cast<double>(FLT_MAX);
    return distance < inDistance;
}

bool QVEntity::CanEnterStage(int32_t inStage, int32_t inParentStage)
{
    if (inStage > inParentStage)
        return false;
    switch (inStage)
    {
    case 3:
    {
        const QVEntity* reference = mpScene ? mpScene->GetReferenceEntity() : nullptr;
        return mpCurrentPlanet == (reference ? reference->mpCurrentPlanet : nullptr);
    }
    case 4:
        return IsNearEnough(QV_ACTIVE_DISTANCE);
    case 5:
        return IsNearEnough(QV_CHILDREN_DISTANCE);
    case 6:
        return IsWorldspaceEntity() || PhysicsWorldAccepts();
    default:
        // Stage 7 waits for terrain only for held or terrain-bound bodies, which the terrain
        // queries decide; without them it is open like 2 and 8.
        return true;
    }
}

bool QVEntity::MustLeaveStage(int32_t inStage, int32_t inParentStage)
{
    if (inStage > inParentStage)
        return true;
    const QVEntity* reference = mpScene ? mpScene->GetReferenceEntity() : nullptr;
    const bool exempt = IsProjectile() || IsWorldspaceEntity() || (mpPlanet && mpPlanet->IsInteriorEntity());
    switch (inStage)
    {
    case 3:
        return reference && reference->mpCurrentPlanet != mpCurrentPlanet;
    case 4:
        return !exempt && IsFarFrom(reference, QV_ACTIVE_DISTANCE);
    case 5:
        return !exempt && IsFarFrom(reference, QV_CHILDREN_DISTANCE);
    case 6:
        return !IsWorldspaceEntity() && PhysicsWorldRejects();
    default:
        return false;
    }
}

void QVEntity::EnterStage(int32_t inStage)
{
    mLifecycleStage = inStage;
    switch (inStage)
    {
    case 5:
        mDefaultChildrenCreated = true;
        CreateModuleChildren();
        break;
    case 6:
        EnterPhysicsWorld();
        if (mPhysicsRefused)
        {
            mPhysicsRefused = false;
            mLifecycleStage = 5;
        }
        break;
    case 7:
        mHeld = false;
        break;
    default:
        break;
    }
}

void QVEntity::DropToStage(int32_t inStage)
{
    while (mLifecycleStage >= inStage && mLifecycleStage > 1)
    {
        const int32_t left = mLifecycleStage;
        mLifecycleStage = left - 1;
        if (left == 6)
            LeavePhysicsWorld();
        else if (left == 4)
            ForgetModules();
    }
}

void QVEntity::UpdateLifecycleStage(bool inRecursive)
{
    if (mMarkedForDestruction)
        return;
    const QVEntity* parent = GetParentEntity();
    const int32_t parentStage = parent ? parent->mLifecycleStage : QV_STAGE_MAX;
    const int32_t old = mLifecycleStage;

    for (int32_t n = mLifecycleStage; n >= 1; --n)
    {
        if (MustLeaveStage(n, parentStage) && (n != 3 || mLifecycleStage < 4))
            DropToStage(n);
    }
    while (mLifecycleStage < QV_STAGE_MAX)
    {
        const int32_t next = mLifecycleStage + 1;
        if (CanEnterStage(next, parentStage))
        {
            EnterStage(next);
            if (next == 6 && mLifecycleStage == 5)
                break; // the physics world refused the entity; try again next update
        }
        else if (next == 3 && CanEnterStage(4, parentStage))
        {
            EnterStage(3);
            EnterStage(4);
        }
        else
            break;
    }
    if (mLifecycleStage != old)
        ApplyComponentStage(old, mLifecycleStage);
    if (inRecursive)
    {
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            if (QVEntity* child = GetChild(i)->AsEntity())
                child->UpdateLifecycleStage(true);
        }
    }
}

void QVEntity::UpdateHighProcess()
{
    bool on = false;
    if (IsProjectile() || IsWorldspaceEntity())
        on = true;
    else if (mpPlanet && !mpPlanet->IsInteriorEntity())
    {
        const QVEntity* reference = mpScene ? mpScene->GetReferenceEntity() : nullptr;
        on = reference && reference->GetLocalDistanceTo(*this) < QV_ACTIVE_DISTANCE;
    }
    else
    {
        const QVEntity* parent = GetParentEntity();
        on = parent && parent->mHighProcess;
    }
    SetHighProcess(on);
}

void QVEntity::SetHighProcess(bool inOn)
{
    if (inOn == mHighProcess)
        return;
    mHighProcess = inOn;
    if (inOn)
    {
        Attach3D();
        EnterPhysicsWorld();
        CreateInterior();
    }
    else
    {
        Detach3D();
        LeavePhysicsWorld();
        ReleaseInterior();
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (child && (!child->mpPlanet || (!child->IsWorldspaceEntity() && child->mpPlanet->IsInteriorEntity())))
            child->SetHighProcess(inOn);
    }
    if (mScript.IsTable())
        mScript.SetTableValue("EngineHighProcess", inOn);
}

void QVEntity::UpdateCurrentPlanet()
{
    QVEntity* planet = nullptr;
    if (!IsPlanetEntity() && mpScene)
    {
        QVObject* parent = GetParent();
        QVEntity* parentEntity = parent ? parent->AsEntity() : nullptr;
        if (parentEntity && parentEntity->IsPlanetEntity())
            planet = parentEntity;
        else if (!parentEntity || IsAnchorObject())
            planet = mpScene->FindWorldspace(*this);
        else
            planet = parentEntity->mpCurrentPlanet;
    }
    SetCurrentPlanet(planet);
}

void QVEntity::SetCurrentPlanet(QVEntity* inPlanet)
{
    if (inPlanet == mpCurrentPlanet)
        return;
    mpCurrentPlanet = inPlanet;
    if (mScript.IsTable())
    {
        if (inPlanet && inPlanet->mScript.IsTable())
            mScript.SetTableValue("EngineCurrentPlanet", inPlanet->mScript);
        else
            mScript.SetTableValue("EngineCurrentPlanet", nullptr);
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVEntity* child = GetChild(i)->AsEntity())
            child->SetCurrentPlanet(inPlanet);
    }
}

void QVEntity::CreateModuleChildren()
{
    // Module children are built by the children code from "GetModuleEntities"; the map of their
    // identifiers is kept here so that leaving stage 4 can let them go.
    if (mRebuildModules)
    {
        RemoveAllChildren();
        mRebuildModules = false;
    }
}

void QVEntity::ForgetModules()
{
    for (const auto& [name, id] : mModuleIDs)
    {
        if (QVEntity* module = QVEntityHost::Get().FindEntity(id))
            module->MarkForDestruction();
    }
    mModuleIDs.clear();
}
