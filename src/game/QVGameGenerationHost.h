#pragma once

#include "planets/QVGenerationHost.h"

class QVGameplayContext;

// The gameplay side as the generation context sees it: the player's planet positions, copied
// under the gameplay context's lock. Installed by the game object when it creates the
// contexts; called on the generation thread.
class QVGameGenerationHost : public QVGenerationHost
{
public:
    explicit QVGameGenerationHost(QVGameplayContext& ioGameplay) : mrGameplay(ioGameplay) {}

    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override;

private:
    QVGameplayContext& mrGameplay;
};
