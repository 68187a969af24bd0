#pragma once

#include "planets/QVGenerationHost.h"

class QVGame;
class QVGameplayContext;

// The gameplay side as the generation context sees it: the player's planet positions, copied
// under the gameplay context's lock, and the game's shutting-down flag. Installed by the game
// object when it creates the contexts; called on the generation thread.
class QVGameGenerationHost : public QVGenerationHost
{
public:
    QVGameGenerationHost(const QVGame& inGame, QVGameplayContext& ioGameplay) : mrGame(inGame), mrGameplay(ioGameplay) {}

    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override;
    bool IsShuttingDown() override;

private:
    const QVGame& mrGame;
    QVGameplayContext& mrGameplay;
};
