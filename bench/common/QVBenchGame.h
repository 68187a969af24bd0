#pragma once

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "runtime/context/QVContextBlock.h"

// The running game, reached through the main thread's gameplay context (which the game made and
// owns); main thread, while the frame loop runs.
inline QVGame& QVBenchGame()
{
    return *static_cast<QVGameplayContext*>(QVContextBlock::GetForThread().mpGameplay)->GetGame();
}
