-- QVGame.lua: the game's script object and the callbacks the gameplay context calls by name.
--
-- The engine loads this file with the gameplay context's scripts. At the end of start-up it
-- calls QVOnStartGame(); every frame it calls MainUpdate(seconds) with the game's frame time
-- (scaled, 0 while paused), then gGame:GetShouldSpawnEnemies(), then, after the scene,
-- MainUpdateFinal(seconds) with the real frame time. A missing function is skipped.
--
-- Loading this file again keeps the running game's state.

gGame = gGame or {
    Started = false,
    -- Frames seen by MainUpdate, game seconds and real seconds since the start.
    FrameCount = 0,
    GameTime = 0,
    RealTime = 0,
    SpawnEnemies = true,
}

-- Whether the scene's spawners may create enemies this frame.
function gGame:GetShouldSpawnEnemies()
    return self.SpawnEnemies
end

-- The start of the game, once every context has initialised. The smallest game starts no scene.
function QVOnStartGame()
    gGame.Started = true
end

function MainUpdate(seconds)
    gGame.FrameCount = gGame.FrameCount + 1
    gGame.GameTime = gGame.GameTime + seconds
end

function MainUpdateFinal(realSeconds)
    gGame.RealTime = gGame.RealTime + realSeconds
end
