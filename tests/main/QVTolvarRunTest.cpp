#include "common/QVTestSupport.h"
#include "common/QVVirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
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

// A run folder of the test's own: a copy of the executable (the engine finds its folder through
// the executable's real path, so a link would lead back to the build's run folder) and of the
// content folders. The game writes its log, user data, shader caches and font caches here;
// content folders linked in would let those writes land in the build's run folder, where the
// game's own first start would find them.
class QVPrivateRunFolder
{
public:
    explicit QVPrivateRunFolder(const std::filesystem::path& inRunFolder)
    {
        std::filesystem::copy_file(inRunFolder / "tolvar", GetPath() / "tolvar");
        for (const char* content : {"Data", "Scripts", "Shaders", "Mods"})
        {
            const std::filesystem::path source = inRunFolder / content;
            if (std::filesystem::exists(source))
                std::filesystem::copy(source, GetPath() / content, std::filesystem::copy_options::recursive);
        }
    }
    const std::filesystem::path& GetPath() const { return mFolder.GetPath(); }
    std::string ReadLog() const { return QVReadFileBytes(GetPath() / "TolvarLog.txt"); }

private:
    QVTempFolder mFolder;
};

// Every file under inFolder with its size and modification time, for telling whether anything
// there was written.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> ListFiles(const std::filesystem::path& inFolder)
{
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inFolder))
    {
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(inFolder).string()] = {entry.file_size(), entry.last_write_time()};
    }
    return files;
}

struct QVChildResult
{
    bool ended = false;
    int status = 0;
    std::string output; // what the child wrote to stdout and stderr
};

// An environment variable for the game: set to a value, or removed (null).
struct QVEnvironmentSetting
{
    const char* name;
    const char* value;
};
// Headless: the offscreen video driver, no audio device.
const std::vector<QVEnvironmentSetting> kHeadless = {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}};

// Starts inExecutable with inArguments in the working folder inWorking and the environment
// changed by inEnvironment (headless unless told otherwise); its stdout and stderr go to
// inOutput.
pid_t StartGame(const std::filesystem::path& inExecutable, const std::filesystem::path& inWorking,
                const std::vector<std::string>& inArguments, const std::filesystem::path& inOutput,
                const std::vector<QVEnvironmentSetting>& inEnvironment = kHeadless)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(inWorking.c_str()) != 0)
            _exit(101);
        const int output = open(inOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0)
            _exit(103);
        for (const QVEnvironmentSetting& setting : inEnvironment)
        {
            if (setting.value)
                setenv(setting.name, setting.value, 1);
            else
                unsetenv(setting.name);
        }
        std::vector<char*> argv{const_cast<char*>("tolvar")};
        for (const std::string& argument : inArguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(inExecutable.c_str(), argv.data());
        _exit(102);
    }
    return child;
}

// The time a started game has to reach "BEGIN GAME": a sanitizer build without shader caches
// compiles every shader of the pass table first, which on a loaded machine takes minutes.
constexpr int kStartDeadlineSeconds = 300;

// Waits up to inSeconds for the child to end; a child still running then is killed.
QVChildResult WaitForChild(pid_t inChild, int inSeconds, const std::filesystem::path& inOutput)
{
    QVChildResult result;
    result.ended = QVWaitUntil([&] { return waitpid(inChild, &result.status, WNOHANG) == inChild; },
                               std::chrono::seconds(inSeconds));
    if (!result.ended)
    {
        kill(inChild, SIGKILL);
        waitpid(inChild, nullptr, 0);
    }
    result.output = QVReadFileBytes(inOutput);
    return result;
}
} // namespace

