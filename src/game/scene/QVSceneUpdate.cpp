#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "entities/components/QVSceneComponents.h"
#include "game/services/QVGameSubsystems.h"
#include "menus/system/QVMenuSystem.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"

#include <cstdio>

namespace
{
// Profiling sections of the scene update.
constexpr int32_t QV_SECTION_SCENE_BEGIN = 6;
constexpr int32_t QV_SECTION_SCENE_SCRIPT_UPDATE = 7;
constexpr int32_t QV_SECTION_SCENE_COMPONENT_PREUPDATE = 8;
constexpr int32_t QV_SECTION_SCENE_LOD = 9;
constexpr int32_t QV_SECTION_SCENE_MANAGEMENT = 10;
constexpr int32_t QV_SECTION_SCENE_SCRIPT = 11;
constexpr int32_t QV_SECTION_SCENE_COMPONENTS = 12;
constexpr int32_t QV_SECTION_SCENE_PHYSICS = 13;
constexpr int32_t QV_SECTION_SCENE_UPDATE_3D = 14;
constexpr int32_t QV_SECTION_SCENE_COMPONENT_POSTUPDATE = 15;

// The step length as the divisor of the step count: the float step widened to double.
constexpr double QV_STEP_DIVISOR = static_cast<double>(QV_PHYSICS_STEP);

// Calls inCall with every entity of the list in order. An entity's own work may remove
// entities from the scene (itself among them): each is held while its call runs, and the count
// is read again every time.
template <typename TCall>
void ForEachEntity(const QVArray<QVEntity*>& inEntities, TCall&& inCall)
{
    for (int32_t i = 0; i < inEntities.GetCount(); ++i)
    {
        const QVSmartReference<QVEntity> hold(inEntities[i]);
        inCall(*hold);
    }
}

// The entity has no physics world, or an active one.
bool IsPhysicsWorldRunning(QVEntity& ioEntity)
{
    const QVPhysicsWorld* world = ioEntity.GetPhysicsWorld();
    return !world || world->IsActive();
}
} // namespace

void QVScene::SetProfileSection(int32_t inSection) const
{
    if (mpContext)
        mpContext->SetProfileSection(inSection);
}

int32_t QVScene::AdvanceTime(float inSeconds)
{
    mTimeTotal += inSeconds;
    const int32_t steps = static_cast<int32_t>(static_cast<double>(mTimeTotal - mTimeStepped) / QV_STEP_DIVISOR);
    mTimeStepped += static_cast<float>(steps) * QV_PHYSICS_STEP;
    mTimeRemainder = mTimeTotal - mTimeStepped;
    // Float seconds lose a bit of resolution with every doubling: after about a day of play
    // the frame time would round away and the steps stop. Taking the stepped time off both
    // accumulators while they are still small keeps the remainder exact (the two are within a
    // factor of two of each other, so the difference is exact) and the early step pattern as
    // it was.
    if (mTimeStepped >= QV_REBASE_SECONDS)
    {
        mTimeTotal = mTimeRemainder;
        mTimeStepped = 0.0f;
    }
    return steps;
}

void QVScene::Update(float inSeconds, bool inPaused)
{
    QVPhysicsSystem* physics = mpContext ? mpContext->GetPhysicsSystem() : nullptr;
    // The entities read the frame time through the context: it is this update's time (none while
    // paused), whoever runs the update.
    if (mpContext)
        mpContext->SetSceneFrameTime(inPaused ? 0.0f : inSeconds);

    SetProfileSection(QV_SECTION_SCENE_BEGIN);
    mOrbitTimeDelta = mScript.GetDouble("OrbitTimeDelta", 0.0);
    mRotationTimeDelta = mScript.GetDouble("RotationTimeDelta", 0.0);
    for (auto& [type, scheduler] : mSchedulers)
        scheduler.Advance();
    UpdatePhysicsWorldOwner();

    SetProfileSection(QV_SECTION_SCENE_SCRIPT_UPDATE);
    // Held: a menu's script may release the scene's last other reference.
    const QVSmartReference<QVMenuSystem> menus = mrMenuSystem;
    const bool menuClaimsInput = menus && menus->HandleCancel();
    if (inPaused)
        mScript.CallMethod("UpdatePaused", inSeconds);
    else
        mScript.CallMethod("Update", inSeconds, !menuClaimsInput);

    SetProfileSection(QV_SECTION_SCENE_COMPONENT_PREUPDATE);
    mrComponents->PreUpdate(inSeconds);
    if (physics)
        physics->mFrameStepTime = 0.0f;

    mLastStepCount = 0;
    if (!inPaused)
    {
        const int32_t steps = AdvanceTime(inSeconds);
        mLastStepCount = steps;
        if (physics)
            physics->mFrameStepTime = static_cast<float>(steps) * QV_PHYSICS_STEP;

        SetProfileSection(QV_SECTION_SCENE_LOD);
        for (int32_t i = mRootEntities.GetCount() - 1; i >= 0; --i)
        {
            if (i >= mRootEntities.GetCount())
                continue;
            const QVSmartReference<QVEntity> root = mRootEntities[i];
            if (root)
                root->UpdateLifecycleStage(true);
        }

        SetProfileSection(QV_SECTION_SCENE_MANAGEMENT);
        ForEachEntity(mAllEntities, [](QVEntity& ioEntity) { ioEntity.StepEntity(); });

        // Entities whose physics world waits for its owner (an interior not ready yet) hold
        // their script and per-frame updates until it is active.
        SetProfileSection(QV_SECTION_SCENE_SCRIPT);
        ForEachEntity(mAllEntities, [](QVEntity& ioEntity) {
            if (IsPhysicsWorldRunning(ioEntity))
                ioEntity.UpdateScript();
        });

        SetProfileSection(QV_SECTION_SCENE_COMPONENTS);
        mrComponents->Update(inSeconds);
        SetProfileSection(QV_SECTION_SCENE_SCRIPT);
        ForEachEntity(mAllEntities, [inSeconds](QVEntity& ioEntity) {
            if (IsPhysicsWorldRunning(ioEntity))
                ioEntity.UpdateEntity(inSeconds);
        });

        SetProfileSection(QV_SECTION_SCENE_PHYSICS);
        RunFixedSteps(steps);
    }

    SetProfileSection(QV_SECTION_SCENE_UPDATE_3D);
    for (int32_t i = mRootEntities.GetCount() - 1; i >= 0; --i)
    {
        if (i >= mRootEntities.GetCount())
            continue;
        const QVSmartReference<QVEntity> root = mRootEntities[i];
        // The per-frame update: the transform pass of the root and everything under it, and
        // what a root does each frame of its own (a planet moves along its orbit and spins).
        if (root)
            root->Update();
    }
    MarkPlayerVisit();
    UpdateCarriedCameraLookAt();
    UpdateVisibleRooms();
    UpdatePortals();
    SendCurrentPlayer();
    if (mpContext && menus)
    {
        // The real frame time: menus run while the game is paused or slowed.
        const QVTimer& timer = mpContext->GetTimer();
        const float elapsed = timer.GetFrequency() > 0 ? static_cast<float>(static_cast<double>(timer.GetLastCounter()) /
                                                                            static_cast<double>(timer.GetFrequency()))
                                                       : 0.0f;
        menus->Update(elapsed);
    }

    SetProfileSection(QV_SECTION_SCENE_COMPONENT_POSTUPDATE);
    mrComponents->PostUpdate(inSeconds);
    UpdateDebugValues();
}

