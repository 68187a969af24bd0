#pragma once

#include "shell/QVSystemMessageDelegate.h"

#include <functional>

class QVContext;
class QVInput;
class QVTimer;

// The game object as the main routine drives it: created once, initialised, given one frame
// per pass of the frame loop, shut down and destroyed. It owns the gameplay context, the frame
// timer and the input, which the main routine updates at the top of every pass, and it hears
// the window messages of the pump as their delegate.
class QVGameInterface : public QVSystemMessageDelegate
{
public:
    // Start-up: the contexts, the window, the contexts' initialisation and their threads.
    virtual void Init() = 0;
    // One game frame on the main thread, after the pump.
    virtual void Run() = 0;
    // Stops and destroys the contexts and clears the pools; the object is deleted afterwards.
    virtual void Shutdown() = 0;

    virtual QVContext* GetGameplayContext() = 0;
    virtual QVTimer& GetFrameTimer() = 0;
    virtual QVInput& GetInput() = 0;
};

// Creates the game object for the main routine (which deletes it).
using QVGameFactory = std::function<QVGameInterface*()>;
