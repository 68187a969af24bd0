#include "game/QVGameplayEntityHost.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"

void QVGameplayEntityHost::RegisterEntity(QVEntity& inEntity)
{
    mrContext.RegisterEntity(inEntity.GetID(), &inEntity);
}

void QVGameplayEntityHost::UnregisterEntity(QVID inID)
{
    mrContext.UnregisterEntity(inID);
}

QVEntity* QVGameplayEntityHost::FindEntity(QVID inID) const
{
    return mrContext.FindEntity(inID);
}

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

float QVGameplayEntityHost::GetFrameTime() const
{
    return mrContext.GetSceneFrameTime();
}

bool QVGameplayEntityHost::IsLoadingGame() const
{
    const QVGame* game = QVGame::Get();
    return game && game->IsLoading();
}

bool QVGameplayEntityHost::IsStartingGame() const
{
    const QVGame* game = QVGame::Get();
    return game && game->IsStartGame();
}

bool QVGameplayEntityHost::IsShuttingDown() const
{
    const QVGame* game = QVGame::Get();
    return mrContext.IsBeingDestroyed() || (game && game->IsShuttingDown());
}
