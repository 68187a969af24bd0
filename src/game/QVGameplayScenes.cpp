/*
 * Keeps the context's list of scenes and the frame work around it: the current scene, the loading
 * phase, the player's place on the planets, queued tasks, changed editor data and the exterior
 * around the viewer's interior. UpdateFrame refreshes player positions and the viewer's interior
 * after the current scene has run, then removes what was marked, takes one step in the task queue
 * and finally looks at the editor data. Scenes are marked first and dropped later, so a script can
 * ask for removal while scenes are running. The player positions have a lock of their own, as they
 * are copied out on request.
 */
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "planets/QVGenerationMessages.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/context/QVMessage.h"
#include "runtime/context/QVThreadTask.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// The player's velocity is clamped to this length (units per second) for the look-ahead.
constexpr double QV_MAX_PREDICTION_SPEED = 5000.0;
// Seconds of the look-ahead.
constexpr double QV_PREDICTION_SECONDS = 1.0;
} // namespace

void QVGameplayContext::AddScene(const QVScriptVar& inTable)
{
    if (!inTable.IsTable())
    {
        QV_REPORT_ERROR("Adding Script Scene, but script is not a table.");
        return;
    }
    const QVSmartReference<QVScene> scene(new QVScene());
    // Context and script are in place before OnEngineInit runs. The scene joins the list only
    // afterwards, so FindScene does not find it during its own initialisation.
    scene->SetGameplayContext(this);
    scene->SetScript(inTable);
    scene->OnEngineInit();
    mScenes.Add(scene);
}

// Unlike AddScene, this neither sets context and script nor calls OnEngineInit; the scene must
// come ready. Null is ignored.
void QVGameplayContext::AddLoadedScene(QVScene* inScene)
{
    if (inScene)
        mScenes.Add(QVSmartReference<QVScene>(inScene));
}

void QVGameplayContext::RemoveScene(const QVScriptVar& inTable)
{
    if (!inTable.IsTable())
    {
        QV_REPORT_ERROR("Removing script scene- cannot find system scene");
        return;
    }
    const QVScriptVar value = inTable.GetTableValue("SystemScene");
    if (!value.IsUserData())
    {
        QV_REPORT_ERROR("Removing script scene- system scene is not a userdata value");
        return;
    }
    // Only marked here; the scene stays in the list until RemoveMarkedScenes runs near the end of
    // the frame.
    if (QVScene* scene = QVScene::FromScript(value))
        scene->SetMarkedForRemoval(true);
}

void QVGameplayContext::RemoveMarkedScenes()
{
    // Backwards, so that a removal shifts only entries already looked at. The index is checked
    // again in each round because dropping a scene can run code that shortens the list further.
    for (int32_t i = mScenes.GetCount() - 1; i >= 0; --i)
    {
        if (i < mScenes.GetCount() && mScenes[i] && mScenes[i]->IsMarkedForRemoval())
            mScenes.RemoveAt(i);
    }
}

void QVGameplayContext::RemoveMarkedEntitiesAndScenes()
{
    for (int32_t i = 0; i < mScenes.GetCount(); ++i)
    {
        // Held: an entity's script may drop the scene while its marked entities leave.
        const QVSmartReference<QVScene> scene = mScenes[i];
        if (scene)
            scene->RemoveMarkedEntities();
    }
    RemoveMarkedScenes();
}

void QVGameplayContext::SetCurrentScene(QVScene* inScene)
{
    if (inScene != mCurrentScene.Get() && inScene)
        QVLog::Write("Current Scene: ", static_cast<int>(inScene->GetSceneID().GetValue()));
    // Stored before OnCurrentScene, so the scene already finds itself current there. Setting the
    // same scene again skips only the log line: the call and the render message are repeated.
    mCurrentScene = inScene;
    if (inScene)
        inScene->OnCurrentScene();
    if (QVContext* render = GetRenderContext())
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_SET_CURRENT_SCENE);
        message->AddArgument(inScene ? inScene->GetSceneID() : QVID::None());
        render->PostMessage(message);
    }
}

QVScene* QVGameplayContext::FindScene(QVID inID) const
{
    for (const QVSmartReference<QVScene>& scene : mScenes)
    {
        if (scene && scene->GetSceneID() == inID)
            return scene.Get();
    }
    return nullptr;
}

// Searches the entities of the scenes, not the registry, so an entity that is registered but in no
// scene is not found. An ID that belongs to something other than an actor gives null.
QVEntity* QVGameplayContext::GetActor(QVID inID) const
{
    for (const QVSmartReference<QVScene>& scene : mScenes)
    {
        if (!scene)
            continue;
        for (QVEntity* entity : scene->GetAllEntities())
        {
            if (entity->IsActor() && entity->GetID() == inID)
                return entity;
        }
    }
    return nullptr;
}

