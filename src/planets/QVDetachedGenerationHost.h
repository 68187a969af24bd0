#pragma once

#include "planets/QVGenerationHost.h"

// The host of a generation context that runs without a game (tools, tests): there is no
// gameplay side to publish planet positions, no render side with texture work, and nothing
// shuts the game down.
class QVDetachedGenerationHost : public QVGenerationHost
{
public:
    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override
    {
        outPositions.clear();
    }
    void GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird) override
    {
        outFirst = outSecond = outThird = 0;
    }
    bool IsShuttingDown() override { return false; }
};
