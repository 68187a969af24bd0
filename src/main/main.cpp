#include "game/QVGame.h"
#include "game/QVGameObjectCodec.h"
#include "physics/QVPhysicsBody.h"
#include "render/QVRenderContentOps.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "runtime/QVArray.h"
#include "runtime/QVString.h"
#include "scriptapi/QVScriptAPI.h"
#include "scriptapi/QVScriptAPIHooks.h"
#include "shell/QVMain.h"

#include <iostream>

// The executable's entry point: the arguments after the program's name become the command
// line of the start-up routine, which runs the game until its window is closed. "--help" and
// a command line that does not parse end the process before anything starts.
int main(int argc, char** argv)
{
    // The content data reaches geometry, materials and model files through the render side's
    // operations; they are in place before any context starts.
    QVRenderContentOps::Install();
    // The renderer builds its pass table from these when it creates its device.
    QVInstallBuiltInRenderPasses();
    // Saved entities are made by their save tags through the game's codec.
    QVGameObjectCodec::Install();

    QVArray<QVString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.Add(QVString(argv[i]));

    const int early = QVCheckCommandLine(arguments, std::cout, std::cerr);
    if (early != QV_RUN_THE_GAME)
        return early;
    if (!QVEnterRunFolder(std::cerr))
        return QV_EXIT_STARTUP_FAILED;

    // The contexts register their script interfaces through these when they make their states.
    QVInstallScriptAPI();
    // The script impulses push the rigid bodies of an object's tree.
    QVScriptAPIHooks::SetWorldImpulse(&QVApplyWorldImpulse);
    QVScriptAPIHooks::SetWorldAngularImpulse(&QVApplyWorldAngularImpulse);

    const QVGameFactory createGame = []() -> QVGameInterface* { return new QVGame(); };
    // The start-up routine answers 1 after an ordinary shut-down; on Linux a run that ended as
    // it should exits with 0, so that shells and scripts see success.
    return QVStartup(arguments, createGame) == 1 ? QV_EXIT_SUCCESS : QV_EXIT_STARTUP_FAILED;
}
