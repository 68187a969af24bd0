#include "interiors/entity/QVInteriorEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "planets/QVGenerationMessages.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

#include <cfloat>

namespace
{
constexpr int32_t QV_DEFAULT_INTERIOR_SEED = 123456;
// Beyond these distances from the viewer an interior leaves the active (4) and the children's
// (5) process levels.
constexpr double QV_ACTIVE_DISTANCE = 250000.0;
constexpr double QV_CHILDREN_DISTANCE = 225000.0;
// The sphere the interior's children are collected in.
constexpr double QV_INTERIOR_RADIUS = 50.0;
const QVEnum QV_INTERIOR_SAVE_TAG("INTERIOR_ENTITY");
} // namespace

QVInteriorEntity::QVInteriorEntity()
{
    SetPhysicsType(QV_PHYSICS_PASSIVE);
}

QVInteriorEntity::~QVInteriorEntity()
{
    if (mpPhysicsWorld)
    {
        mpPhysicsWorld->RemoveAllObjects();
        mpPhysicsWorld->ClearOwner();
    }
}

QVEnum QVInteriorEntity::GetInteriorSaveTag()
{
    return QV_INTERIOR_SAVE_TAG;
}

QVEnum QVInteriorEntity::GetSaveTag() const
{
    return QV_INTERIOR_SAVE_TAG;
}

QVEnum QVInteriorEntity::ResolvePhysicsType(QVEnum /*inRequested*/)
{
    return QV_PHYSICS_PASSIVE;
}

QVPhysicsWorld* QVInteriorEntity::GetPhysicsWorld()
{
    return mpPhysicsWorld.Get();
}

QVEntity* QVInteriorEntity::GetOwner() const
{
    return mpOwner ? mpOwner : GetParentEntity();
}

void QVInteriorEntity::SetParent(QVObject* inParent)
{
    QVWorldspaceEntity::SetParent(inParent);
    QVEntityHost& host = GetHost();
    if (!inParent || mpSourceMap || host.IsLoadingGame())
        return;
    const QVEntity* parent = inParent->AsEntity();
    const QVScriptVar script = parent ? parent->GetScript() : QVScriptVar();
    const QVEnum generator = script.GetEnum("InteriorGenerator", QVEnum());
    if (generator.IsEmpty())
        return;
    const QVEnum path = script.GetEnum("Path", QVEnum());
    const QVEnum bounds = script.GetEnum("BoundsPath", path);
    const QVEnum entrance = script.GetEnum("EntrancePath", QVEnum());
    const int32_t seed = script.GetInt("InteriorGenSeed", QV_DEFAULT_INTERIOR_SEED);
    if (!mID.IsValid())
        mID = QVID();
    QVMessage* request = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR);
    request->AddArgument(mID);
    request->AddArgument(generator);
    request->AddArgument(seed);
    request->AddArgument(bounds);
    request->AddArgument(entrance);
    host.PostGenerationMessage(request);
}

void QVInteriorEntity::SetInteriorMapForOwner(QVRefObject* inMap, QVEntity* inOwner)
{
    if (inOwner)
        mpOwner = inOwner;
    auto* map = dynamic_cast<QVInteriorMap*>(inMap);
    if (inMap && !map)
        QV_REPORT_ERROR("An interior was handed something that is not an interior map");
    SetInteriorMap(map);
}

void QVInteriorEntity::SetInteriorMap(QVInteriorMap* inMap)
{
    if (!mID.IsValid())
        mID = QVID();
    const QVEntity* owner = GetOwner();
    if (inMap && owner)
    {
        const QVScriptVar& script = owner->GetScript();
        const QVEnum path = script.GetEnum("Path", QVEnum());
        const QVEnum bounds = script.GetEnum("BoundsPath", path);
        if (!bounds.IsEmpty())
            inMap->SetBoundsPath(bounds);
        inMap->SetEntrancePath(script);
    }

    mpSourceMap = QVSmartReference<QVInteriorMap>(inMap);
    mpProcessedMap = nullptr;
    mCreationList.Clear();
    if (inMap)
    {
        mpProcessedMap = QVSmartReference<QVInteriorMap>(new QVInteriorMap(*inMap));
        mpProcessedMap->ProcessMerge(true);
        for (const QVInteriorObject& object : mpProcessedMap->GetObjects())
        {
            QVCreationInfo& info = mCreationList.AddDefault();
            info = object.mInfo;
            info.mType = QVEnum("Items." + object.mInfo.mType.GetString());
            info.mParentID = mID;
            info.mIsInteriorCreated = true;
        }
        if (GetHost().ShouldSpawnEnemies())
            for (const QVInteriorObject& character : mpProcessedMap->GetCharacters())
            {
                QVCreationInfo& info = mCreationList.AddDefault();
                info = character.mInfo;
                info.mParentID = mID;
                info.mIsInteriorCreated = true;
            }
    }
    if (mInitialised)
    {
        StartInterior();
        CreateRoomEntities();
    }
}

