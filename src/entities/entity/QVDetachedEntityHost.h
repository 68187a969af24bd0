#pragma once

#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntityHost.h"

// The host of entities outside a gameplay context (tools, tests, an entity no scene, host or
// parent has been handed yet), and of physics objects and component records without an owner.
// It keeps no registry, no seed map and no storage, reports a frame time of 0, makes plain
// entities of every kind and interior entities through the installed object codec, makes no
// physics effects, debug geometry or interior map files (the first map request logs so), plays
// no sounds (there is no game audio outside a gameplay context), and reaches the render and
// generation contexts and the script through the calling thread's context. Gameplay thread.
class QVDetachedEntityHost : public QVEntityHost
{
public:
    void RegisterEntity(QVEntity&) override {}
    void UnregisterEntity(QVID) override {}
    QVEntity* FindEntity(QVID) const override { return nullptr; }
    QVID FindSeedEntityID(QVID, uint32_t) const override { return QVID::None(); }
    void SetSeedEntityID(QVID, uint32_t, QVID) override {}
    void RemoveSeedEntityID(QVID, uint32_t) override {}
    float GetFrameTime() const override { return 0.0f; }
    bool IsLoadingGame() const override { return false; }
    bool IsGameplayLoading() const override { return false; }
    bool IsGamePaused() const override { return false; }
    bool IsStartingGame() const override { return false; }
    bool IsShuttingDown() const override { return false; }
    bool IsGameStarted() const override { return true; }
    bool ShouldSpawnEnemies() const override { return false; }
    bool GetGameOption(const char*, bool inDefault) const override { return inDefault; }
    float GetNumberOption(const char*, float inDefault) const override { return inDefault; }
    bool IsGamepadInUse() const override { return false; }
    bool IsFreeCamOn() const override;
    void PostRenderMessage(QVMessage* inMessage) override;
    void PlaySound(const QVString&, float, QVEntity*, const QVVector&) override {}
    void SetSoundPitch(const QVString&, float, QVEntity*) override {}
    void PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity) override;
    QVSmartReference<QVObject> CreatePhysicsEffect(QVEnum, QVEnum, const QVVector&, QVEntity*) override
    {
        return nullptr;
    }
    QVSmartReference<QVObject> CreateDebugGeometry(QVEnum, bool, float, QVID) override { return nullptr; }
    void PostGenerationMessage(QVMessage* inMessage) override;
    QVSmartReference<QVEntity> CreateInteriorEntity() override;
    QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) override;
    QVSmartReference<QVEntity> CreatePortalEntity(const QVPortalSetup& inSetup) override;
    QVInteriorConstruction* GetInteriorConstruction() override { return nullptr; }
    QVScriptVar GetClassTable(const QVString& inClassName) const override;
    void CreateModifiedInteriorLight(const QVString&) override {}
    int32_t GetSaveGameVersion() const override { return INT32_MAX; }
    int32_t DrawRandom() override;
    void StoreChildEntities(QVEntity& ioOwner) override { UnloadChildEntitiesExceptActors(ioOwner); }
    void StoreEntity(QVEntity&) override {}
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID) const override { return nullptr; }
    void DeleteStoredEntity(QVID) override {}
    void ResetStoredEntity(QVID, const QVCreationInfo&, bool) override {}
    void AddStoredOwner(QVEntity&) override {}
    QVSmartReference<QVEntity> CreateEntityFromScript(const QVScriptVar& inScript) override;
    QVScriptVar GetScriptGlobal(const QVString& inName) const override;
};
