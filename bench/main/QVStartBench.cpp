// Start-up time of the game: from starting the executable to the "BEGIN GAME" line of its log,
// headless, warm as a player's second start is: an untimed start first fills the shader caches
// and runs until the generated sky's six faces are written into the texture folder, so every
// timed start scans and loads the saved sky. The baseline is the same executable asked for
// "--help", which ends before the game starts: the cost of starting the process itself.
//
// The game runs in a private copy of the build's run folder, so the build's own caches stay as
// they are. Build the run folder first (the "tolvar" target).

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// A copy of the run folder (executable and content) in a temporary folder, for the life of the
// process.
class BenchRunFolder
{
public:
    BenchRunFolder()
    {
        char pattern[] = "/tmp/qv_start_bench_XXXXXX";
        mPath = mkdtemp(pattern);
        const std::filesystem::path run(QV_BENCH_RUN_DIR);
        mReady = std::filesystem::exists(run / "tolvar");
        if (!mReady)
            return;
        std::filesystem::copy_file(run / "tolvar", mPath / "tolvar");
        for (const char* content : {"Data", "Scripts", "Shaders", "Mods"})
        {
            if (std::filesystem::exists(run / content))
                std::filesystem::copy(run / content, mPath / content, std::filesystem::copy_options::recursive);
        }
    }
    ~BenchRunFolder() { std::filesystem::remove_all(mPath); }

    bool IsReady() const { return mReady; }
    const std::filesystem::path& GetPath() const { return mPath; }

private:
    std::filesystem::path mPath;
    bool mReady = false;
};

BenchRunFolder& GetRunFolder()
{
    static BenchRunFolder folder;
    return folder;
}

bool LogHas(const std::filesystem::path& inLog, const char* inLine)
{
    std::ifstream file(inLog, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.find(inLine) != std::string::npos;
}

pid_t Start(const std::filesystem::path& inFolder, const char* inArgument)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(inFolder.c_str()) != 0)
            _exit(101);
        const int output = open("/dev/null", O_WRONLY);
        dup2(output, 1);
        dup2(output, 2);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        const std::string executable = (inFolder / "tolvar").string();
        char* argv[] = {const_cast<char*>("tolvar"), const_cast<char*>(inArgument), nullptr};
        execv(executable.c_str(), argv);
        _exit(102);
    }
    return child;
}

// The six faces of the generated sky, as the game writes them into its texture folder.
bool HasSavedSky(const std::filesystem::path& inFolder)
{
    for (const char* face : {"Top", "Left", "Front", "Right", "Back", "Bottom"})
    {
        const std::filesystem::path file =
            inFolder / "Data" / "Textures" / (std::string("Tolvar_Skybox_") + face + ".png");
        std::error_code error;
        if (std::filesystem::file_size(file, error) == 0 || error)
            return false;
    }
    return true;
}

// Starts the game and answers the seconds until its log shows "BEGIN GAME" (negative when it
// does not within a minute); the game is then asked to end and waited for. With inUntilSkySaved
// it runs on until the sky's faces are saved (a minute at most) before it is asked to end.
double StartToBeginGame(const std::filesystem::path& inFolder, bool inUntilSkySaved = false)
{
    const std::filesystem::path log = inFolder / "TolvarLog.txt";
    std::filesystem::remove(log);
    const Clock::time_point begin = Clock::now();
    const pid_t child = Start(inFolder, "--default_video_adapter");
    double seconds = -1.0;
    while (Clock::now() - begin < std::chrono::seconds(60))
    {
        if (LogHas(log, "BEGIN GAME"))
        {
            seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The faces are written once the generation has finished; a written file is complete when
    // the next frame begins, so a moment more is given after all six are there.
    const Clock::time_point ready = Clock::now();
    while (inUntilSkySaved && seconds >= 0.0 && Clock::now() - ready < std::chrono::seconds(60) && !HasSavedSky(inFolder))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (inUntilSkySaved)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(child, SIGTERM);
    int status = 0;
    const Clock::time_point stop = Clock::now();
    while (waitpid(child, &status, WNOHANG) != child)
    {
        if (Clock::now() - stop > std::chrono::seconds(30))
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seconds;
}

void BM_StartToBeginGameWarmCaches(benchmark::State& ioState)
{
    BenchRunFolder& folder = GetRunFolder();
    if (!folder.IsReady())
    {
        ioState.SkipWithError("no built executable in the run folder");
        return;
    }
    // Fills the caches of the private folder and saves the generated sky there.
    if (StartToBeginGame(folder.GetPath(), true) < 0.0)
    {
        ioState.SkipWithError("the game did not start");
        return;
    }
    if (!HasSavedSky(folder.GetPath()))
    {
        ioState.SkipWithError("the first start did not save the generated sky");
        return;
    }
    for (auto _ : ioState)
    {
        const double seconds = StartToBeginGame(folder.GetPath());
        if (seconds < 0.0)
        {
            ioState.SkipWithError("the game did not start");
            return;
        }
        ioState.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToBeginGameWarmCaches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Baseline: starting the executable and ending it at once ("--help").
void BM_ProcessStartBaseline(benchmark::State& ioState)
{
    BenchRunFolder& folder = GetRunFolder();
    if (!folder.IsReady())
    {
        ioState.SkipWithError("no built executable in the run folder");
        return;
    }
    for (auto _ : ioState)
    {
        const Clock::time_point begin = Clock::now();
        const pid_t child = Start(folder.GetPath(), "--help");
        int status = 0;
        waitpid(child, &status, 0);
        ioState.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}
BENCHMARK(BM_ProcessStartBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
