#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The run folder: QV_RUN_DIR when set, else "run" beside this test's folder in the build tree
// (tests/ and run/ are siblings); empty when it holds no executable.
std::filesystem::path FindRunFolder()
{
    std::filesystem::path folder;
    if (const char* fromEnvironment = std::getenv("QV_RUN_DIR"))
        folder = fromEnvironment;
    else
        folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
    return std::filesystem::exists(folder / "tolvar") ? folder : std::filesystem::path();
}

// Waits up to inSeconds for the child to end; its wait status, or -1 when it is still running.
int WaitForExit(pid_t inChild, int inSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(inSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(inChild, &status, WNOHANG) == inChild)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}
} // namespace

// The executable of the run folder, run headless in a working folder of its own (the content
// folders linked in): it starts, runs its frames, and when the system asks it to end (SIGTERM,
// which SDL turns into closing the window) it shuts down in order, ends its log and exits with 0.
TEST(QVTolvarRun, StartsRunsFramesAndEndsWhenClosed)
{
    const std::filesystem::path runFolder = FindRunFolder();
    if (runFolder.empty())
        GTEST_SKIP() << "no built executable in the run folder";
    const std::filesystem::path executable = runFolder / "tolvar";

    QVTempFolder work;
    for (const char* content : {"Data", "Scripts", "Shaders", "Mods"})
    {
        const std::filesystem::path source = runFolder / content;
        if (std::filesystem::exists(source))
            std::filesystem::create_directory_symlink(source, work.GetPath() / content);
    }
    const std::filesystem::path logPath = work.GetPath() / "TolvarLog.txt";

    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(work.GetPath().c_str()) != 0)
            _exit(101);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(executable.c_str(), "tolvar", "--default_video_adapter", static_cast<char*>(nullptr));
        _exit(102);
    }
    ASSERT_GT(child, 0);

    // The log is on disk up to "BEGIN GAME" once the frames start.
    bool started = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!started && std::chrono::steady_clock::now() < deadline)
    {
        started = QVReadFileBytes(logPath).find("BEGIN GAME") != std::string::npos;
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!started)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the game did not start:\n" << QVReadFileBytes(logPath);
    }
    // A few frames' time before the window is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGTERM);
    const int status = WaitForExit(child, 60);
    if (status == -1)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the game did not end after its window was closed";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string log = QVReadFileBytes(logPath);
    EXPECT_NE(log.find("VERSION ID: 1060500"), std::string::npos);
    EXPECT_NE(log.find("Command line: \"--default_video_adapter\""), std::string::npos);
    EXPECT_NE(log.find("GAME SHUTDOWN"), std::string::npos);
    // The start-up and shut-down lines of the game object and the contexts, in their order.
    std::vector<std::string> lines;
    {
        std::istringstream stream(log);
        for (std::string line; std::getline(stream, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t tag = line.find("\t: ");
            lines.push_back(tag == std::string::npos ? line : line.substr(tag + 3));
        }
    }
    const char* const order[] = {
        "GAME INIT", "Static Inits", "Create Contexts", "GameplayContext Init Script State",
        "Localized strings loaded", "Shader compiler created", "RenderContext Init Script State",
        "GenerationContext Init Script State", "RENDER CONTEXT INIT", "GENERATION CONTEXT INIT",
        "GAMEPLAY CONTEXT INIT", "Loading Script: Scripts\\Gameplay\\QVGame.lua", "Load Editor Data",
        "Load Textures", "Verify Shader Cache", "Start Game", "Load Texture Images", "BEGIN GAME",
        "GenerationContext Thread Start", "GAME SHUTDOWN", "GenerationContext Stop", "GameplayContext Stop",
        "Cleanup Content Manager", "Static Cleanups", "Finished Static Cleanups", "END LOG"};
    auto next = lines.begin();
    for (const char* expected : order)
    {
        const auto found = std::find(next, lines.end(), std::string(expected));
        ASSERT_NE(found, lines.end()) << "missing or out of order: " << expected << "\n" << log;
        next = found + 1;
    }
    EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << "a run of the default content reports nothing";

    const std::string ending = "END LOG\r\n";
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending) << "the last line";
}
