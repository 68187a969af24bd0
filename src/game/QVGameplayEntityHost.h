#pragma once

#include "entities/entity/QVEntityHost.h"
#include "game/services/QVUnavailableNote.h"

class QVGameplayContext;

// The gameplay context as the host of its entities: its registry and seed-id maps, the scene
// frame time, its options, random generator and script, the game object's loading, start-game
// and shut-down flags, the game's entity factory, the render side's debug geometry and the
// stored entities of its save and load subsystem. Messages go to the render and generation
// contexts the gameplay context is linked to; interior requests go to the game's interiors.
// Physics effects are made here from their records. Owned by the context; its scenes hand it
// to the entities they make and load (QVScene::GetEntityHost). Gameplay thread.
class QVGameplayEntityHost : public QVEntityHost
{
public:
    explicit QVGameplayEntityHost(QVGameplayContext& ioContext) : mrContext(ioContext) {}

    void RegisterEntity(QVEntity& inEntity) override;
    void UnregisterEntity(QVID inID) override;
    QVEntity* FindEntity(QVID inID) const override;
    QVID FindSeedEntityID(QVID inParent, uint32_t inSeed) const override;
    void SetSeedEntityID(QVID inParent, uint32_t inSeed, QVID inChild) override;
    void RemoveSeedEntityID(QVID inParent, uint32_t inSeed) override;
    float GetFrameTime() const override;
    bool IsLoadingGame() const override;
    // The context's loading phase, and its pause (the game's or the console's).
    bool IsGameplayLoading() const override;
    bool IsGamePaused() const override;
    bool IsStartingGame() const override;
    bool IsShuttingDown() const override;
    bool IsGameStarted() const override;
    bool ShouldSpawnEnemies() const override;
    bool GetGameOption(const char* inName, bool inDefault) const override;
    float GetNumberOption(const char* inName, float inDefault) const override;
    bool IsGamepadInUse() const override;
    bool IsFreeCamOn() const override;
    void PostRenderMessage(QVMessage* inMessage) override;
    // The game's audio plays it.
    void PlaySound(const QVString& inName, float inVolume, QVEntity* inOwner, const QVVector& inPosition) override;
    void SetSoundPitch(const QVString& inName, float inPitch, QVEntity* inOwner) override;
    void PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity) override;
    QVSmartReference<QVObject> CreatePhysicsEffect(QVEnum inName, QVEnum inEffect, const QVVector& inPosition,
                                                   QVEntity* inSource) override;
    void PostGenerationMessage(QVMessage* inMessage) override;
    QVSmartReference<QVEntity> CreateInteriorEntity() override;
    QVSmartReference<QVEntity> CreatePortalEntity(const QVPortalSetup& inSetup) override;
    QVInteriorConstruction* GetInteriorConstruction() override;
    QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) override;
    void CreateModifiedInteriorLight(const QVString& inClassName) override;
    QVScriptVar GetClassTable(const QVString& inClassName) const override;
    QVScriptVar GetScriptGlobal(const QVString& inName) const override;
    int32_t GetSaveGameVersion() const override;
    int32_t DrawRandom() override;
    void StoreChildEntities(QVEntity& ioOwner) override { UnloadChildEntitiesExceptActors(ioOwner); }
    // An unlit debug line or sphere of the render side (see QVEntityHost).
    QVSmartReference<QVObject> CreateDebugGeometry(QVEnum inName, bool inSphere, float inAlpha, QVID inID) override;
    // Storage goes to the game's save and load subsystem.
    void StoreEntity(QVEntity& ioEntity) override;
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const override;
    void DeleteStoredEntity(QVID inID) override;
    void ResetStoredEntity(QVID inID, const QVCreationInfo& inInfo, bool inDeleteWhenOrphaned) override;
    void AddStoredOwner(QVEntity& ioOwner) override;
    // The game's entity factory.
    QVSmartReference<QVEntity> CreateEntityFromScript(const QVScriptVar& inScript) override;

private:
    QVGameplayContext& mrContext;
};
