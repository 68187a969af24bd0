#include "game/QVGame.h"
#include "main/QVEngineSetup.h"
#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"
#include "shell/QVMain.h"

#include <iostream>

// The executable's entry point: the arguments after the program's name become the command
// line of the start-up routine, which runs the game until its window is closed. "--help" and
// a command line that does not parse end the process before anything starts.
int main(int argc, char** argv)
{
    QVArray<QVString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.Add(QVString(argv[i]));

    const int early = QVCheckCommandLine(arguments, std::cout, std::cerr);
    if (early != QV_RUN_THE_GAME)
        return early;
    if (!QVEnterRunFolder(std::cerr))
        return QV_EXIT_STARTUP_FAILED;

    QVSetUpEngine();

    const QVGameFactory createGame = []() -> QVGameInterface* { return new QVGame(); };
    // The start-up routine answers 1 after an ordinary shut-down; on Linux a run that ended as
    // it should exits with 0, so that shells and scripts see success.
    return QVStartup(arguments, createGame) == 1 ? QV_EXIT_SUCCESS : QV_EXIT_STARTUP_FAILED;
}
