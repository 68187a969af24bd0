/*
 * An entity exists only as far as it is needed: UpdateLifecycleStage moves mLifecycleStage down
 * with MustLeaveStage and DropToStage, then up one step at a time with CanEnterStage and
 * EnterStage, and no entity is left above its parent's stage. Children and modules come at stage
 * 5, the physics body at 6, and the release of a held entity at 7. Beside the stages runs an
 * on/off state, mHighProcess, which attaches the 3D object and also enters or leaves physics. The
 * rest keeps mpCurrentPlanet and the worldspace parent in step with where the entity is, and
 * builds the modules that the script lists, tracked by ID in mModuleIDs.
 */
#include "entities/entity/QVEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "runtime/core/QVErrorReporter.h"

#include <cfloat>

namespace
{
// The script's "Physics" table asks for a body that physics moves (simulated or debris): what the
// body, once made, sets mPhysicsDrivesTransform from.
bool ScriptBodyIsMoved(const QVScriptVar& inScript)
{
    const QVScriptVar physics = inScript.GetTableValue("Physics");
    if (!physics.IsTable())
        return false;
    const int32_t motion = QVMotionTypeFromEnum(physics.GetEnum("MotionType", QVEnum()));
    return motion == QV_MOTION_INDEX_SIMULATED || motion == QV_MOTION_INDEX_DEBRIS;
}
} // namespace

// Without a reference the answer is false, while IsNearEnough then measures FLT_MAX and also says
// no. So while the scene has no reference entity, distance neither raises an entity nor drops it.
bool QVEntity::IsFarFrom(const QVEntity* inReference, double inDistance) const
{
    return inReference && inReference->GetLocalDistanceTo(*this) > inDistance;
}

bool QVEntity::IsNearEnough(double inDistance) const
{
    // These kinds skip the distance test. MustLeaveStage repeats the same condition as its exempt
    // flag, and the two have to agree, or an entity could be dropped and raised again on each
    // update.
    if (IsProjectile() || IsWorldspaceEntity() || (mpPlanet && mpPlanet->IsInteriorEntity()))
        return true;
    const QVEntity* reference = mpScene ? mpScene->GetReferenceEntity() : nullptr;
    const double distance = reference ? reference->GetLocalDistanceTo(*this) : static_cast<double>(FLT_MAX);
    return distance < inDistance;
}

// Tests one step only and assumes that the stages below are already held. The parent's stage is a
// ceiling: under a parent at 5, stage 6 is refused whatever the physics world says.
bool QVEntity::CanEnterStage(int32_t inStage, int32_t inParentStage)
{
    if (inStage > inParentStage)
        return false;
    switch (inStage)
    {
    case 3:
    {
        const QVEntity* reference = mpScene ? mpScene->GetReferenceEntity() : nullptr;
        // With no reference entity this compares with null, so only an entity that has no current
        // planet passes.
        return mpCurrentPlanet == (reference ? reference->mpCurrentPlanet : nullptr);
    }
    case 4:
        return IsNearEnough(QV_ACTIVE_DISTANCE);
    case 5:
        return IsNearEnough(QV_CHILDREN_DISTANCE);
    case 6:
        return IsWorldspaceEntity() || PhysicsWorldAccepts();
    case 7:
        // Held or terrain-bound bodies, and projectiles, wait until terrain is under them. An
        // interior's physics world holds no terrain: a projectile there would wait for good and
        // hang where it was fired, so it goes on at once (its floors and walls are bodies of
        // that world).
        if (IsProjectile() && mpPlanet && mpPlanet->IsInteriorEntity())
            return true;
        return (IsWaitingForTerrain(false) || IsProjectile()) ? IsOverTerrain() : true;
    default:
        return true;
    }
}

// The counterpart of CanEnterStage, but not its plain negation: stage 6 asks PhysicsWorldRejects
// instead of PhysicsWorldAccepts, and a missing reference entity forces nothing out of stages 3 to
// 5.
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
    case 7:
        // Entering stage 7 clears mHeld, so afterwards this mostly concerns actors: for other
        // entities IsWaitingForTerrain needs mHeld to be set again.
        return mpPlanet && mpPlanet->IsPlanetEntity() && IsWaitingForTerrain(true) && !IsOverTerrain();
    default:
        return false;
    }
}

