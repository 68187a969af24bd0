#include "game/QVGameGenerationHost.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"

void QVGameGenerationHost::CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions)
{
    mrGameplay.GetPlayerPlanetPositions(outPositions);
}

bool QVGameGenerationHost::IsShuttingDown()
{
    // Atomic: the main thread sets it while this thread runs.
    return mrGame.IsShuttingDown();
}
