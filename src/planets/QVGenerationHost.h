#pragma once

#include "planets/QVPlayerPlanetPosition.h"
#include "runtime/core/QVID.h"

#include <cstdint>
#include <map>

// What the generation context reads of the rest of the game while it runs: the player's
// planet positions published by the gameplay side, the render side's outstanding planet
// texture work and the game's shutting-down flag. The game object installs its own host
// (QVGameGenerationHost); a generation context without a game (tools, tests) keeps the
// QVDetachedGenerationHost it starts with. Called on the generation thread; implementations take
// the owning side's lock.
class QVGenerationHost
{
public:
    virtual ~QVGenerationHost() = default;

    // Replaces outPositions with the positions published per planet QVID.
    virtual void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) = 0;
    // The three planet work counts the render side published at the end of its last frame.
    virtual void GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird) = 0;
    virtual bool IsShuttingDown() = 0;
};