bool QVEntity::IsWaitingForTerrain(bool inLeaving) const
{
    // Actors always stand on terrain; other entities only when physics moves them. One held
    // without a body (HoldUntilTerrain) has none yet to tell: its script says.
    const bool needsTerrain =
        IsActor() || mPhysicsDrivesTransform || (mHeld && !mpPhysicsObject && ScriptBodyIsMoved(mScript));
    const double band = inLeaving ? 500.0 : 200.0;
    // For anything but an actor, waiting is just mHeld. For an actor the planet distance counts
    // too: at 150 it waits in both directions, at 600 in neither unless it is held.
    const bool waiting = mHeld || (IsActor() && GetPlanetDistance() < band);
    return needsTerrain && waiting;
}

void QVEntity::EnterStage(int32_t inStage)
{
    // The stage is set before the work, so the calls below already see the new value. Callers go
    // through the stages in order, because each case does only its own step.
    mLifecycleStage = inStage;
    switch (inStage)
    {
    case 5:
        CreateDefaultChildrenOnce();
        UpdateStoredChildren();
        CreateModuleChildren();
        break;
    case 6:
        EnterPhysicsWorld();
        if (mPhysicsRefused)
        {
            // The refusal is used up here and the stage put back to 5 directly.
            // UpdateLifecycleStage recognises a refusal by finding 5 after it entered 6.
            mPhysicsRefused = false;
            mLifecycleStage = 5;
        }
        break;
    case 7:
    {
        // A held entity other than an actor had no body: the terrain is there, it gets one now.
        const bool released = mHeld && !IsActor();
        // mHeld has to be cleared before EnterPhysicsWorld, since HoldUntilTerrain makes the same
        // call with mHeld set to get rid of a body. That is why the old value is read first.
        mHeld = false;
        if (released)
            EnterPhysicsWorld();
        break;
    }
    default:
        break;
    }
}

void QVEntity::HoldUntilTerrain()
{
    // Only a non-actor whose mpPlanet is a planet entity can be held; for others the call does
    // nothing.
    if (IsActor() || !mpPlanet || !mpPlanet->IsPlanetEntity())
        return;
    if (mLifecycleStage >= 7)
    {
        // Decoded at a stage that had ground physics: back to 6, to wait for the terrain there.
        const int32_t old = mLifecycleStage;
        // Dropping to 7 means leaving 7, so the entity ends at 6. The components are told here
        // because this change does not pass through UpdateLifecycleStage.
        DropToStage(7);
        ApplyComponentStage(old, mLifecycleStage);
    }
    mHeld = true;
    // A body made before (at stage 6) goes.
    EnterPhysicsWorld();
}

// Leaves inStage and everything above it, ending at inStage - 1 but never below 1. From 7,
// DropToStage(4) passes 6, where the body goes, then 5, then 4, where the children go, and ends at
// 3.
void QVEntity::DropToStage(int32_t inStage)
{
    while (mLifecycleStage >= inStage && mLifecycleStage > 1)
    {
        const int32_t left = mLifecycleStage;
        mLifecycleStage = left - 1;
        if (left == 6)
            LeavePhysicsWorld();
        else if (left == 4)
        {
            // Children are made on entering 5 but unloaded only on leaving 4. An entity that falls
            // from 5 to 4 and climbs back therefore still has its modules, and
            // CreateModuleChildren refreshes those it finds.
            UnloadChildren();
            ForgetModules();
        }
    }
}

void QVEntity::UpdateLifecycleStage(bool inRecursive)
{
    if (mMarkedForDestruction)
        return;
    const QVEntity* parent = GetParentEntity();
    const int32_t parentStage = parent ? parent->mLifecycleStage : QV_STAGE_MAX;
    const int32_t old = mLifecycleStage;

    // Runs from the top down, and mLifecycleStage shrinks as it goes. With the entity at 7 and its
    // parent at 5, n = 7 drops it to 6, n = 6 drops it to 5, and n = 5 then passes the ceiling
    // test.
    for (int32_t n = mLifecycleStage; n >= 1; --n)
    {
        // A different current planet alone does not pull an entity out of 3 while it holds 4 or
        // more. This matches the climb below, which lets a near entity go through 3 to 4 despite
        // the planet test.
        if (MustLeaveStage(n, parentStage) && (n != 3 || mLifecycleStage < 4))
            DropToStage(n);
    }
    while (mLifecycleStage < QV_STAGE_MAX)
    {
        const int32_t next = mLifecycleStage + 1;
        if (CanEnterStage(next, parentStage))
        {
            EnterStage(next);
            // Without this break the loop would try stage 6 again at once, and could go on for as
            // long as the world accepts the entity but refuses its body.
            if (next == 6 && mLifecycleStage == 5)
                break; // the physics world refused the entity; try again next update
        }
        else if (next == 3 && CanEnterStage(4, parentStage))
        {
            // Both steps are taken together: stopping at 3 with a different current planet would
            // send the entity back down on the next update.
            EnterStage(3);
            EnterStage(4);
        }
        else
            break;
    }
    if (mLifecycleStage != old)
    {
        ApplyComponentStage(old, mLifecycleStage);
        Unload(false, false);
    }
    if (inRecursive)
    {
        // Children come after the parent has settled, because they read its new stage as their
        // ceiling.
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
        // With no planet, or inside an interior, distance is not measured: the entity follows its
        // parent, and without a parent it is off.
        const QVEntity* parent = GetParentEntity();
        on = parent && parent->mHighProcess;
    }
    SetHighProcess(on);
}