void QVInteriorEntity::StartInterior()
{
    QVEntity* parent = GetParentEntity();
    if (!mpSourceMap || !mpScene || !GetParent())
        return;
    if (parent)
        mPersistenceProfile = parent->GetPersistenceProfile();
    if (!mpPhysicsWorld)
    {
        if (!mpOwner)
            mpOwner = parent;
        mpPhysicsWorld = QVSmartReference<QVPhysicsWorld>(new QVPhysicsWorld());
        mpPhysicsWorld->mRecentre = false;
        mpPhysicsWorld->CreateWorld(true);
        mpPhysicsWorld->SetOwner(this);
        mpScene->AddPhysicsWorld(mpPhysicsWorld.Get());
        // Placing a loaded interior updates its children, which are already decoded: a
        // character's camera looks around in the interior's world, so the world comes first.
        if (GetHost().IsLoadingGame())
            ApplyScriptTransform();
    }
    QueueChildren(false);
}

void QVInteriorEntity::QueueChildren(bool inCreateAll)
{
    QVEntityHost& host = GetHost();
    // A savegame being read counts as loading even where its loading phase has already ended
    // (nothing left to generate): its decoded children are there, and queueing the creation
    // list again would make every door a second time.
    const bool loading = host.IsGameplayLoading() || host.IsLoadingGame();
    const int32_t version = host.GetSaveGameVersion();
    const bool newSave = loading && version >= 16;
    const bool textLoaded = loading && mIsLoaded;
    // A table-form savegame brings the pending children itself.
    if (!newSave || textLoaded)
    {
        for (const QVCreationInfo& info : mCreationList)
        {
            if (textLoaded && version >= 16 &&
                !host.GetScriptGlobal(info.mType.GetString()).GetBool("IsDoor", false))
                continue;
            mChildrenToCreate.AddDefault() = info;
        }
    }
    while (!mChildrenToCreate.IsEmpty() && (inCreateAll || loading || !host.IsGameStarted()))
        CreateNextChild();
    SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), QV_INTERIOR_RADIUS));
}

void QVInteriorEntity::CreateNextChild()
{
    const int32_t last = mChildrenToCreate.GetCount() - 1;
    const QVCreationInfo info = mChildrenToCreate[last];
    mChildrenToCreate.RemoveAt(last);
    CreateChildFromInfo(info);
}

void QVInteriorEntity::ProcessCreationList()
{
    while (!mChildrenToCreate.IsEmpty())
        CreateNextChild();
}

void QVInteriorEntity::StepEntity()
{
    if (mpPhysicsWorld)
    {
        mpPhysicsWorld->SetOwner(this);
        mpPhysicsWorld->UpdateCentre();
    }
    if (mRootTransformPending)
        ApplyScriptTransform();
    QVContext* context = QVContext::GetCurrentContext();
    if (context && context->IsDebugInfoOn())
        context->SetDebugInfo("Interior Child Buffer", mChildrenToCreate.GetCount());
    if (!mChildrenToCreate.IsEmpty())
        CreateNextChild();
}

void QVInteriorEntity::ApplyScriptTransform()
{
    if (!mpOwner)
        return;
    QVTransform root;
    if (mpOwner->GetInteriorRootTransform(root))
    {
        SetLocalTransform(root);
        UpdateTransformsAndBounds();
        mRootTransformPending = false;
    }
    else
        mRootTransformPending = true;
}

void QVInteriorEntity::InitFromScript()
{
    if (mpSourceMap)
        StartInterior();
    if (mInitialised)
        return;
    QVWorldspaceEntity::InitFromScript();
    CreateRoomEntities();
}

