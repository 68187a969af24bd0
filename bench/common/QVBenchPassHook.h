#pragma once

#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"

#include <functional>

// The pass hook of a benchmark that runs the real game through the main routine's frame loop:
// each pass runs the benchmark's work with its number (from 1), and the pass numbered
// gBenchClosePass closes the window, which ends the game.
inline std::function<void(int)> gBenchPassWork;
inline int gBenchPass = 0;
inline int gBenchClosePass = 0;

inline void QVBenchOnPass(bool& outWantsMouse, bool& outWantsKeyboard)
{
    outWantsMouse = false;
    outWantsKeyboard = false;
    ++gBenchPass;
    if (gBenchPassWork)
        gBenchPassWork(gBenchPass);
    if (gBenchPass == gBenchClosePass)
    {
        QVOSMessage close;
        close.message = QV_WM_CLOSE;
        QVOSWindow::PostMessage(close);
    }
}
