#include "QVTestPaths.h"
#include "physics/QVPhysicsBody.h"
#include "runtime/QVErrorReporter.h"
#include "scriptapi/QVScriptAPI.h"
#include "scriptapi/QVScriptAPIHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Mesa's software rasteriser (llvmpipe) synchronises its own worker threads in ways the thread
// checker cannot see; races reported inside it are the driver's, not the engine's.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n";
}

// Tests run without a person: every report is logged and the run goes on. They run without a
// display or sound device, and find the source tree (fixtures) and the run folder (default
// content) through the environment; a value already set by the caller is kept.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("QV_SOURCE_DIR", QV_TEST_SOURCE_DIR, 0);
    setenv("QV_RUN_DIR", QV_TEST_RUN_DIR, 0);
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    // As the executable does: contexts made by tests get their script interfaces.
    QVInstallScriptAPI();
    QVScriptAPIHooks::SetWorldImpulse(&QVApplyWorldImpulse);
    QVScriptAPIHooks::SetWorldAngularImpulse(&QVApplyWorldAngularImpulse);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
