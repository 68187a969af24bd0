/*
 * Carries out what entities ask of their host, mostly by passing the call to the gameplay context
 * or, through its subsystems, to save and load, audio and interiors. The class adds no state but
 * the reference to the context, so the context must outlive it. Where the game object or the
 * script may be absent, the method checks first and answers without it. Debug geometry, physics
 * effects and portals are built here and handed out in smart references, which own the new object
 * from the start.
 */
#include "game/QVGameplayEntityHost.h"

#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "game/services/QVSaveLoadInterface.h"
#include "interiors/portals/QVPortalEntity.h"
#include "entities/physics/bodies/QVPhysicsEffect.h"
#include "render/geometry/QVDebugGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVRenderPassIndex.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"
#include "shell/QVInput.h"

// The context keeps a plain pointer under the entity's ID, so the entity must be unregistered
// before it is destroyed.
void QVGameplayEntityHost::RegisterEntity(QVEntity& inEntity)
{
    mrContext.RegisterEntity(inEntity.GetID(), &inEntity);
}

void QVGameplayEntityHost::UnregisterEntity(QVID inID)
{
    mrContext.UnregisterEntity(inID);
}

// Null for an ID that is not registered, so an ID kept across frames has to be looked up again
// before each use.
QVEntity* QVGameplayEntityHost::FindEntity(QVID inID) const
{
    return mrContext.FindEntity(inID);
}

// Parent and seed together name a child: the same seed under two parents gives two separate
// entries.
QVID QVGameplayEntityHost::FindSeedEntityID(QVID inParent, uint32_t inSeed) const
{
    return mrContext.FindSeedEntityID(inParent, inSeed);
}

void QVGameplayEntityHost::SetSeedEntityID(QVID inParent, uint32_t inSeed, QVID inChild)
{
    mrContext.SetSeedEntityID(inParent, inSeed, inChild);
}

void QVGameplayEntityHost::RemoveSeedEntityID(QVID inParent, uint32_t inSeed)
{
    mrContext.RemoveSeedEntityID(inParent, inSeed);
}

// UpdateFrame sets this time after the script's MainUpdate: the frame's time multiplied by the
// time scale, and zero while paused. A frame of 0.02 seconds at a time scale of 0.5 gives 0.01.
float QVGameplayEntityHost::GetFrameTime() const
{
    return mrContext.GetSceneFrameTime();
}

// True while a savegame is being read, which is a different question from the loading phase of
// IsGameplayLoading.
bool QVGameplayEntityHost::IsLoadingGame() const
{
    return mrContext.IsReadingSavegame();
}

// Not a pure query, although const here: IsLoading ends the loading phase itself on the first call
// that finds no work left.
bool QVGameplayEntityHost::IsGameplayLoading() const
{
    return mrContext.IsLoading();
}

bool QVGameplayEntityHost::IsGamePaused() const
{
    return mrContext.IsPaused();
}

bool QVGameplayEntityHost::IsStartingGame() const
{
    return mrContext.IsStartGame();
}

bool QVGameplayEntityHost::IsGameStarted() const
{
    return mrContext.IsGameStarted();
}

// The script is not asked here. UpdateShouldSpawnEnemies asks it once a frame, and a missing
// script or an answer that is not a boolean counts as yes.
bool QVGameplayEntityHost::ShouldSpawnEnemies() const
{
    return mrContext.ShouldSpawnEnemies();
}

bool QVGameplayEntityHost::IsShuttingDown() const
{
    const QVGame* game = mrContext.GetGame();
    // Either the context alone or the whole game may be going away. The game object can be null,
    // and then only the context's own state decides.
    return mrContext.IsBeingDestroyed() || (game && game->IsShuttingDown());
}