void QVGameplayContext::SetLoading()
{
    const QVScriptVar bufferTime = GetOption("LoadingBufferTime");
    // A value that is not a number means no buffer. UpdateFrame counts the buffer down by scaled
    // time, also while paused: 2 seconds at a time scale of 0.5 last for 4 seconds of unscaled
    // frame time.
    mLoadingBufferTime = bufferTime.IsNumber() ? static_cast<float>(bufferTime.AsDouble(0.0)) : 0.0f;
    mGenerationPending = 0;
    mGenerationTotal = 0;
    mRenderPending = 0;
    mRenderTotal = 0;
}

bool QVGameplayContext::IsLoadingBusy() const
{
    // One open condition is enough: with generation complete and the buffer run out, a single
    // pending render item still keeps loading busy.
    return !mGenerationComplete || mLoadingBufferTime > 0.0f || mGenerationPending > 0 || mRenderPending > 0;
}

// The first call that finds nothing busy clears mLoading. Work that turns up later then does not
// bring the loading phase back, until mLoading is set again.
bool QVGameplayContext::IsLoading()
{
    if (mLoading && IsLoadingBusy())
        return true;
    mLoading = false;
    return false;
}

void QVGameplayContext::SetGenerationProgress(int32_t inPending, int32_t inTotal, bool inComplete)
{
    mGenerationPending = inPending;
    mGenerationTotal = inTotal;
    mGenerationComplete = inComplete;
}

void QVGameplayContext::SetRenderProgress(int32_t inPending, int32_t inTotal)
{
    mRenderPending = inPending;
    mRenderTotal = inTotal;
}

void QVGameplayContext::RefreshEntitiesWithModel(QVEnum inModel)
{
    // Collected first: making a 3D object again may register or drop entities.
    QVArray<QVID> matching(1);
    for (const auto& [id, entity] : mEntities)
    {
        if (!entity || !entity->GetObject3D())
            continue;
        const QVEnum path = entity->GetScript().GetEnum("Path", QVEnum());
        // The test against the empty name keeps entities without a "Path" from matching an empty
        // inModel.
        if (path != QVEnum() && path == inModel)
            matching.Add(id);
    }
    for (QVID id : matching)
    {
        // Looked up again by ID, because remaking an earlier entity may have removed this one and
        // a stored pointer would dangle.
        if (QVEntity* entity = FindEntity(id))
        {
            entity->Detach3D();
            entity->Create3D();
            entity->Attach3D();
        }
    }
}

void QVGameplayContext::UpdatePlayerPlanetPositions()
{
    QVScene* scene = mCurrentScene.Get();
    QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    if (!player)
        return;
    QVPreciseVector velocity(player->GetLocalVelocity());
    const double speed = velocity.Length();
    // Scales the length and keeps the direction: a speed of 20000 is multiplied by 0.25 and
    // becomes 5000. A player at rest stays below the limit, so there is no division by zero.
    if (speed > QV_MAX_PREDICTION_SPEED)
        velocity = velocity * (QV_MAX_PREDICTION_SPEED / speed);
    velocity = velocity * QV_PREDICTION_SECONDS;

    const QVPreciseVector here = player->GetScenePosition();
    const QVPreciseVector ahead = here + velocity;
    const QVEntity* home = player->GetPlanet();
    QVPlayerPlanetPositions positions;
    for (QVEntity* planet : scene->GetPlanets())
    {
        // Scene positions into the planet's frame.
        const QVTransform toPlanet = planet->GetSceneOrientation().InvertPrecise();
        QVPlayerPlanetPosition& position = positions[planet->GetID()];
        // Only the home planet gets the player's actual position; the others get the look-ahead in
        // both fields. With the player at x = 100 moving at 5 per second, home gets 100 and 105,
        // another planet 105 and 105, each then turned into that planet's frame.
        position.mPosition = toPlanet.TransformPrecise(planet == home ? here : ahead);
        position.mPredictedPosition = toPlanet.TransformPrecise(ahead);
    }
    {
        // The map is built without the lock, which is held only for the move, so a reader waits
        // briefly and sees either the old set or the whole new one.
        QVScopedLock lock(mPlayerPlanetPositionsLock);
        mPlayerPlanetPositions = std::move(positions);
    }
    // Posted after the new positions are in place, so generation started by this message can read
    // them.
    if (QVContext* generation = GetGenerationContext())
        generation->PostMessage(QVMessage::Acquire(QV_MSG_START_GENERATION));
}

void QVGameplayContext::GetPlayerPlanetPositions(QVPlayerPlanetPositions& outPositions)
{
    if (&outPositions == &mPlayerPlanetPositions)
        return;
    QVScopedLock lock(mPlayerPlanetPositionsLock);
    // Copied under the lock, so the caller can go through its own copy without holding it.
    outPositions = mPlayerPlanetPositions;
}