void QVEntity::SetHighProcess(bool inOn)
{
    if (inOn == mHighProcess)
        return;
    // Set before the calls below, because RequestInterior gives up while mHighProcess is false.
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
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        // Passes the state to children that have no mpPlanet or lie in an interior. The others are
        // left to UpdateHighProcess, which measures their own distance.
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
        // A planet parent wins; an entity without an entity parent, or an anchor object, asks the
        // scene; any other takes its parent's value, so the parent must be up to date first.
        // Planet entities and entities without a scene get null.
        if (parentEntity && parentEntity->IsPlanetEntity())
            planet = parentEntity;
        else if (!parentEntity || IsAnchorObject())
            planet = mpScene->FindWorldspace(*this);
        else
            planet = parentEntity->mpCurrentPlanet;
    }
    SetCurrentPlanet(planet);
}

void QVEntity::OnPlanetRemoved(QVEntity& inPlanet)
{
    if (&inPlanet == mpCurrentPlanet)
    {
        // No descent is needed here, since SetCurrentPlanet hands a changed planet down to the
        // children. The loop below is for descendants whose current planet differs from this
        // entity's.
        UpdateCurrentPlanet();
        return;
    }
    if (IsActor())
        return;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (QVEntity* child = GetChild(i)->AsEntity())
            child->OnPlanetRemoved(inPlanet);
    }
}

void QVEntity::UpdateWorldspace()
{
    QVObject* parent = GetParent();
    // Only actors and projectiles change worldspace by themselves, and only when they have no
    // parent or hang directly under a worldspace; one attached to something else stays with it.
    if (!mInitialised || !mpScene || !(IsActor() || IsProjectile()) || (parent && !parent->IsWorldspaceEntity()))
        return;
    // The anchor the reference entity is in (itself included).
    QVEntity* anchor = nullptr;
    for (QVObject* node = mpScene->GetReferenceEntity(); node && !anchor; node = node->GetParent())
    {
        if (node->IsAnchorObject())
            anchor = node->AsEntity();
    }
    // From here owner means a parent that may keep the entity. Each test below can clear it: the
    // parent no longer contains the entity, the reference entity's anchor has a better claim, or
    // the current planet does.
    QVEntity* owner = parent ? parent->AsEntity() : nullptr;
    if (owner && !owner->ContainsEntity(*this))
        owner = nullptr;
    if (owner && owner->IsAnchorObject() && owner != anchor && anchor && anchor->ContainsEntity(*this))
        owner = nullptr;

    bool move = !owner;
    if (!GetCurrentInterior())
    {
        if (owner && !IsPlanetEntity() && owner->IsPlanetEntity() &&
            (!mpCurrentPlanet || (IsActor() && mpScene->FindWorldspace(*this) != owner)))
            owner = nullptr;
        if (owner && mpCurrentPlanet && owner != mpCurrentPlanet && mpCurrentPlanet->ContainsEntity(*this))
            owner = nullptr;
        // True even with a valid owner when the scene has an anchor for the entity. That only
        // starts the search; if it yields the present parent, nothing moves.
        move = mpScene->HasAnchorFor(*this) || !owner;
    }
    if (!move)
        return;
    // Without a worldspace to go to the entity stays where it is rather than leave the scene.
    QVEntity* worldspace = mpScene->FindWorldspaceFor(*this);
    if (worldspace && worldspace != parent)
        SetParent(worldspace);
}

