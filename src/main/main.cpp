#include "game/QVGameplayContext.h"
#include "planets/QVGenerationContext.h"
#include "render/QVRenderContentOps.h"
#include "render/QVRenderContext.h"
#include "runtime/QVArray.h"
#include "runtime/QVString.h"
#include "shell/QVContextsGame.h"
#include "shell/QVMain.h"

#include <cstdlib>
#include <thread>

// The executable's entry point: the arguments after the program's name become the command
// line of the start-up routine, which runs the game until its window is closed.
int main(int argc, char** argv)
{
    // The content data reaches geometry, materials and model files through the render side's
    // operations; they are in place before any context starts.
    QVRenderContentOps::Install();

    QVArray<QVString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.Add(QVString(argv[i]));

    const QVGameFactory createGame = []() -> QVGameInterface* {
        return new QVContextsGame(new QVGameplayContext(), new QVRenderContext(), new QVGenerationContext(),
                                  std::thread::hardware_concurrency());
    };
    // The start-up routine answers 1 after an ordinary shut-down; on Linux a run that ended as
    // it should exits with 0, so that shells and scripts see success.
    return QVStartup(arguments, createGame) == 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
