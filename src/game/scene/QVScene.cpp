#include "game/scene/QVScene.h"

#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/components/QVSceneComponents.h"
#include "game/QVGameplayContext.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "menus/QVMenusInterface.h"
#include "menus/system/QVMenuSystem.h"
#include "menus/tiles/QVTileTable.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "runtime/context/QVMessage.h"

namespace
{
// Installed at start on the main thread; read on the gameplay (main) thread.
QVScene::ScriptPublisher sScriptPublisher = nullptr;
QVScene::ScriptReader sScriptReader = nullptr;

// Removes every occurrence, keeping the order of the rest.
void RemoveAll(QVArray<QVEntity*>& ioList, QVEntity* inEntity)
{
    ioList.Remove(inEntity);
}
} // namespace

QVScene::QVScene()
    : mRootEntities(1)
    , mAllEntities(1)
    , mPlanets(1)
    , mAnchors(1)
    , mInteriors(1)
    , mVehicles(1)
    , mTargetables(1)
    , mRooms(1)
    , mPortals(1)
    , mrComponents(new QVSceneComponents())
    , mPhysicsWorlds(1)
    , mVisibleRooms(1)
{
    mSchedulers.max_load_factor(1.0f);
}

void QVScene::SetMenuSystem(const QVSmartReference<QVMenuSystem>& inMenuSystem)
{
    mrMenuSystem = inMenuSystem;
    if (mrMenuSystem)
        mrMenuSystem->GetTiles().SetScriptObject(mScript.GetTableValue("MenuSystem"));
}

QVTileTable* QVScene::GetTileTable() const
{
    return mrMenuSystem ? &mrMenuSystem->GetTiles() : nullptr;
}

QVScene::~QVScene()
{
    // The menus go first, while the scene they are drawn in is whole.
    mrMenuSystem = nullptr;
    if (mrPhysicsWorld)
    {
        mrPhysicsWorld->RemoveAllObjects();
        mrPhysicsWorld->ClearOwner();
    }
    mpPlayerCameraActor = nullptr;
    mpPlayerControlledActor = nullptr;
    while (!mRootEntities.IsEmpty())
    {
        const int32_t before = mRootEntities.GetCount();
        QVEntity* last = mRootEntities[before - 1].Get();
        if (last)
            RemoveEntity(*last);
        // A root the scene does not list among its entities is dropped all the same.
        if (mRootEntities.GetCount() == before)
            mRootEntities.Pop();
    }
    mScript.CallMethod("OnDestroy");
    // The script table outlives the scene (the start scene's table is one for every game): its
    // "SystemScene" must not go on naming a scene that is gone, or the next call through it
    // (a loaded game's LoadFinalize) reaches freed memory. A table that a newer scene took over
    // keeps that one.
    if (mScript.IsTable() && sScriptPublisher && FromScript(mScript.GetTableValue("SystemScene")) == this)
        sScriptPublisher(mScript, "SystemScene", nullptr);
    mrPhysicsWorld = nullptr;
    if (!GetEntityHost().IsShuttingDown())
    {
        QVMessage* message = QVMessage::Acquire(QV_MESSAGE_REMOVE_SCENE);
        message->AddArgument(mID);
        PostRenderMessage(message);
    }
}

QVEntityHost& QVScene::GetEntityHost() const
{
    if (mpContext)
        return mpContext->GetEntityHost();
    // A scene outside a gameplay context (tools, tests) has the no-op host.
    static QVDetachedEntityHost detachedHost;
    return detachedHost;
}

void QVScene::SetScriptPublisher(ScriptPublisher inPublisher)
{
    sScriptPublisher = inPublisher;
}

void QVScene::SetScriptReader(ScriptReader inReader)
{
    sScriptReader = inReader;
}

QVScene* QVScene::FromScript(const QVScriptVar& inValue)
{
    return sScriptReader && inValue.IsUserData() ? sScriptReader(inValue) : nullptr;
}

void QVScene::PostRenderMessage(QVMessage* inMessage) const
{
    GetEntityHost().PostRenderMessage(inMessage);
}

void QVScene::SendCurrentPlayer() const
{
    if (!mpPlayerCameraActor)
        return;
    QVMessage* message = QVMessage::Acquire(MESSAGE_SET_CURRENT_PLAYER);
    message->AddArgument(mID);
    message->AddArgument(mpPlayerCameraActor->GetID());
    PostRenderMessage(message);
}

void QVScene::SetAmbientLight(float inRed, float inGreen, float inBlue) const
{
    QVMessage* message = QVMessage::Acquire(QVMSG_SET_SCENE_AMBIENT_LIGHT);
    message->AddArgument(mID);
    message->AddArgument(QVVector(inRed, inGreen, inBlue));
    PostRenderMessage(message);
}

QVScheduler& QVScene::GetScheduler(int32_t inScheduleType)
{
    return mSchedulers[inScheduleType];
}

