#include "game/QVGameGenerationHost.h"

#include "game/QVGameplayContext.h"
#include "render/QVRenderContext.h"

void QVGameGenerationHost::CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions)
{
    mrGameplay.GetPlayerPlanetPositions(outPositions);
}

void QVGameGenerationHost::GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird)
{
    mrRender.GetPlanetTaskCounts(outFirst, outSecond, outThird);
}
