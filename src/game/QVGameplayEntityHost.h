#pragma once

#include "entities/entity/QVEntityHost.h"

class QVGameplayContext;

// The gameplay context as the host of its entities: its registry and seed-id maps, the scene
// frame time, the game object's loading, start-game and shut-down flags, the game's entity
// factory, the render side's debug geometry and the stored entities of its save and load
// subsystem. Render messages take the host's own path: the render context of the gameplay
// context, which is the current one on the gameplay thread. Installed by the context's
// constructor, removed by its destructor. Gameplay thread.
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