void QVScene::OnEngineInit()
{
    if (GetEntityHost().IsLoadingGame())
    {
        // While a savegame loads, entities far from the player's window skip their script
        // updates; actors and planets still get one every frame.
        const int32_t outOfWindow[] = {0, 1, 1};
        for (int32_t type = QV_SCHEDULE_ENTITIES; type <= QV_SCHEDULE_PLANETS; ++type)
        {
            QVScheduler& scheduler = GetScheduler(type);
            scheduler.SetWindowSize(10);
            scheduler.SetInWindowLevel(2);
            scheduler.SetOutOfWindowLevel(outOfWindow[type]);
        }
    }
    if (mpContext && !mrMenuSystem)
        mrMenuSystem = mpContext->GetSubsystems().GetMenus().CreateMenuSystem(*this);
    if (mScript.IsTable())
    {
        // The scene under "SystemScene" and its menu system under "MenuSystem".
        if (sScriptPublisher)
            sScriptPublisher(mScript, "SystemScene", this);
        if (mrMenuSystem)
            mrMenuSystem->GetTiles().SetScriptObject(mScript.GetTableValue("MenuSystem"));
        mScript.CallMethod("OnEngineInit");
    }
    mrPhysicsWorld = new QVPhysicsWorld();
    mrPhysicsWorld->mRecentre = true;
    mrPhysicsWorld->CreateWorld(false);
    mrComponents->RegisterComponents();
    mPhysicsWorlds.Add(mrPhysicsWorld.Get());

    QVMessage* message = QVMessage::Acquire(QV_MSG_ADD_SCENE);
    message->AddArgument(mID);
    message->AddArgument(true);
    PostRenderMessage(message);
}

void QVScene::AddEntity(QVEntity& ioEntity)
{
    // Membership, not the entity's scene pointer, decides: re-parenting under an entity of this
    // scene sets the pointer before the entity is listed here.
    if (Contains(ioEntity))
        return;
    QVSmartReference<QVEntity> hold;
    QVEntityScene* other = ioEntity.GetScene();
    if (other && other != this)
    {
        hold = &ioEntity;
        other->RemoveEntity(ioEntity);
    }
    QVObject* parent = ioEntity.GetParent();
    if (!parent || !parent->AsEntity())
        mRootEntities.Add(QVSmartReference<QVEntity>(&ioEntity));

    mAllEntities.Add(&ioEntity);
    mMembers.insert(&ioEntity);
    if (ioEntity.IsPlanetEntity())
        mPlanets.Add(&ioEntity);
    if (ioEntity.IsAnchorObject())
        mAnchors.Add(&ioEntity);
    if (ioEntity.IsInteriorEntity())
        mInteriors.Add(&ioEntity);
    if (ioEntity.IsVehicleActor())
        mVehicles.Add(&ioEntity);
    if (ioEntity.IsTargetable())
        mTargetables.Add(&ioEntity);
    if (ioEntity.IsRoomEntity())
        mRooms.Add(&ioEntity);
    if (ioEntity.IsPortalEntity())
        mPortals.Add(&ioEntity);
    GetScheduler(ioEntity.GetScheduleType()).Register(&ioEntity);

    // A saved player's entity is found again whatever its kind: the game's scripts let a plain
    // entity carry the camera.
    {
        if (mPendingPlayerCameraActorID.IsValid() && ioEntity.GetID() == mPendingPlayerCameraActorID)
        {
            SetPlayerCameraActor(&ioEntity);
            mPendingPlayerCameraActorID = QVID::None();
        }
        if (mPendingPlayerControlledActorID.IsValid() && ioEntity.GetID() == mPendingPlayerControlledActorID)
        {
            SetPlayerControlledActor(&ioEntity);
            mPendingPlayerControlledActorID = QVID::None();
        }
    }
    ioEntity.OnAddedToScene(*this);
}

void QVScene::RemoveEntity(QVEntity& ioEntity)
{
    if (!Contains(ioEntity))
        return;
    // The roots' reference may be the last one: the entity goes when this one is released.
    const QVSmartReference<QVEntity> hold(&ioEntity);
    ioEntity.OnRemovedFromScene(*this);
    if (mpPlayerCameraActor == &ioEntity)
        mpPlayerCameraActor = nullptr;
    // The sounds keep playing, unplaced, until a new listener is set.
    if (mpContext)
        mpContext->GetSubsystems().GetAudio().ForgetListener(ioEntity.GetID());
    if (mpPlayerControlledActor == &ioEntity)
        mpPlayerControlledActor = nullptr;
    const auto scheduler = mSchedulers.find(ioEntity.GetScheduleType());
    if (scheduler != mSchedulers.end())
        scheduler->second.Unregister(&ioEntity);

    RemoveAll(mAnchors, &ioEntity);
    RemoveAll(mPlanets, &ioEntity);
    RemoveAll(mInteriors, &ioEntity);
    RemoveAll(mVehicles, &ioEntity);
    RemoveAll(mTargetables, &ioEntity);
    RemoveAll(mRooms, &ioEntity);
    RemoveAll(mVisibleRooms, &ioEntity);
    RemoveAll(mPortals, &ioEntity);
    RemoveAll(mAllEntities, &ioEntity);
    mMembers.erase(&ioEntity);
    mRootEntities.Remove(hold);

    NotifyEntityRemoved(ioEntity);
}