void QVInteriorEntity::UpdateTransformsAndBounds()
{
    QVWorldspaceEntity::UpdateTransformsAndBounds();
    if (!mpScene)
        return;
    QVMessage* message = MakeEntityMessage(QV_MSG_SET_INTERIOR_LIGHT_OVERRIDE);
    message->AddArgument(mLightOverrideOn);
    message->AddArgument(mLightOverrideColor);
    PostRender(message);
}

void QVInteriorEntity::SetLightOverride(bool inOn, const QVVector& inColor)
{
    mLightOverrideOn = inOn;
    mLightOverrideColor = inColor;
}

bool QVInteriorEntity::ContainsEntity(const QVEntity& inEntity) const
{
    if (!mpProcessedMap)
        return false;
    QVVector position;
    const QVEntity* parent = GetParentEntity();
    if (parent && parent->GetParent() && inEntity.GetParent() == parent->GetParent())
    {
        // Beside the owner (under the same parent): its place relative to the owner taken into
        // the interior's frame.
        position = GetLocalTransform().TransformInverse(parent->GetLocalVectorTo(&inEntity, QVVector(0.0f, 0.0f, 0.0f)));
    }
    else
        position = GetLocalVectorTo(&inEntity, QVVector(0.0f, 0.0f, 0.0f));
    if (inEntity.GetParent() == this)
        return !mpProcessedMap->IsBeforeEntrance(position);
    return mpProcessedMap->IsInEntranceDoorway(position);
}

double QVInteriorEntity::GetViewerDistance() const
{
    const QVEntity* viewer = mpScene ? mpScene->GetReferenceEntity() : nullptr;
    return viewer ? viewer->GetLocalDistanceTo(*this) : DBL_MAX;
}

bool QVInteriorEntity::CanEnterStage(int32_t inStage, int32_t inParentStage)
{
    if (inStage <= 3)
        return true;
    if (inStage == 4)
        return GetViewerDistance() <= QV_ACTIVE_DISTANCE;
    if (inStage == 5)
        return GetViewerDistance() <= QV_CHILDREN_DISTANCE;
    return QVWorldspaceEntity::CanEnterStage(inStage, inParentStage);
}

bool QVInteriorEntity::MustLeaveStage(int32_t inStage, int32_t inParentStage)
{
    if (inStage < 3)
        return false;
    if (inStage == 3)
    {
        const QVEntity* viewer = mpScene ? mpScene->GetReferenceEntity() : nullptr;
        return viewer && viewer->GetCurrentPlanet() != mpCurrentPlanet;
    }
    if (inStage == 4)
        return GetViewerDistance() > QV_ACTIVE_DISTANCE;
    if (inStage == 5)
        return GetViewerDistance() > QV_CHILDREN_DISTANCE;
    return QVWorldspaceEntity::MustLeaveStage(inStage, inParentStage);
}

void QVInteriorEntity::DropInteriorPhysics()
{
    mpPhysicsHolder = nullptr;
    SetPhysicsObject(nullptr);
}

void QVInteriorEntity::OnAddedToScene(QVEntityScene& ioScene)
{
    QVWorldspaceEntity::OnAddedToScene(ioScene);
    StartInterior();
}

void QVInteriorEntity::OnRemovedFromScene(QVEntityScene& ioScene)
{
    if (mpPhysicsWorld)
        ioScene.RemovePhysicsWorld(mpPhysicsWorld.Get());
    QVWorldspaceEntity::OnRemovedFromScene(ioScene);
}

void QVInteriorEntity::UpdateStoredChildren()
{
    if (mpSourceMap && mChildrenToCreate.IsEmpty())
        QVWorldspaceEntity::UpdateStoredChildren();
}

bool QVInteriorEntity::IsReady() const
{
    return mpProcessedMap && mpPhysicsHolder && mChildrenToCreate.IsEmpty();
}

bool QVInteriorEntity::InteriorRejectsPosition(const QVPreciseVector& inPosition) const
{
    return mpProcessedMap && !mpProcessedMap->IsRoomCellNear(QVVector(inPosition));
}

QVPreciseVector QVInteriorEntity::GetOpenPositionNear(const QVPreciseVector& /*inPosition*/, int32_t inIndex) const
{
    return mpProcessedMap ? QVPreciseVector(mpProcessedMap->FindOpenPosition(inIndex)) : QVPreciseVector();
}

QVTransform QVInteriorEntity::GetOwnDefaultPlayerOrientation() const
{
    return mpSourceMap ? mpSourceMap->GetDefaultPlayerOrientation() : QVTransform();
}