QVSmartReference<QVObject> QVGameplayEntityHost::CreateDebugGeometry(QVEnum inName, bool inSphere, float inAlpha,
                                                                     QVID inID)
{
    // The reference owns the geometry from here on, so the steps below can work on it without a
    // separate clean-up.
    QVSmartReference<QVDebugGeometry> geometry(
        new QVDebugGeometry(inID, QVDebugGeometry::QV_DEBUG_GEOMETRY_LIFE));
    // Unit shapes, scaled to the line or sphere by the geometry scale.
    if (inSphere)
        QVMakeSphereGeometry(*geometry, 6, 1.0f);
    else
        QVMakeCylinderGeometry(*geometry, 4, 1.0f, 1.0f, 8);
    geometry->SetName(inName.GetString());
    QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetUnlit(true);
    material->SetPassUpdate();
    // An alpha of 0.5 makes the material transparent; 1.0 or more leaves it opaque.
    if (inAlpha < 1.0f)
        material->SetTransparent(true);
    material->AddPass(QV_PASS_DEBUG_GEOMETRY);
    material->AddPass(QV_PASS_DEBUG_GEOMETRY_WIREFRAME);
    geometry->SetMaterial(material.Get());
    // The returned reference takes hold of the object before the local one lets go, so its count
    // does not reach zero in between.
    return QVSmartReference<QVObject>(geometry.Get());
}

void QVGameplayEntityHost::StoreEntity(QVEntity& ioEntity)
{
    mrContext.GetSubsystems().GetSaveLoad().StoreEntity(ioEntity);
}

// The caller's reference keeps the record object alive for as long as it is held, whatever happens
// to the storage meanwhile.
QVSmartReference<QVStoredEntity> QVGameplayEntityHost::GetStoredEntity(QVID inID) const
{
    return mrContext.GetSubsystems().GetSaveLoad().GetStoredEntity(inID);
}

void QVGameplayEntityHost::ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool inDeleteWhenOrphaned)
{
    mrContext.GetSubsystems().GetSaveLoad().ResetStoredEntity(inID, inInfo, inDeleteWhenOrphaned);
}

void QVGameplayEntityHost::DeleteStoredEntity(QVID inID)
{
    mrContext.GetSubsystems().GetSaveLoad().DeleteStoredEntity(inID);
}

void QVGameplayEntityHost::AddStoredOwner(QVEntity& ioOwner)
{
    mrContext.GetSubsystems().GetSaveLoad().AddStoredOwner(ioOwner);
}

QVSmartReference<QVEntity> QVGameplayEntityHost::CreateEntityFromScript(const QVScriptVar& inScript)
{
    // Held in a reference while AsEntity looks at it. If the factory makes nothing, or something
    // that is not an entity, the result is an empty reference.
    const QVSmartReference<QVObject> made(QVGame::CreateEntityFromScript(inScript));
    return QVSmartReference<QVEntity>(made ? made->AsEntity() : nullptr);
}

bool QVGameplayEntityHost::GetGameOption(const char* inName, bool inDefault) const
{
    // The default goes into the conversion itself; there is no check of the option's type here,
    // unlike in GetNumberOption.
    return mrContext.GetOption(inName).AsBool(inDefault);
}

float QVGameplayEntityHost::GetNumberOption(const char* inName, float inDefault) const
{
    const QVScriptVar option = mrContext.GetOption(inName);
    // An option that holds anything but a number, such as a text, gives inDefault. Numbers come
    // from the script as double and are narrowed to float.
    return option.IsNumber() ? static_cast<float>(option.AsDouble(inDefault)) : inDefault;
}

bool QVGameplayEntityHost::IsGamepadInUse() const
{
    QVGame* game = mrContext.GetGame();
    // Without a game object there is no input to ask, and the answer is false.
    return game && game->GetInput().IsGamepadInUse();
}

bool QVGameplayEntityHost::IsFreeCamOn() const
{
    // The option counts only while debug info is on; with debug info off it is not even read.
    return mrContext.IsDebugInfoOn() && mrContext.GetOption("FreeCam").AsBool(false);
}

