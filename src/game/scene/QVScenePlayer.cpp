/*
 * Keeps the scene's controlled actor and camera actor, and brings what depends on them into step:
 * the viewer's interior, the audio listener and the owner of the physics world. Both setters log
 * and refresh the interior and the owner on every call, while the actor's own hooks run only when
 * the actor changes. The remaining code puts characters back into the player's ship and adds or
 * removes the entities that show debug textures, finding them by walking the scene's entity list.
 * Without a gameplay context the audio and interior steps are skipped.
 */
#include "game/scene/QVScene.h"

#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "game/services/QVInteriorsInterface.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "game/QVGameplayContext.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"

namespace
{
// The name of the entities that show generated textures in the scene.
const QVString QV_DEBUG_TEXTURE_ENTITY("DEBUG TEXTURE ENTITY");
} // namespace

void QVScene::SetPlayerControlledActor(QVEntity* inActor)
{
    if (inActor != mpPlayerControlledActor)
    {
        mpPlayerControlledActor = inActor;
        if (inActor)
        {
            // Validated before the hook, so OnBecameControlActor runs after the transform has been
            // checked.
            inActor->ValidateTransform(false);
            if (QVActor* actor = inActor->AsActor())
                actor->OnBecameControlActor();
        }
    }
    QVLog::Write("Player Controlled Actor: ", inActor ? inActor->GetName() : QVString("<none>"));
    if (mpContext)
        mpContext->UpdateViewerInterior();
    UpdatePhysicsWorldOwner();
}

void QVScene::SetPlayerCameraActor(QVEntity* inActor)
{
    if (inActor != mpPlayerCameraActor)
    {
        QVAudioInterface* audio = mpContext ? &mpContext->GetSubsystems().GetAudio() : nullptr;
        // Cleared before the cameras change hands, so the listener does not name the old actor
        // meanwhile. With a null inActor it stays cleared.
        if (audio)
            audio->SetListenerEntity(QVID::None());
        // The previous camera actor's camera goes; the new one makes its own.
        if (QVActor* previous = mpPlayerCameraActor ? mpPlayerCameraActor->AsActor() : nullptr)
            previous->ReleaseCamera();
        mpPlayerCameraActor = inActor;
        if (inActor)
        {
            QVActor* actor = inActor->AsActor();
            // The order matters: the previous actor has released its camera by now, and
            // OnBecameCameraActor below runs with the new one attached.
            if (actor)
                actor->AttachCamera();
            inActor->ValidateTransform(false);
            if (actor)
                actor->OnBecameCameraActor();
            if (audio)
                audio->SetListenerEntity(inActor->GetID());
        }
    }
    QVLog::Write("Player Camera Actor: ", inActor ? inActor->GetName() : QVString("<none>"));
    if (mpContext)
        mpContext->UpdateViewerInterior();
    UpdatePhysicsWorldOwner();
}

void QVScene::ResetActors()
{
    QVEntity* ship = nullptr;
    for (QVEntity* entity : mAllEntities)
    {
        if (entity->GetName() == QVString("Player Vehicle"))
        {
            ship = entity;
            break;
        }
    }
    // Only the first entity of that name is considered; if it is no vehicle, the reset stops here
    // with nothing moved.
    if (!ship || !ship->IsVehicleActor())
    {
        QVReportError("QVScene", static_cast<uint32_t>(__LINE__), QVString("ResetActors() cannot find the player ship"));
        return;
    }
    QVEntity* interior = ship->GetInteriorEntity();
    QVInteriorsInterface* interiors = mpContext ? &mpContext->GetSubsystems().GetInteriors() : nullptr;
    QVRefObject* map = interior && interiors ? interiors->GetScriptInteriorMap(*ship) : nullptr;
    // A map implies that both the interior and the interiors service were found, so the walk below
    // uses them without further checks.
    if (!map)
    {
        QVReportError("QVScene", static_cast<uint32_t>(__LINE__),
                      QVString("ResetActors() cannot find processed interior map"));
        return;
    }
    // Moving a character under the interior changes no list of the scene: the walk is safe.
    int32_t index = 0;
    for (QVEntity* entity : mAllEntities)
    {
        if (!entity->IsCharacterActor())
            continue;
        // The index advances for characters only: in a list of crate, pilot, door, cook, the pilot
        // asks for position 0 and the cook for position 1.
        const QVVector position = interiors->FindOpenPosition(map, index++);
        if (entity->GetParent() != interior)
            entity->SetParent(interior);
        // Set after the parent, so that the world transform computed next combines the new
        // position with the interior's own placement.
        entity->SetTranslate(position.x, position.y, position.z);
        entity->UpdateWorldTransform();
        entity->OnTransformChanged();
    }
}

