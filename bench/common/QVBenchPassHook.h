#pragma once

#include "common/QVBenchGame.h"
#include "game/QVGame.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <algorithm>
#include <functional>
#include <thread>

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

// Runs the real game on every processor until a pass closes its window, with the pass hook
// installed; the hook and the pass work are gone afterwards. A game run before in the same
// process (another benchmark, or another argument) left the window layer's quit flag set, as
// its closed window does, and maybe messages in the queue: they are cleared first, or the game
// would end at its first pass.
inline void QVBenchRunGame()
{
    QVOSMessage leftover;
    while (QVOSWindow::PeekMessage(leftover))
    {
    }
    QVResetWindowFlags();
    QVSetInputCaptureQuery(&QVBenchOnPass);
    const uint32_t processors = std::max(1u, std::thread::hardware_concurrency());
    QVRunGame(QVArray<QVString>(), [processors]() -> QVGameInterface* { return new QVGame(processors); });
    QVSetInputCaptureQuery(nullptr);
    gBenchPassWork = nullptr;
}
