#pragma once

// The real-game tests that begin where the viewer out in space is the player (not the character
// on the planet, as the game starts): the start scene's props, scripts, camera and planets are
// all about the viewer's seat there. They look at the game's state, not at its pixels, so they
// draw into a small window of the game's aspect: the drawing (llvmpipe on the processors) is most
// of a pass's time at 1280 x 720.

#include "main/QVRealGameFixture.h"

class QVRealGameTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
        UseSmallWindow(320, 180);
    }
};