// The executable started from another folder, run headless: it works in the folder of its
// executable (content found, log and user data written there, its own UserData\Temp cleaned)
// and leaves the starting folder alone. It runs its frames, and when the system asks it to end
// (SIGTERM, which SDL turns into closing the window) it shuts down in order, ends its log and
// exits with 0.
TEST(QVTolvarRun, StartedFromAnotherFolderRunsInItsOwnFolderAndEndsWhenClosed)
{
    const std::filesystem::path runFolder = FindRunFolder();
    if (runFolder.empty())
        GTEST_SKIP() << "no built executable in the run folder";
    const auto runFiles = ListFiles(runFolder);
    QVPrivateRunFolder run(runFolder);
    // One shader cache file less than the build's run folder has (all of them when it has none
    // yet): the game writes it again, into its own folder.
    const std::filesystem::path cache = run.GetPath() / "Shaders" / "ShaderCache";
    std::filesystem::path rewritten;
    if (std::filesystem::exists(cache))
    {
        for (const auto& entry : std::filesystem::directory_iterator(cache))
            rewritten = entry.path();
        if (!rewritten.empty())
            std::filesystem::remove(rewritten);
    }
    const std::filesystem::path ownTemp = run.GetPath() / "UserData" / "Temp" / "left.tmp";
    QVTempFolder elsewhere;
    const std::filesystem::path foreignTemp = elsewhere.WriteFile("UserData/Temp/keep.txt", "not the game's");
    std::filesystem::create_directories(ownTemp.parent_path());
    QVTempFolder outputFolder;
    const std::filesystem::path output = outputFolder.GetPath() / "output.txt";
    { std::ofstream(ownTemp) << "left over"; }

    const pid_t child = StartGame(run.GetPath() / "tolvar", elsewhere.GetPath(), {"--default_video_adapter"}, output);
    ASSERT_GT(child, 0);

    // The log is on disk up to "BEGIN GAME" once the frames start.
    if (!QVWaitUntil([&] { return run.ReadLog().find("BEGIN GAME") != std::string::npos; },
                     std::chrono::seconds(kStartDeadlineSeconds)))
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the game did not start:\n" << run.ReadLog() << QVReadFileBytes(output);
    }
    // A few frames' time before the window is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGTERM);
    const QVChildResult result = WaitForChild(child, 60, output);
    ASSERT_TRUE(result.ended) << "the game did not end after its window was closed";
    ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status << "\n" << run.ReadLog();
    EXPECT_EQ(WEXITSTATUS(result.status), 0);

    const std::string log = run.ReadLog();
    EXPECT_NE(log.find("VERSION ID: 1060500"), std::string::npos);
    EXPECT_NE(log.find("Command line: \"--default_video_adapter\""), std::string::npos);
    EXPECT_NE(log.find("Loading Data Script: Scripts\\DataGameplay\\QVOptions.lua"), std::string::npos) << "the content was found:\n" << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_NE(log.find("GAME SHUTDOWN"), std::string::npos);
    // Headless as in a window, the render targets have the size the options ask for.
    EXPECT_NE(log.find("Creating Main Render Target: x= 1280 y=720"), std::string::npos) << log;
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

    EXPECT_FALSE(std::filesystem::exists(ownTemp)) << "the game cleans its own temporary folder";
    EXPECT_TRUE(std::filesystem::exists(foreignTemp)) << "and nothing of the folder it was started from";
    EXPECT_FALSE(std::filesystem::exists(elsewhere.GetPath() / "TolvarLog.txt"));

    // The caches the game made are its own folder's: nothing in the build's run folder changed.
    EXPECT_TRUE(rewritten.empty() ? std::filesystem::exists(cache) && !std::filesystem::is_empty(cache)
                                  : std::filesystem::exists(rewritten))
        << "the shader caches are written into the game's folder";
    EXPECT_TRUE(ListFiles(runFolder) == runFiles) << "a test run wrote into the build's run folder";
}

// "--help" lists the options and ends at once with 0; an unknown option says so in one line
// and ends with a failure code; neither starts the game (no log is written).
TEST(QVTolvarRun, HelpAndUnknownOptionsEndBeforeStarting)
{
    const std::filesystem::path runFolder = FindRunFolder();
    if (runFolder.empty())
        GTEST_SKIP() << "no built executable in the run folder";
    QVPrivateRunFolder run(runFolder);
    QVTempFolder outputFolder;
    const std::filesystem::path output = outputFolder.GetPath() / "output.txt";
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* output;
    } cases[] = {
        {{"--help"}, 0, "--default_video_adapter  force the game to pick its own video adapter"},
        {{"--no_such_option"}, 2, "tolvar: unrecognised option '--no_such_option'"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.arguments[0]);
        const pid_t child = StartGame(run.GetPath() / "tolvar", run.GetPath(), entry.arguments, output);
        ASSERT_GT(child, 0);
        const QVChildResult result = WaitForChild(child, 30, output);
        ASSERT_TRUE(result.ended) << "the executable did not end: it started the game";
        ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status;
        EXPECT_EQ(WEXITSTATUS(result.status), entry.exitCode);
        EXPECT_NE(result.output.find(entry.output), std::string::npos) << result.output;
        EXPECT_FALSE(std::filesystem::exists(run.GetPath() / "TolvarLog.txt"));
    }
}