void QVGameplayContext::QueueTask(QVThreadTask* inTask)
{
    if (inTask)
        mTasks.Add(QVSmartReference<QVThreadTask>(inTask));
}

void QVGameplayContext::RunTaskQueue()
{
    if (mTasks.IsEmpty())
        return;
    // Held, so the task outlives its removal from the list below.
    const QVSmartReference<QVThreadTask> task = mTasks[0];
    if (!task)
    {
        mTasks.RemoveAt(0);
        return;
    }
    // One step per call, and only for the first task, so tasks run one after another. With A and B
    // queued, one call launches A, a later one finds A finished and removes it, and the call after
    // that launches B.
    if (!task->IsStarted())
        task->Launch();
    else if (task->IsFinished())
        mTasks.RemoveAt(0);
}

namespace
{
// The script data folder with one separator at its end.
QVString ScriptDataFolder()
{
    const QVString folder = QVContext::GetDirectoryName(QV_DIR_SCRIPTDATA_PARTIAL);
    const std::string& text = folder.GetStd();
    // The test for empty comes first, as back() must not be called on an empty string. An empty
    // folder name gives a lone separator.
    return !text.empty() && text.back() == '\\' ? folder : folder + "\\";
}
} // namespace

bool QVSaveEditorData(QVGameplayContext& inGameplay, const QVContentManager& inContent)
{
    QVScript* script = inGameplay.GetScript();
    if (!script)
        return false;
    const QVScriptVar records = inContent.GetAllDataScripts(*script);
    const QVString path = ScriptDataFolder() + "QVEditorData.lua";
    // The writer reports a refused path or a failed write itself; a script without the writer
    // answers nil, which is no success either.
    const QVScriptVar written = script->GetGlobals().CallSaveLuaDataFile(path.c_str(), records);
    // Only a boolean true is success; a writer that returned the number 1 would count as failed.
    if (written.IsBool() && written.AsBool(false))
        return true;
    QV_REPORT_ERROR("Editor data not written: " + path);
    return false;
}

void QVGameplayContext::WatchEditorData()
{
    const QVScriptVar search = GetOption("SearchForNewAssets");
    if (!search.IsBool() || !search.AsBool(false))
        return;
    QVArray<QVString> changed(1);
    const int64_t newest = QVGetFilesModifiedSince(ScriptDataFolder(), changed, mEditorDataTime);
    // With a kept time of 100, a file changed at 150 passes this test and 150 is kept afterwards,
    // so the next look finds nothing newer and the data load once per change.
    if (newest <= mEditorDataTime)
        return;
    // The first look only learns the time: the data were loaded at start.
    if (mEditorDataTime != 0)
        LoadEditorData();
    mEditorDataTime = newest;
}

void QVGameplayContext::UpdateViewerInterior()
{
    QVScene* scene = mCurrentScene.Get();
    QVEntity* viewer = scene ? scene->GetReferenceEntity() : nullptr;
    QVEntity* interiorEntity = viewer ? viewer->GetCurrentInterior() : nullptr;
    QVInteriorEntity* interior = interiorEntity ? interiorEntity->AsInteriorEntity() : nullptr;
    QVObject* parent = interior ? interior->GetParent() : nullptr;
    QVEntity* owner = parent ? parent->AsEntity() : nullptr;

    const QVID ownerID = owner ? owner->GetID() : QVID::None();
    // When the viewer moves to another owner or leaves, the previous owner gets its 3D object
    // back; otherwise it would stay hidden. It is looked up by ID because it may be gone by now.
    if (ownerID != mViewerInteriorOwner)
    {
        if (QVEntity* previous = FindEntity(mViewerInteriorOwner))
            previous->Attach3D();
        mViewerInteriorOwner = ownerID;
    }
    if (!owner)
        return;
    const QVInteriorMap* map = interior->GetProcessedMap();
    const QVVector inside = interior->GetLocalVectorTo(viewer, QVVector(0.0f, 0.0f, 0.0f));
    // The exterior is hidden if the interior allows its own render mode, has no processed map yet,
    // or the viewer is not near the entrance room. Near the entrance it stays visible, as it can
    // be seen from there.
    const bool hide = interior->GetAllowInteriorRenderMode() || !map || !map->IsEntranceRoomNear(inside);
    // The owner's script can overrule hiding. This runs each frame, so Detach3D and Attach3D are
    // also called when nothing has changed.
    if (hide && !owner->GetScript().GetBool("ShowExteriorWhileInside", false))
        owner->Detach3D();
    else
        owner->Attach3D();
}