QVCameraEntity* QVScene::GetViewerCamera() const
{
    const QVEntity* viewer = GetReferenceEntity();
    for (int32_t i = 0; viewer && i < viewer->GetChildCount(); ++i)
    {
        if (QVCameraEntity* camera = viewer->GetChild(i)->AsCameraEntity())
            return camera;
    }
    return nullptr;
}

void QVScene::UpdateCarriedCameraLookAt()
{
    const QVEntity* viewer = GetReferenceEntity();
    if (!viewer || viewer->IsActor())
        return;
    if (QVCameraEntity* camera = GetViewerCamera())
    {
        const QVSmartReference<QVEntity> hold(camera);
        camera->UpdateLookAt();
    }
}

void QVScene::MarkPlayerVisit() const
{
    // The player is the player-controlled actor, else (a scene that only looks on) the camera
    // actor.
    QVEntity* player = mpPlayerControlledActor ? mpPlayerControlledActor : mpPlayerCameraActor;
    if (QVWorldspaceEntity* worldspace = player ? player->GetPlanet() : nullptr)
        worldspace->SetPlayerVisited(true);
}

void QVScene::RunFixedSteps(int32_t inSteps)
{
    for (int32_t step = 0; step < inSteps; ++step)
    {
        for (QVPhysicsWorld* world : mPhysicsWorlds)
        {
            if (world->IsActive())
                world->BeginStep(QV_PHYSICS_STEP);
        }
        mrComponents->FixedStep(QV_PHYSICS_STEP);
        ForEachEntity(mAllEntities, [](QVEntity& ioEntity) { ioEntity.FixedUpdate(); });
        for (QVPhysicsWorld* world : mPhysicsWorlds)
        {
            if (world->IsActive())
                world->Step(QV_PHYSICS_STEP);
        }
    }
    // The worlds pose their bodies between the last step and the next one; EndSteps records
    // the remainder and the interpolation time before its per-frame work.
    for (QVPhysicsWorld* world : mPhysicsWorlds)
    {
        if (world->IsActive())
            world->EndSteps(mTimeRemainder);
    }
}

void QVScene::UpdateDebugValues() const
{
    if (!mpContext || !mpContext->IsDebugInfoOn())
        return;
    mpContext->SetDebugInfo("Count: Entities", mAllEntities.GetCount());
    mpContext->SetDebugInfo("Count: Planets", mPlanets.GetCount());
    mpContext->SetDebugInfo("Count: Anchors", mAnchors.GetCount());
    mpContext->SetDebugInfo("Count: Interiors", mInteriors.GetCount());
    mpContext->SetDebugInfo("Count: Vehicles", mVehicles.GetCount());
    mpContext->SetDebugInfo("Count: Rooms", mRooms.GetCount());
    if (!mpPlayerControlledActor)
        return;
    QVString worldspace;
    if (QVWorldspaceEntity* planet = mpPlayerControlledActor->GetPlanet())
    {
        char number[16];
        std::snprintf(number, sizeof(number), "%u", static_cast<QVEntity*>(planet)->GetID().GetValue());
        worldspace = QVString(number) + " (" + static_cast<QVEntity*>(planet)->GetName() + ")";
    }
    mpContext->SetDebugInfo("Player Worldspace", worldspace);
    const QVEntity* current = mpPlayerControlledActor->GetCurrentPlanet();
    mpContext->SetDebugInfo("Player Current Planet", current ? current->GetName() : QVString());
}