namespace
{
// Waits for "BEGIN GAME" in the log; false (and the child killed) when it never comes.
bool WaitForBeginGame(pid_t inChild, const QVPrivateRunFolder& inRun)
{
    if (QVWaitUntil([&] { return inRun.ReadLog().find("BEGIN GAME") != std::string::npos; },
                    std::chrono::seconds(kStartDeadlineSeconds)))
        return true;
    kill(inChild, SIGKILL);
    waitpid(inChild, nullptr, 0);
    return false;
}

size_t CountOf(const std::string& inText, const std::string& inPart)
{
    size_t count = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos; at = inText.find(inPart, at + 1))
        ++count;
    return count;
}
} // namespace

// An effect file with a syntax error: one report naming the file and the line, the passes that
// need it left out, the game starts and ends cleanly on SIGTERM.
TEST(QVTolvarRun, ABrokenEffectFileIsReportedOnceAndTheGameStillStartsAndEnds)
{
    const std::filesystem::path runFolder = FindRunFolder();
    if (runFolder.empty())
        GTEST_SKIP() << "no built executable in the run folder";
    QVPrivateRunFolder run(runFolder);
    std::filesystem::remove_all(run.GetPath() / "Shaders" / "ShaderCache");
    {
        std::ofstream broken(run.GetPath() / "Shaders" / "Tolvar.fx", std::ios::app);
        broken << "\nfloat4 Broken( : SV_Target { return 1; }\n";
    }
    QVTempFolder outputFolder;
    const std::filesystem::path output = outputFolder.GetPath() / "output.txt";
    const pid_t child = StartGame(run.GetPath() / "tolvar", run.GetPath(), {}, output);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForBeginGame(child, run)) << "the game did not start:\n" << run.ReadLog();
    kill(child, SIGTERM);
    // Longer than the quit watchdog's 30 s, so a game held past it shows as ended by the signal.
    const QVChildResult result = WaitForChild(child, 60, output);
    ASSERT_TRUE(result.ended) << "the game did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status << "\n" << run.ReadLog();
    EXPECT_EQ(WEXITSTATUS(result.status), 0);

    const std::string log = run.ReadLog();
    EXPECT_EQ(CountOf(log, "Error: CompileShaderFromFile - Compile Error (Shaders\\Tolvar.fx)"), 1u) << log;
    EXPECT_NE(log.find("ERROR: Shaders\\Tolvar.fx:"), std::string::npos) << "with the file and the line:\n" << log;
    EXPECT_EQ(CountOf(log, "<ERROR>"), 1u) << "the shaders left out add no reports of their own:\n" << log;
    EXPECT_NE(log.find("END LOG"), std::string::npos);
}

// Started with no display and no driver asked for, the game says so once and ends with 1 instead
// of running without a window; the offscreen driver asked for runs headless (the other tests).
TEST(QVTolvarRun, WithoutADisplayTheGameSaysSoAndEndsWithOne)
{
    const std::filesystem::path runFolder = FindRunFolder();
    if (runFolder.empty())
        GTEST_SKIP() << "no built executable in the run folder";
    QVPrivateRunFolder run(runFolder);
    QVTempFolder outputFolder;
    const std::filesystem::path output = outputFolder.GetPath() / "output.txt";
    const pid_t child = StartGame(run.GetPath() / "tolvar", run.GetPath(), {}, output,
                                  {{"SDL_VIDEODRIVER", nullptr},
                                   {"DISPLAY", nullptr},
                                   {"WAYLAND_DISPLAY", nullptr},
                                   {"ALSOFT_DRIVERS", "null"}});
    ASSERT_GT(child, 0);
    const QVChildResult result = WaitForChild(child, 60, output);
    ASSERT_TRUE(result.ended) << "the game kept running without a display:\n" << run.ReadLog();
    ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status;
    EXPECT_EQ(WEXITSTATUS(result.status), 1);
    const std::string log = run.ReadLog();
    EXPECT_NE(log.find("Unable to create the game window: No display was found"), std::string::npos) << log;
    EXPECT_NE(result.output.find("No display was found"), std::string::npos) << result.output;
    // That one report and nothing after it: the start goes no further than the window.
    EXPECT_EQ(CountOf(log, "<ERROR>"), 1u) << log;
    EXPECT_EQ(CountOf(result.output, "No display was found"), 1u) << result.output;
    EXPECT_EQ(log.find("BEGIN GAME"), std::string::npos) << log;
    EXPECT_NE(log.find("END LOG"), std::string::npos);
}

