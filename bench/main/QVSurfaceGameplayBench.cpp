// The gameplay thread in the real game's start: the player's character standing on the planet's
// surface while the terrain around it is generated, then once the terrain has settled. The game
// runs headless with its default options (MaxFramerate 90) in a private copy of the default
// content, with a render thread of its own on this machine.
//
// Per frame the benchmark reads the gameplay context's work time (its messages and update, what
// the frame did itself), the time its thread stood blocked behind locks other threads held (the
// generation thread's among them: heightfields, pools, the player positions) and the time the
// frame waited at the hand-over for the render frame (which runs the planet texture tasks the
// generation thread asks for). The terrain is "settled" when the generation context reports its
// work complete, nothing loads and the render side has no planet task queued, for 10 frames.
//
// Counters (milliseconds per frame): Stream* while the terrain is generated, Settled* over the
// 600 frames after it settled; *Median and *P99 (the time 99 of 100 frames stay within), *Worst.
// LockWait* is the time blocked in locks, RenderWait* the hand-over wait. StreamToSettled =
// StreamWorkMedian / SettledWorkMedian.
//
// Argument 0 runs the default options; argument 1 a 320 x 180 window, where the software GPU
// keeps up with the frame limit (at 1280 x 720 it sets the pace on a machine without a GPU).
//
// Then, with the player still standing there, the processor use of each thread over 10 s, as a
// percentage of one processor: Cpu<thread> for the engine's own threads (the main thread runs
// the gameplay context), CpuEngine their sum (the target is at most 25), CpuDriver the software
// GPU's threads (llvmpipe), not counted in CpuEngine. IdleFps is the frame rate meanwhile,
// IdleRenderFps and IdleGenerationFps the frames the render and generation contexts finished a
// second (the generation context's frames while it has nothing to do).
//
// A screenshot taken halfway through the settled frames must show the surface (a lit sky over
// lit ground): a start that draws no world fails the benchmark instead of timing an empty frame.

#include "common/QVBenchContent.h"
#include "common/QVBenchPassHook.h"
#include "common/QVBenchPercentile.h"
#include "common/QVBenchScreenshot.h"
#include "common/QVBenchSmallWindow.h"
#include "common/QVThreadProcessorTimes.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "main/QVEngineSetup.h"
#include "planets/QVGenerationContext.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderContext.h"
#include "runtime/core/QVMutex.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The first passes start the game (shader compiles, the generated sky) before the frames count.
constexpr int kFirstCountedPass = 3;
constexpr int kSettledPasses = 10;
constexpr int kSettledFrames = 600;
// Passes the terrain may take to settle.
constexpr int kStreamDeadline = 6000;
constexpr double kIdleSeconds = 10.0;
// The profile section the gameplay frame is in while it waits for the render frame.
constexpr int32_t kSectionOwnerRender = 78;

double Worst(const std::vector<double>& inTimes)
{
    return inTimes.empty() ? 0.0 : *std::max_element(inTimes.begin(), inTimes.end());
}

double Sum(const std::vector<double>& inTimes)
{
    double sum = 0.0;
    for (double time : inTimes)
        sum += time;
    return sum;
}

bool IsSettled()
{
    QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
    int32_t heights = 0, normals = 0, diffuse = 0;
    QVBenchGame().GetRender()->GetPlanetTaskCounts(heights, normals, diffuse);
    return gameplay.IsGenerationComplete() && !gameplay.IsLoadingBusy() && heights + normals + diffuse == 0;
}

// The measures of one phase, a value per frame.
struct Phase
{
    std::vector<double> mWork;
    std::vector<double> mLockWait;
    std::vector<double> mRenderWait;
};

