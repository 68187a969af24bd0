#pragma once

// The real-game tests that play the game from its own start (the character on the planet) on a
// fixed test clock that moves 1/60 s a pass, with no frame-rate limit: speeds, distances, turns
// and the game's waits count the passes, not how busy the machine is. They look at the game's
// state, not at its pixels, so they draw into a 160 x 90 window of the game's aspect, which keeps
// the passes short.

#include "main/QVRealGameFixture.h"

class QVFixedClockGameTest : public QVRealGameFixture
{
protected:
    void SetUp() override;
};