void QVGameplayEntityHost::PostRenderMessage(QVMessage* inMessage)
{
    QVContext::PostMessageTo(mrContext.GetRenderContext(), inMessage);
}

void QVGameplayEntityHost::PlaySound(const QVString& inName, float inVolume, QVEntity* inOwner,
                                     const QVVector& inPosition)
{
    mrContext.GetSubsystems().GetAudio().PlaySound(inName, inVolume, inOwner, inPosition);
}

void QVGameplayEntityHost::SetSoundPitch(const QVString& inName, float inPitch, QVEntity* inOwner)
{
    mrContext.GetSubsystems().GetAudio().SetSoundPitch(inName, inPitch, inOwner);
}

void QVGameplayEntityHost::PostGenerationMessage(QVMessage* inMessage)
{
    QVContext::PostMessageTo(mrContext.GetGenerationContext(), inMessage);
}

void QVGameplayEntityHost::PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity)
{
    // The entity is written under the key "Engine", by which script code reaches it.
    QVScriptSetEntity(ioScript, "Engine", inEntity);
}

QVSmartReference<QVObject> QVGameplayEntityHost::CreatePhysicsEffect(QVEnum inName, QVEnum inEffect, const QVVector& inPosition,
                                                                      QVEntity* inSource)
{
    QVSmartReference<QVPhysicsEffect> effect(new QVPhysicsEffect());
    effect->SetName(inName.GetString());
    effect->Setup(inEffect, inSource);
    // The position is set after Setup, so it holds whatever Setup did to the transform.
    effect->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
    return QVSmartReference<QVObject>(effect.Get());
}

QVSmartReference<QVEntity> QVGameplayEntityHost::CreateInteriorEntity()
{
    return QVSmartReference<QVEntity>(mrContext.GetSubsystems().GetInteriors().CreateInteriorEntity());
}

QVSmartReference<QVEntity> QVGameplayEntityHost::CreatePortalEntity(const QVPortalSetup& inSetup)
{
    QVSmartReference<QVEntity> portal(new QVPortalEntity(inSetup));
    // The portal gets its host before it is handed out, so the caller need not set one.
    portal->SetHost(*this);
    return portal;
}

QVInteriorConstruction* QVGameplayEntityHost::GetInteriorConstruction()
{
    // The address of a reference, so the result is not null. The object belongs to the interiors
    // subsystem and must not be deleted by the caller.
    return &mrContext.GetSubsystems().GetInteriors().GetInteriorConstruction();
}

QVSmartReference<QVRefObject> QVGameplayEntityHost::LoadInteriorMap(const QVString& inPath)
{
    return mrContext.GetSubsystems().GetInteriors().LoadInteriorMap(inPath);
}

void QVGameplayEntityHost::CreateModifiedInteriorLight(const QVString& inClassName)
{
    mrContext.GetSubsystems().GetInteriors().CreateModifiedInteriorLight(inClassName);
}

QVScriptVar QVGameplayEntityHost::GetClassTable(const QVString& inClassName) const
{
    QVScript* script = mrContext.GetScript();
    // Without a script the caller gets a default-constructed value, so it has to check the type
    // before using the result as a table.
    return script ? script->GetClassTable(inClassName.c_str()) : QVScriptVar();
}

QVScriptVar QVGameplayEntityHost::GetScriptGlobal(const QVString& inName) const
{
    QVScript* script = mrContext.GetScript();
    return script ? script->GetGlobal(inName.c_str()) : QVScriptVar();
}

int32_t QVGameplayEntityHost::GetSaveGameVersion() const
{
    return mrContext.GetSavegameVersion();
}

// Draws from the context's generator rather than a private one, so callers share one sequence and
// an added draw shifts the numbers that later callers get.
int32_t QVGameplayEntityHost::DrawRandom()
{
    return mrContext.GetRandom()->NextInt();
}
