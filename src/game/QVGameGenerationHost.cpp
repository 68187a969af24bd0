/*
 * Forwards each question of the generation context to the game object or to one of the other two
 * contexts; it holds only references, so all three must outlive the calls.
 */
#include "game/QVGameGenerationHost.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "render/context/QVRenderContext.h"

void QVGameGenerationHost::CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions)
{
    mrGameplay.GetPlayerPlanetPositions(outPositions);
}

bool QVGameGenerationHost::IsShuttingDown()
{
    // Atomic: the main thread sets it while this thread runs.
    return mrGame.IsShuttingDown();
}

void QVGameGenerationHost::GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird)
{
    mrRender.GetPlanetTaskCounts(outFirst, outSecond, outThird);
}
