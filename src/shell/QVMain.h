#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"
#include "shell/QVGameInterface.h"

#include <iosfwd>

// The process around the game object: the start-up routine that prepares process-wide state,
// and the main routine that opens the log, records the environment, reads the command line,
// runs the frame loop until the window is closed and shuts the game down. Main thread only.

// Prepares the process (crash handling, the classic "C" locale), runs QVRunGame and tidies up
// (the name table, the silenced report sites). inArguments are the command line's arguments
// without the program's name. Returns 1 after an ordinary shut-down, 0 when the game could not
// start.
int QVStartup(const QVArray<QVString>& inArguments, const QVGameFactory& inCreateGame);
// The main routine: the log's start lines, the command line, the game created and initialised,
// the frame loop (timer, input frame, pump, game frame) until the pump reports quit, the game
// shut down and destroyed, the log's end lines, the log closed. When a start-up step failed
// (QVReportStartupFailure) the frame loop is not run; the answer is then false.
bool QVRunGame(const QVArray<QVString>& inArguments, const QVGameFactory& inCreateGame);
// Logs the command line and reads its one option, default_video_adapter. A parse error is
// reported and start-up goes on without the option.
void QVParseCommandLine(const QVArray<QVString>& inArguments);

// Exit codes of the executable besides the ordinary 0.
constexpr int QV_EXIT_SUCCESS = 0;
constexpr int QV_EXIT_STARTUP_FAILED = 1;
constexpr int QV_EXIT_BAD_COMMAND_LINE = 2;
// What QVCheckCommandLine answers when the game is to start.
constexpr int QV_RUN_THE_GAME = -1;

// The executable's look at its command line before anything starts: "--help" writes the
// options with their descriptions to outHelp and answers QV_EXIT_SUCCESS; a line that does not
// parse (an unknown option) writes one line to outError and answers QV_EXIT_BAD_COMMAND_LINE;
// otherwise QV_RUN_THE_GAME.
int QVCheckCommandLine(const QVArray<QVString>& inArguments, std::ostream& outHelp, std::ostream& outError);
// Makes the executable's folder the working folder (as a shortcut's "Start in" does): content,
// log and user data are all found there, wherever the game was started from. On failure writes
// one line to outError and answers false.
bool QVEnterRunFolder(std::ostream& outError);

// A start-up step that leaves the game unable to run (no window, no device) says so here: the
// text is logged, the frame loop is not entered and the process ends with a failure code.
void QVReportStartupFailure(const QVString& inWhat);
bool QVHasStartupFailed();

// Set by the command-line option default_video_adapter: the renderer keeps the system's default
// adapter instead of the one the options prefer.
bool QVGetDefaultVideoAdapterFlag();
void QVSetDefaultVideoAdapterFlag(bool inOn);

// What the debug interface wants for itself this frame, read once per pass before the pump:
// while it wants the mouse or the keyboard, those never reach the game's input. Installed by
// the debug interface; without one the game gets both. Returns the query it replaces, so that one
// installed later can pass the question on to the one before (the frame hooks of tests and
// benchmarks stay called while the debug interface is up) and put it back when it goes.
using QVInputCaptureQuery = void (*)(bool& outWantsMouse, bool& outWantsKeyboard);
QVInputCaptureQuery QVSetInputCaptureQuery(QVInputCaptureQuery inQuery);
