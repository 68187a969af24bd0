#include "entities/entity/QVEntity.h"

// The names of the entity kinds, components, movers and sensors are registered with the
// entity itself, at start, so scripts find them in the name table before those kinds exist.
#include "entities/QVEntityLayerNames.h"
#include "entities/QVEncodeContext.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"
#include "rules/values/QVSLTable.h"

#include <cmath>

namespace
{
// Live entities; gameplay thread only.
int32_t QVEntityCount = 0;

// The built-in persistence profiles a text-loaded entity drops: its saved state replaces them.
bool IsBuiltInPersistenceProfile(QVEnum inProfile)
{
    static const QVEnum profiles[] = {QVEnum("PersistenceActor"), QVEnum("PersistenceBuilding"),
                                      QVEnum("PersistencePlanetwide"), QVEnum("PersistenceVehicle"),
                                      QVEnum("PersistenceVehicleFollower")};
    for (const QVEnum& profile : profiles)
    {
        if (inProfile == profile)
            return true;
    }
    return false;
}
} // namespace

QVEntity::QVEntity() : mComponents(1), mStoredChildren(1)
{
    mModuleIDs.reserve(11);
    mModuleIDs.max_load_factor(1.0f);
    ++QVEntityCount;
}

QVEntity::~QVEntity()
{
    mpLifeToken->Clear();
    if (mID.IsValid())
        GetHost().UnregisterEntity(mID);
    --QVEntityCount;
}

int32_t QVEntity::GetEntityCount()
{
    return QVEntityCount;
}

QVEntity* QVEntity::GetParentEntity() const
{
    for (QVObject* parent = GetParent(); parent; parent = parent->GetParent())
    {
        if (QVEntity* entity = parent->AsEntity())
            return entity;
    }
    return nullptr;
}

void QVEntity::OnLastRelease()
{
    // The count is zero: hold the object up with a temporary count while the children and the
    // scene let go, so that nothing they do frees it twice.
    AddRef();
    ForgetDebugGeometries();
    RemoveAllChildren();
    mpPhysicsObject = nullptr;
    if (mpScene)
        mpScene->RemoveEntity(*this);
    if (mScript.IsTable())
    {
        // The script lets go of the entity before its last hook runs, so nothing it keeps can
        // reach the entity after it is freed.
        mScript.SetTableValue("Engine", nullptr);
        mScript.CallMethod("OnDestroy");
    }
    // Scripts that kept the entity find it gone from here on; the destructors below run no
    // script with it.
    mpLifeToken->Clear();
    delete this;
}

void QVEntity::InitFromScript()
{
    if (GetNameEnum() == QVEnum())
        SetName(mScript.IsTable() ? mScript.GetString("Name", "Blank Name") : QVString("Blank Name"));
    if (!mID.IsValid())
        mID = QVID();
    // An entity that reaches its host through its scene or parent keeps it: it unregisters there
    // even after it left them.
    if (!mpHost && (mpScene || GetParentEntity()))
        mpHost = &GetHost();
    // An identifier given by the scene (modules, decoded entities) is registered here as well,
    // so that the entity can be found by it.
    if (GetHost().FindEntity(mID) != this)
        GetHost().RegisterEntity(*this);
    // Without a table every read below gives its default.
    const QVScriptVar& script = mScript;
    if (!script.IsTable())
        QV_REPORT_ERROR(QVString("Object has no script: ") + GetName());

    mHasInterior = script.GetTableValue("InteriorPath").IsString() || script.GetTableValue("InteriorGenerator").IsString();
    mIgnoreNPCVision = script.GetBool("IgnoreNPCVision", false);
    mShowExteriorWhileInside = script.GetBool("ShowExteriorWhileInside", false);
    mCollectInteriorPastEntrance = script.GetBool("CollectInteriorPastEntrance", true);
    mPhysicsWhileHeld = script.GetBool("PhysicsWhileHeld", false);
    mTargetable = script.GetBool("HACKTargetable", false);
    if (!mIsDecoded)
        mPersistenceProfile = script.GetEnum("PersistenceProfile", QVEnum());
    if (mIsLoaded && IsBuiltInPersistenceProfile(mPersistenceProfile))
        mPersistenceProfile = QVEnum();

    OnEngineInit();
    Create3D();
    if (!GetHost().IsLoadingGame() && !mIsDecoded)
        ApplyScriptTransform();
    ApplyScriptScale();
    QVObject::UpdateTransformsAndBounds();
    SendTransform();
    if (GetHost().IsLoadingGame())
        UpdateCurrentPlanet();

    const QVScriptVar physics = script.GetTableValue("Physics");
    if (physics.IsTable() && physics.GetString("ShapeType", "") == QVString("Ragdoll"))
        mRagdoll = true;

    EnterPhysicsWorld();
    CreateComponents();
    RequestInterior(false);
    mInitialised = true;
}

