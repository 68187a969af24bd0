#pragma once

#include "runtime/QVArray.h"
#include "runtime/QVString.h"
#include "shell/QVGameInterface.h"

// The process around the game object: the start-up routine that prepares process-wide state,
// and the main routine that opens the log, records the environment, reads the command line,
// runs the frame loop until the window is closed and shuts the game down. Main thread only.

// Prepares the process (crash handling, the classic "C" locale), runs QVRunGame and tidies up
// (the name table, the silenced report sites). inArguments are the command line's arguments
// without the program's name. Returns 1.
int QVStartup(const QVArray<QVString>& inArguments, const QVGameFactory& inCreateGame);
// The main routine: the log's start lines, the command line, the game created and initialised,
// the frame loop (timer, input frame, pump, game frame) until the pump reports quit, the game
// shut down and destroyed, the log's end lines, the log closed.
void QVRunGame(const QVArray<QVString>& inArguments, const QVGameFactory& inCreateGame);
// Logs the command line and reads its one option, default_video_adapter. A parse error is
// reported and start-up goes on without the option.
void QVParseCommandLine(const QVArray<QVString>& inArguments);

// Set by the command-line option default_video_adapter: the renderer keeps the system's default
// adapter instead of the one the options prefer.
bool QVGetDefaultVideoAdapterFlag();
void QVSetDefaultVideoAdapterFlag(bool inOn);

// What the debug interface wants for itself this frame, read once per pass before the pump:
// while it wants the mouse or the keyboard, those never reach the game's input. Installed by
// the debug interface; without one the game gets both.
using QVInputCaptureQuery = void (*)(bool& outWantsMouse, bool& outWantsKeyboard);
void QVSetInputCaptureQuery(QVInputCaptureQuery inQuery);