namespace
{
// What a window manager's "close window" by destruction does (xdotool windowclose): another X
// client destroys the game's window. Xlib is loaded at run time; false when it or the window is
// not found.
bool DestroyWindowNamed(const std::string& inDisplay, const char* inTitle)
{
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    if (!xlib)
        return false;
    using Window = unsigned long;
    const auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
    const auto rootWindow = reinterpret_cast<Window (*)(void*)>(dlsym(xlib, "XDefaultRootWindow"));
    const auto queryTree = reinterpret_cast<int (*)(void*, Window, Window*, Window*, Window**, unsigned*)>(
        dlsym(xlib, "XQueryTree"));
    const auto fetchName = reinterpret_cast<int (*)(void*, Window, char**)>(dlsym(xlib, "XFetchName"));
    const auto freeMemory = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFree"));
    const auto destroyWindow = reinterpret_cast<int (*)(void*, Window)>(dlsym(xlib, "XDestroyWindow"));
    const auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib, "XSync"));
    const auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XCloseDisplay"));
    bool destroyed = false;
    void* display = openDisplay ? openDisplay(inDisplay.c_str()) : nullptr;
    if (display && rootWindow && queryTree && fetchName && freeMemory && destroyWindow && sync && closeDisplay)
    {
        std::vector<Window> pending{rootWindow(display)};
        while (!pending.empty() && !destroyed)
        {
            const Window window = pending.back();
            pending.pop_back();
            char* name = nullptr;
            if (fetchName(display, window, &name) && name)
            {
                const bool match = std::string(name) == inTitle;
                freeMemory(name);
                if (match)
                {
                    destroyWindow(display, window);
                    sync(display, 0);
                    destroyed = true;
                    break;
                }
            }
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (queryTree(display, window, &root, &parent, &children, &count) && children)
            {
                pending.insert(pending.end(), children, children + count);
                freeMemory(children);
            }
        }
    }
    if (display && closeDisplay)
        closeDisplay(display);
    dlclose(xlib);
    return destroyed;
}
} // namespace

// Under a real X server: the window destroyed by another program (the window manager) is a quit
// like its close button; the game shuts down in order and ends with 0, no crash, no hang.
TEST(QVTolvarRun, AWindowDestroyedByTheWindowManagerEndsTheGameCleanly)
{
    const std::filesystem::path runFolder = FindRunFolder();
    if (runFolder.empty())
        GTEST_SKIP() << "no built executable in the run folder";
    if (!QVVirtualDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    QVVirtualDisplay display;
    if (display.GetName().empty())
        GTEST_SKIP() << "Xvfb did not start";
    QVPrivateRunFolder run(runFolder);
    QVTempFolder outputFolder;
    const std::filesystem::path output = outputFolder.GetPath() / "output.txt";
    const pid_t child = StartGame(run.GetPath() / "tolvar", run.GetPath(), {}, output,
                                  {{"SDL_VIDEODRIVER", nullptr},
                                   {"WAYLAND_DISPLAY", nullptr},
                                   {"DISPLAY", display.GetName().c_str()},
                                   {"ALSOFT_DRIVERS", "null"}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForBeginGame(child, run)) << "the game did not start:\n" << run.ReadLog() << QVReadFileBytes(output);
    // A few frames drawn into the window first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!DestroyWindowNamed(display.GetName(), "Tolvar"))
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the game's window was not found on " << display.GetName();
    }
    const QVChildResult result = WaitForChild(child, 30, output);
    ASSERT_TRUE(result.ended) << "the game did not end after its window was destroyed:\n" << run.ReadLog();
    ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status << "\n" << result.output << run.ReadLog();
    EXPECT_EQ(WEXITSTATUS(result.status), 0) << result.output;
    const std::string log = run.ReadLog();
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    EXPECT_NE(log.find("GAME SHUTDOWN"), std::string::npos) << log;
    EXPECT_NE(log.find("END LOG"), std::string::npos) << log;
    EXPECT_EQ(result.output.find("terminate called"), std::string::npos) << result.output;
}
