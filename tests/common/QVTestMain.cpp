#include "common/QVTestMain.h"

#include "QVTestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Mesa's software rasteriser (llvmpipe) synchronises its own worker threads in ways the thread
// checker cannot see; races reported inside it are the driver's, not the engine's.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n";
}

int QVRunTests(int argc, char** argv, void (*inSetUp)())
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("QV_SOURCE_DIR", QV_TEST_SOURCE_DIR, 0);
    setenv("QV_RUN_DIR", QV_TEST_RUN_DIR, 0);
    if (inSetUp)
        inSetUp();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
