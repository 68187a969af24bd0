#pragma once

#include "planets/QVGenerationHost.h"

class QVGame;
class QVGameplayContext;
class QVRenderContext;

// The gameplay and render sides as the generation context sees them: the player's planet
// positions, copied under the gameplay context's lock, the planet texture work counts the render
// context published at the end of its last frame, and the game's shutting-down flag. Installed by
// the game object when it creates the contexts; called on the generation thread.
class QVGameGenerationHost : public QVGenerationHost
{
public:
    QVGameGenerationHost(const QVGame& inGame, QVGameplayContext& ioGameplay, QVRenderContext& ioRender)
        : mrGame(inGame), mrGameplay(ioGameplay), mrRender(ioRender)
    {
    }

    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override;
    bool IsShuttingDown() override;
    // Heights, normals and diffuse tasks still queued.
    void GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird) override;

private:
    const QVGame& mrGame;
    QVGameplayContext& mrGameplay;
    QVRenderContext& mrRender;
};