void Report(benchmark::State& ioState, const char* inPrefix, const Phase& inPhase)
{
    const std::string prefix(inPrefix);
    ioState.counters[prefix + "WorkMedian"] = QVBenchPercentile(inPhase.mWork, 50);
    ioState.counters[prefix + "WorkP99"] = QVBenchPercentile(inPhase.mWork, 99);
    ioState.counters[prefix + "WorkWorst"] = Worst(inPhase.mWork);
    ioState.counters[prefix + "LockWaitP99"] = QVBenchPercentile(inPhase.mLockWait, 99);
    ioState.counters[prefix + "LockWaitWorst"] = Worst(inPhase.mLockWait);
    ioState.counters[prefix + "LockWaitSum"] = Sum(inPhase.mLockWait);
    ioState.counters[prefix + "RenderWaitMedian"] = QVBenchPercentile(inPhase.mRenderWait, 50);
    ioState.counters[prefix + "RenderWaitP99"] = QVBenchPercentile(inPhase.mRenderWait, 99);
    ioState.counters[prefix + "Frames"] = static_cast<double>(inPhase.mWork.size());
}

// The counter name of an engine thread's processor use.
std::string ThreadCounterName(const std::string& inName, bool inMain)
{
    if (inMain)
        return "CpuMain";
    if (inName == "Render" || inName == "Generation" || inName == "KitWorker")
        return "Cpu" + inName;
    return "CpuOther";
}