namespace
{
// The entity and, unless it is an actor, its entity subtree forget the removed entity as their
// current planet.
void ForgetPlanet(QVEntity& ioEntity, QVEntity& inRemoved)
{
    if (ioEntity.GetCurrentPlanet() == &inRemoved)
    {
        ioEntity.SetCurrentPlanet(nullptr);
        return;
    }
    if (ioEntity.IsActor())
        return;
    for (int32_t i = ioEntity.GetChildCount() - 1; i >= 0; --i)
    {
        QVObject* child = ioEntity.GetChild(i);
        if (QVEntity* entity = child ? child->AsEntity() : nullptr)
            ForgetPlanet(*entity, inRemoved);
    }
}
} // namespace

void QVScene::NotifyEntityRemoved(QVEntity& ioEntity)
{
    for (int32_t i = mRootEntities.GetCount() - 1; i >= 0; --i)
    {
        if (i < mRootEntities.GetCount() && mRootEntities[i])
            ForgetPlanet(*mRootEntities[i], ioEntity);
    }
    if (mrPhysicsWorld && mrPhysicsWorld->GetOwner() &&
        mrPhysicsWorld->GetOwner() == dynamic_cast<QVPhysicsWorldOwner*>(&ioEntity))
    {
        mrPhysicsWorld->RemoveAllObjects();
        mrPhysicsWorld->ClearOwner();
    }
}

QVEntity* QVScene::AddEntity(const QVScriptVar& inTable)
{
    QVCreationInfo* info = QVCreationInfo::TakeFromPool();
    const QVSmartReference<QVCreationInfo> hold(info);
    return CreateEntity(nullptr, info, QVID::None(), inTable);
}

void QVScene::Reset()
{
    while (!mAllEntities.IsEmpty())
    {
        const int32_t before = mAllEntities.GetCount();
        RemoveEntity(*mAllEntities[before - 1]);
        if (mAllEntities.GetCount() == before)
        {
            mMembers.erase(mAllEntities[before - 1]);
            mAllEntities.Pop();
        }
    }
    mInteriors.Reset();
    mRootEntities.Reset();
    mPlanets.Reset();
    mVehicles.Reset();
    mTargetables.Reset();
    mAllEntities.Reset();
    mMembers.clear();
    mpPlayerCameraActor = nullptr;
    mpPlayerControlledActor = nullptr;
}

void QVScene::RemoveMarkedEntities()
{
    for (int32_t i = mAllEntities.GetCount() - 1; i >= 0; --i)
    {
        // A removal also takes out the entity's entity children.
        if (i >= mAllEntities.GetCount())
            continue;
        QVEntity* entity = mAllEntities[i];
        if (!entity->ShouldBeRemoved())
            continue;
        const QVSmartReference<QVEntity> hold(entity);
        if (entity->GetParent())
        {
            entity->SetParent(nullptr);
            // A child of a plain object leaves its parent but not the scene by that alone.
            RemoveEntity(*entity);
        }
        else
        {
            RemoveEntity(*entity);
        }
    }
}

void QVScene::AddPhysicsWorld(QVPhysicsWorld* inWorld)
{
    mPhysicsWorlds.Add(inWorld);
}

void QVScene::RemovePhysicsWorld(QVPhysicsWorld* inWorld)
{
    for (int32_t i = mPhysicsWorlds.GetCount() - 1; i >= 0; --i)
        if (mPhysicsWorlds[i] == inWorld)
            mPhysicsWorlds.RemoveAt(i);
}

void QVScene::OnScriptsReloaded()
{
    for (int32_t i = mAllEntities.GetCount() - 1; i >= 0; --i)
    {
        if (i >= mAllEntities.GetCount())
            continue;
        const QVSmartReference<QVEntity> entity(mAllEntities[i]);
        entity->Update();
    }
    if (mrMenuSystem)
        mrMenuSystem->RecreateMenus();
}

QVEntity* QVScene::GetReferenceEntity() const
{
    return mpPlayerCameraActor ? mpPlayerCameraActor : mpPlayerControlledActor;
}

int32_t QVScene::GetScheduleLevel(int32_t inScheduleType, const QVEntity& inEntity) const
{
    const auto found = mSchedulers.find(inScheduleType);
    if (found == mSchedulers.end())
        return 2;
    return found->second.GetUpdateLevel(&inEntity);
}

QVSceneComponents* QVScene::GetComponentStore() const
{
    return mrComponents.Get();
}

QVEntity* QVScene::GetPlanet(const QVString& inName) const
{
    for (QVEntity* planet : mPlanets)
    {
        if (planet->GetName() == inName)
            return planet;
    }
    return nullptr;
}

QVEntity* QVScene::FindPlanetByID(QVID inID) const
{
    for (QVEntity* planet : mPlanets)
    {
        if (planet->GetID() == inID)
            return planet;
    }
    return nullptr;
}

void QVScene::CollectActors(QVArray<QVEntity*>& ioActors) const
{
    for (QVEntity* entity : mAllEntities)
    {
        if (entity->IsActor())
            ioActors.Add(entity);
    }
}
