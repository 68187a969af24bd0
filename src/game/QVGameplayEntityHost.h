#pragma once

#include "entities/entity/QVEntityHost.h"

class QVGameplayContext;

// The gameplay context as the host of its entities: its registry and seed-id maps, the scene
// frame time, the game object's loading, start-game and shut-down flags, its render context's
// inbox, the game's entity factory and the stored entities of its save and load subsystem. Installed by the context's Init, removed by its destructor. Gameplay thread.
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
    bool IsStartingGame() const override;
    bool IsShuttingDown() const override;
    void PostRenderMessage(QVMessage* inMessage) override;
    // An unlit debug line or sphere of the render side (see QVEntityHost).
    QVSmartReference<QVObject> CreateDebugGeometry(QVEnum inName, bool inSphere, float inAlpha, QVID inID) override;
    // Storage goes to the game's save and load subsystem.
    void StoreEntity(QVEntity& ioEntity) override;
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const override;
    void DeleteStoredEntity(QVID inID) override;
    void AddStoredOwner(QVEntity& ioOwner) override;
    // The game's entity factory.
    QVSmartReference<QVEntity> CreateEntityFromScript(const QVScriptVar& inScript) override;

private:
    QVGameplayContext& mrContext;
};
