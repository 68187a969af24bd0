#pragma once

// The real-game tests that begin where the viewer out in space is the player (not the character
// on the planet, as the game starts): the start scene's props, scripts, camera and planets are
// all about the viewer's seat there.

#include "main/QVRealGameFixture.h"

class QVRealGameTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
    }
};