void BM_SurfaceGameplayFrames(benchmark::State& ioState)
{
    const std::filesystem::path folder = QVCopyBenchGameContent("/tmp/qv_surface_gameplay_bench_XXXXXX");
    QVStartBenchInPlay(folder);
    if (ioState.range(0) == 1)
        QVUseBenchSmallWindow(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QVSetUpEngine();

    Phase stream;
    Phase settled;
    bool reachedSettled = false;
    std::map<int, QVThreadProcessorTime> idleStart;
    std::map<int, QVThreadProcessorTime> idleEnd;
    double idleSeconds = 0.0;
    int idleFrames = 0;
    uint64_t generationFrames[2] = {0, 0};
    uint64_t renderFrames[2] = {0, 0};
    QVBenchScreenshot screenshot(folder);
    for (auto _ : ioState)
    {
        int settledSince = 0;
        int settledAt = 0;
        int idleFrom = 0;
        Clock::time_point idleBegin;
        QVLockWaits lastWaits = QVMutex::GetThreadWaits();
        gBenchPass = 0;
        gBenchClosePass = kStreamDeadline + kSettledFrames + 100000;
        gBenchPassWork = [&](int inPass) {
            QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
            // The profile sections are timed only while the debug values are on.
            if (inPass == 1)
                gameplay.SetDebugInfoOn(true);
            const QVLockWaits waits = QVMutex::GetThreadWaits();
            const double lockWait = static_cast<double>(waits.mNanoseconds - lastWaits.mNanoseconds) / 1e6;
            lastWaits = waits;
            float sections[QVContext::QV_PROFILE_SECTION_COUNT] = {};
            gameplay.GetProfileTimes(sections);
            const double work = gameplay.GetFrameWorkTime() * 1000.0;
            const double renderWait = sections[kSectionOwnerRender];
            if (inPass < kFirstCountedPass)
                return;

            if (!settledAt)
            {
                stream.mWork.push_back(work);
                stream.mLockWait.push_back(lockWait);
                stream.mRenderWait.push_back(renderWait);
                if (!IsSettled())
                    settledSince = 0;
                else if (!settledSince)
                    settledSince = inPass;
                if ((settledSince && inPass - settledSince >= kSettledPasses) || inPass >= kStreamDeadline)
                {
                    settledAt = inPass;
                    reachedSettled = settledSince != 0;
                }
                return;
            }
            screenshot.Poll();
            if (inPass <= settledAt + kSettledFrames)
            {
                if (inPass == settledAt + kSettledFrames / 2)
                    screenshot.Request();
                settled.mWork.push_back(work);
                settled.mLockWait.push_back(lockWait);
                settled.mRenderWait.push_back(renderWait);
                return;
            }
            // The idle measure runs with the game's own settings: the debug values go off
            // again a frame before it starts.
            if (!idleFrom)
            {
                gameplay.SetDebugInfoOn(false);
                idleFrom = inPass + 1;
                return;
            }
            if (inPass == idleFrom)
            {
                idleBegin = Clock::now();
                idleStart = QVReadThreadProcessorTimes();
                generationFrames[0] = QVBenchGame().GetGeneration()->GetFinishedFrameCount();
                renderFrames[0] = QVBenchGame().GetRender()->GetFinishedFrameCount();
                return;
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - idleBegin).count();
            if (elapsed >= kIdleSeconds && idleEnd.empty())
            {
                idleEnd = QVReadThreadProcessorTimes();
                generationFrames[1] = QVBenchGame().GetGeneration()->GetFinishedFrameCount();
                renderFrames[1] = QVBenchGame().GetRender()->GetFinishedFrameCount();
                idleSeconds = elapsed;
                idleFrames = inPass - idleFrom;
                gBenchClosePass = inPass + 1;
            }
        };
        QVBenchRunGame();
    }
    const bool drawn = screenshot.ShowsSurface();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (stream.mWork.empty())
        ioState.SkipWithError("the game ran no frames");
    else if (!reachedSettled)
        ioState.SkipWithError("the terrain did not settle");
    else if (settled.mWork.empty() || idleEnd.empty())
        ioState.SkipWithError("the game ended before the idle measure");
    else if (!drawn)
    {
        // The message must outlive the call.
        static std::string message;
        message = "the surface is not drawn: " + screenshot.GetVerdict();
        ioState.SkipWithError(message.c_str());
    }
    Report(ioState, "Stream", stream);
    Report(ioState, "Settled", settled);
    const double settledMedian = QVBenchPercentile(settled.mWork, 50);
    ioState.counters["StreamToSettled"] = settledMedian > 0.0 ? QVBenchPercentile(stream.mWork, 50) / settledMedian : 0.0;

    // Threads that ended during the measure used what they used before it ended: they are left
    // out, as are threads that started during it and ended before its end.
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const int mainThread = static_cast<int>(getpid());
    std::map<std::string, double> percents;
    double engine = 0.0;
    double driver = 0.0;
    for (const auto& [tid, end] : idleEnd)
    {
        const auto start = idleStart.find(tid);
        const int64_t ticks = end.mTicks - (start != idleStart.end() ? start->second.mTicks : 0);
        const double percent = idleSeconds > 0.0 ? 100.0 * static_cast<double>(ticks) / ticksPerSecond / idleSeconds : 0.0;
        if (tid != mainThread && QVIsGraphicsDriverThread(end.mName))
        {
            driver += percent;
            continue;
        }
        percents[ThreadCounterName(end.mName, tid == mainThread)] += percent;
        engine += percent;
    }
    for (const char* name : {"CpuMain", "CpuRender", "CpuGeneration", "CpuKitWorker", "CpuOther"})
        ioState.counters[name] = percents[name];
    ioState.counters["CpuEngine"] = engine;
    ioState.counters["CpuDriver"] = driver;
    ioState.counters["IdleFps"] = idleSeconds > 0.0 ? idleFrames / idleSeconds : 0.0;
    ioState.counters["IdleRenderFps"] =
        idleSeconds > 0.0 ? static_cast<double>(renderFrames[1] - renderFrames[0]) / idleSeconds : 0.0;
    ioState.counters["IdleGenerationFps"] =
        idleSeconds > 0.0 ? static_cast<double>(generationFrames[1] - generationFrames[0]) / idleSeconds : 0.0;
}
} // namespace

// 0: the default options (1280 x 720); 1: a 320 x 180 window, so that the frames run at the
// frame limit even on the software GPU (the engine's threads then do the most work a second).
BENCHMARK(BM_SurfaceGameplayFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