void QVEntity::OnEngineInit()
{
    if (!mScript.IsTable())
        return;
    GetHost().PublishEngine(mScript, this);
    mScript.CallMethod("OnEngineInit");
    mUpdateFunction = mScript.GetTableValue("Update");
    mForceScriptUpdate = mScript.GetBool("HACKForceScriptUpdate", false);
    if (mpCurrentPlanet && mpCurrentPlanet->GetScript().IsTable())
        mScript.SetTableValue("EngineCurrentPlanet", mpCurrentPlanet->GetScript());
    else
        mScript.SetTableValue("EngineCurrentPlanet", nullptr);
}

void QVEntity::SetParent(QVObject* inParent)
{
    QVObject* oldParent = GetParent();
    if (inParent == oldParent)
        return;
    // Whoever calls may hold the only reference through the old parent.
    const QVSmartReference<QVObject> hold(this);
    QVEntity* oldEntity = oldParent ? oldParent->AsEntity() : nullptr;
    QVEntity* newEntity = inParent ? inParent->AsEntity() : nullptr;

    // Keep the world placement: the old parent's frame in the new parent's frame, taken the way
    // every transform between entities is (worldspaces through their frames in each other), not
    // from the two parents' transforms in the scene: a worldspace's scene transform is refreshed
    // only when its own transforms are, so a building's interior can hold last frame's while its
    // planet has moved on along its orbit, and the entity would land that far off.
    if (oldEntity && newEntity)
    {
        QVTransform between;
        newEntity->GetTransformTo(*oldEntity, between);
        SetLocalTransform(between.ComposePrecise(mLocalTransform));
    }
    QVObject::SetParent(inParent);
    if (GetParent() != inParent)
        return; // refused (a cycle)
    UpdateTransformsAndBoundsWithinWorldspace();
    if (!oldEntity)
        CheckInteriorPosition();

    if (newEntity)
    {
        if (newEntity->GetPlanet() != mpPlanet)
            SetPlanet(newEntity->GetPlanet());
        if (newEntity->mpScene != mpScene)
            SetScene(newEntity->mpScene);
        if (mpScene && mpScene->GetReferenceEntity() == this)
            mpScene->OnReferenceEntityMoved();
        UpdateCurrentPlanet();
        InheritPhysicsType();
        UpdateRenderParent();
        mTransformDirty = true;
    }
    else if (oldEntity)
    {
        SetPlanet(nullptr);
        SetScene(nullptr);
    }
    UpdateTransformsAndBoundsWithinWorldspace();
    if (!inParent)
    {
        SetPlanet(nullptr);
        if (mpScene)
            mpScene->RemoveEntity(*this);
    }
}

QVEntityHost& QVEntity::GetHost() const
{
    if (mpHost)
        return *mpHost;
    if (mpScene)
        return mpScene->GetEntityHost();
    if (const QVEntity* parent = GetParentEntity())
        return parent->GetHost();
    // Entities outside a gameplay context (tools, tests) share the no-op host.
    static QVDetachedEntityHost detachedHost;
    return detachedHost;
}

void QVEntity::SetScene(QVEntityScene* inScene)
{
    if (inScene == mpScene)
        return;
    // Leaving the old scene may drop the last reference somebody else held.
    const QVSmartReference<QVObject> hold(this);
    if (mpScene)
        mpScene->RemoveEntity(*this);
    if (inScene)
        inScene->AddEntity(*this);
}

void QVEntity::OnAddedToScene(QVEntityScene& ioScene)
{
    if (!mID.IsValid())
    {
        QV_REPORT_ERROR("GetID().IsValid()");
        return;
    }
    mpScene = &ioScene;
    // The entity keeps its scene's host after it leaves (its unregistering goes there too).
    if (!mpHost)
        mpHost = &ioScene.GetEntityHost();
    QVMessage* message = QVMessage::Acquire(GetAddMessageType());
    message->AddArgument(ioScene.GetSceneID());
    message->AddArgument(mID);
    message->AddArgument(GetNameEnum());
    PostRender(message);

    UpdateWorldTransform();
    mBounds.SetEmpty();
    UpdateBounds();
    if (!IsProjectile())
        ValidateTransform(true);
    UpdateCurrentPlanet();
    Attach3D();
    UpdateRenderParent();
    mScript.CallMethod("OnAddedToScene");
    if (QVEntity* parent = GetParentEntity(); parent && parent->GetPlanet() != mpPlanet)
        SetPlanet(parent->GetPlanet());
    if (!GetHost().IsLoadingGame() && !GetHost().IsStartingGame())
        UpdateLifecycleStage(false);
    CreateComponents();
    ForEachChildBackward([&ioScene](QVObject& ioChild) {
        if (QVEntity* child = ioChild.AsEntity())
            ioScene.AddEntity(*child);
    });
    mBounds.SetEmpty();
    UpdateBounds();
}