void QVScene::OnCurrentScene()
{
    mScript.CallMethod("OnCurrentScene");
    // With no controlled actor the listener is left as it was; with one but no camera actor it is
    // cleared.
    if (mpPlayerControlledActor && mpContext)
        mpContext->GetSubsystems().GetAudio().SetListenerEntity(mpPlayerCameraActor ? mpPlayerCameraActor->GetID()
                                                                                    : QVID::None());
}

void QVScene::UpdatePhysicsWorldOwner()
{
    if (!mrPhysicsWorld)
        return;
    const QVEntity* viewer = GetReferenceEntity();
    QVWorldspaceEntity* worldspace = viewer ? const_cast<QVEntity*>(viewer)->GetPlanet() : nullptr;
    // From the viewer's worldspace up through the worldspaces around it, to the first that
    // simulates its contents in this scene's world (an interior has a world of its own).
    while (worldspace)
    {
        if (worldspace->GetPhysicsWorld() == mrPhysicsWorld.Get())
        {
            mrPhysicsWorld->SetOwner(worldspace);
            break;
        }
        // The next worldspace is asked of the parent, not of the worldspace itself, so each turn
        // moves up. The walk ends when either is null.
        QVObject* parent = worldspace->GetParent();
        worldspace = parent ? parent->GetPlanet() : nullptr;
    }
    // Runs even if no worldspace matched; the world then keeps the owner it had.
    mrPhysicsWorld->UpdateCentre();
}

bool QVScene::HasAnchorFor(const QVEntity& inEntity) const
{
    // A pure query: unlike FindOrCreateAnchor it makes no anchor when none is found.
    return FindAnchorAt(inEntity.GetScenePosition()) != nullptr;
}

void QVScene::AddDebugTextureEntity(const QVString& inName)
{
    for (QVEntity* entity : mAllEntities)
    {
        const QVObject* object = entity->GetObject3D();
        // One entity per texture: they all share the entity name, so the object's name tells them
        // apart, and a repeated call with the same texture adds nothing.
        if (entity->GetName() == QV_DEBUG_TEXTURE_ENTITY && object && object->GetName() == inName)
            return;
    }
    // A unit quad of width and height 2 on a plain object named after the texture: the render
    // side shows the texture filed under that name on it.
    const QVSmartReference<QVObject> object(new QVObject());
    object->SetName(inName);
    const QVSmartReference<QVGeometry> quad(new QVGeometry());
    QVMakeQuadGeometry(*quad, 2.0f, 2.0f);
    const QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetUnlit(true);
    material->SetScreen(true);
    material->SetPassUpdate();
    quad->SetMaterial(material.Get());
    quad->SetParent(object.Get());

    // An entity joins a scene only with an identifier (the render side files it by it).
    const QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetHost(GetEntityHost());
    entity->SetID(QVID());
    entity->SetName(QV_DEBUG_TEXTURE_ENTITY);
    entity->SetObject3D(object.Get());
    // The scene must take the entity over here, as the local references end with the method.
    AddEntity(*entity);
}

void QVScene::RemoveDebugTextureEntities()
{
    // Collected first and removed afterwards, because RemoveEntity changes the list that this loop
    // walks.
    QVArray<QVEntity*> found(1);
    for (QVEntity* entity : mAllEntities)
    {
        if (entity->GetName() == QV_DEBUG_TEXTURE_ENTITY)
            found.Add(entity);
    }
    for (QVEntity* entity : found)
        RemoveEntity(*entity);
}