void QVEntity::SetCurrentPlanet(QVEntity* inPlanet)
{
    // An unchanged planet ends the walk, so children are not visited either. A change overwrites
    // the value in the whole subtree and mirrors it into each script table as EngineCurrentPlanet.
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
    if (!mScript.IsTable())
        return;
    if (mRebuildModules)
    {
        RemoveAllChildren();
        mRebuildModules = false;
    }
    const QVScriptVar list = mScript.CallMethod("GetModuleEntities");
    if (!list.IsTable())
        return;
    const QVScriptVar ownPalette = mScript.GetTableValue("Palette");
    QVEntityHost& host = GetHost();
    // Records count from 1 and end at the first entry that is not a table: with entries 1, 2 and
    // 4, the fourth is not read.
    for (int32_t index = 1;; ++index)
    {
        const QVScriptVar record = list.GetTableValue(index);
        if (!record.IsTable())
            break;
        const QVEnum name = record.GetEnum("Name", QVEnum());
        const QVString className = record.GetString("Class", "");
        const QVVector geometryScale = record.GetVector("GeometryScale", QVVector(1.0f, 1.0f, 1.0f), false);
        const QVString palette = record.GetString("Palette", "");
        // FLT_MAX stands for a record without Scale, and applyRecord then leaves the module's own
        // scale alone.
        const double scale = record.GetDouble("Scale", FLT_MAX);
        const QVEnum parentName = record.GetEnum("Parent", QVEnum());
        const QVString slot = record.GetEnum("Slot", QVEnum()).GetString();

        // Hands the record's look to a module's script instance.
        auto applyRecord = [&](QVScriptVar& ioInstance) {
            ioInstance.SetTableValue("GeometryScale", geometryScale);
            if (palette.IsEmpty())
                ioInstance.SetTableValue("Palette", ownPalette);
            else
                ioInstance.SetTableValue("Palette", palette);
            if (scale != static_cast<double>(FLT_MAX))
                ioInstance.SetTableValue("Scale", scale);
        };

        // A module that still exists keeps its parent and slot placement; only its scale and
        // palette are refreshed.
        if (QVEntity* existing = FindModuleEntity(name))
        {
            QVScriptVar instance = existing->mScript;
            applyRecord(instance);
            existing->ApplyGeometryScale(existing->mpObject3D.Get());
            existing->ApplyScriptPalette(existing->mpObject3D.Get());
            existing->ApplyScriptScale();
            continue;
        }

        QVEntity* attachParent = this;
        if (parentName != QVEnum())
        {
            // Parents are looked up among the modules already made, so a parent's record has to
            // come before those of its children. Otherwise the module is attached to this entity.
            attachParent = FindModuleEntity(parentName);
            if (!attachParent)
            {
                QV_REPORT_ERROR(QVString("Cannot find module (") + name.GetString() + ") parent: " +
                                parentName.GetString() + ". (Wrong defintion order?)");
                attachParent = this;
            }
        }
        const QVScriptVar classTable = host.GetScriptGlobal(className);
        QVScriptVar instance = classTable.CallMethod("New");
        if (instance.IsTable())
            applyRecord(instance);
        const QVID id;
        mModuleIDs[name] = id;
        QVEntity* child = attachParent->AddEntityChildWithID(instance, id);
        if (!child || slot.IsEmpty())
            continue;
        const QVScriptVar slotTable = attachParent->mScript.GetTableValue(slot.c_str());
        if (!slotTable.IsTable())
            continue;
        // Slot positions are given for the unscaled parent model.
        const QVVector position = slotTable.GetVector("Pos", QVVector(0.0f, 0.0f, 0.0f), false);
        const QVVector parentScale = attachParent->mScript.GetVector("GeometryScale", QVVector(1.0f, 1.0f, 1.0f), false);
        // With Pos (2, 0, 4) and a parent GeometryScale of (1.5, 1, 0.5), the module sits at (3,
        // 0, 2).
        child->SetTranslate(position.x * parentScale.x, position.y * parentScale.y, position.z * parentScale.z);
        child->SetYawPitchRoll(slotTable.GetVector("Rotate", QVVector(0.0f, 0.0f, 0.0f), false));
    }
}

// Modules are kept as IDs rather than pointers, so one that the host no longer finds gives null,
// the same as an unknown name.
QVEntity* QVEntity::FindModuleEntity(QVEnum inName) const
{
    const auto found = mModuleIDs.find(inName);
    return found == mModuleIDs.end() ? nullptr : GetHost().FindEntity(found->second);
}

void QVEntity::ForgetModules()
{
    for (const auto& [name, id] : mModuleIDs)
    {
        if (QVEntity* module = GetHost().FindEntity(id))
            module->MarkForDestruction();
    }
    // With the names forgotten, the next entry to stage 5 builds new modules instead of refreshing
    // ones marked for destruction.
    mModuleIDs.clear();
}