void QVEntity::OnRemovedFromScene(QVEntityScene& ioScene)
{
    RemoveAllComponents();
    ForEachChildBackward([](QVObject& ioChild) {
        QVEntity* child = ioChild.AsEntity();
        if (child && child->mpScene)
            child->mpScene->RemoveEntity(*child);
    });
    if (mObject3DID.IsValid())
        Detach3D();
    if (!GetHost().IsShuttingDown())
    {
        QVMessage* message = QVMessage::Acquire(MESSAGE_REMOVE_ENTITY);
        message->AddArgument(ioScene.GetSceneID());
        message->AddArgument(mID);
        PostRender(message);
    }
    LeavePhysicsWorld();
    SetCurrentPlanet(nullptr);
    mpScene = nullptr;
    UpdateRenderParent();
}

void QVEntity::CreateComponents()
{
    if (!mpScene)
        return;
    const QVScriptVar components = mScript.GetTableValue("Components");
    if (components.IsTable())
    {
        components.ForEachPair([this](const QVScriptVar&, const QVScriptVar& inValue) {
            if (inValue.IsString())
                AddComponent(inValue.AsEnum(""));
        });
    }
    QVSceneComponents* store = mpScene ? mpScene->GetComponentStore() : nullptr;
    if (mComponentData && store)
    {
        // The state decoded with the entity, handed to each listed component that can read it
        // (a component missing at this stage is created for it).
        for (const QVEnum& name : mComponents)
            store->DecodeComponent(name, *this, *mComponentData);
    }
    else if (store && !mIsDecoded && !mIsLoaded)
    {
        // A new entity starts from the saved form its class gives ("InitialComponentData", laid
        // out as a saved "Components" table): the way to a component whose records only
        // decoding makes (spawn groups).
        if (const QVSmartReference<QVTable> initial = mScript.GetTable("InitialComponentData"))
        {
            for (const QVEnum& name : mComponents)
                store->DecodeComponent(name, *this, *initial);
        }
    }
}

void QVEntity::AddComponent(QVEnum inName)
{
    mComponents.Add(inName);
    if (QVSceneComponents* store = mpScene ? mpScene->GetComponentStore() : nullptr)
        store->ChangeComponentStage(inName, *this, 0, mLifecycleStage);
}

void QVEntity::RemoveAllComponents()
{
    QVSceneComponents* store = mpScene ? mpScene->GetComponentStore() : nullptr;
    if (!store)
        return;
    // Copied: a component's destroy step may run entity code.
    const QVArray<QVEnum> names = mComponents;
    for (const QVEnum& name : names)
    {
        store->ChangeComponentStage(name, *this, mLifecycleStage, 0);
        // A record no stage change removes (one that decoding made) goes with its owner too.
        store->DiscardComponent(name, *this);
    }
    mComponents.Reset();
}

void QVEntity::ApplyComponentStage(int32_t inOld, int32_t inNew)
{
    QVSceneComponents* store = mpScene ? mpScene->GetComponentStore() : nullptr;
    if (!store)
        return;
    const QVArray<QVEnum> names = mComponents;
    for (const QVEnum& name : names)
        store->ChangeComponentStage(name, *this, inOld, inNew);
}

void QVEntity::UpdateScript()
{
    if (!mUpdateFunction.IsFunction())
        return;
    const float deltaTime = GetHost().GetFrameTime();
    const int32_t level = mpScene ? mpScene->GetScheduleLevel(mScheduleType, *this) : 2;
    if ((mHighProcess || mForceScriptUpdate || level != 0) && mScript.IsTable())
    {
        bool fullUpdate = level == 2;
        if (!IsPlanetEntity() && mHighProcess)
            fullUpdate = true;
        mScript.CallMethod("Update", deltaTime, fullUpdate);
    }
}

void QVEntity::OnScriptsReloaded()
{
    mUpdateFunction = mScript.GetTableValue("Update");
    const QVScriptVar palette = mScript.GetTableValue("Palette");
    if (palette.IsString())
    {
        ApplyScriptPalette(mpObject3D.Get());
        ApplyPalette(palette.AsEnum(""));
    }
    if (mHasInterior && GetHost().GetGameOption("ScriptRefreshesInterior", false))
        RefreshInterior();
    QVObject::OnScriptsReloaded();
}

void QVEntity::RefreshInterior()
{
    RequestInterior(true);
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (child && child->IsInteriorEntity())
        {
            child->LeavePhysicsWorld();
            child->EnterPhysicsWorld();
        }
    }
}

QVMessage* QVEntity::MakeEntityMessage(QVEnum inType) const
{
    QVMessage* message = QVMessage::Acquire(inType);
    message->AddArgument(mpScene ? mpScene->GetSceneID() : QVID::None());
    message->AddArgument(mID);
    return message;
}

void QVEntity::PostRender(QVMessage* inMessage) const
{
    GetHost().PostRenderMessage(inMessage);
}
