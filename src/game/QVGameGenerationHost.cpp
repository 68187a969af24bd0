#include "game/QVGameGenerationHost.h"

#include "game/QVGameplayContext.h"

void QVGameGenerationHost::CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions)
{
    mrGameplay.GetPlayerPlanetPositions(outPositions);
}
