// The main menu over the space scene, as the game starts for a player: the real game, headless,
// in a private copy of the default content with its default options (1280 x 720, the main menu
// at the start, the frame limit of 90), measured once the generated sky is done and the menu
// has been open for a while. Goal: at least 60 frames per second.
//
// Counters (milliseconds, medians over the measured frames unless named otherwise):
//   Frame       the wall time between two passes of the main loop; Fps = 1000 / Frame
//   FrameP99    the 99th percentile of Frame
//   GpuTotal    the GPU time of the whole frame; GpuSky, GpuWorld, GpuImage (image effects and
//               menus) its main sections on the engine's GPU timing
//   CpuMain     processor time of the main (gameplay) thread per frame
//   CpuRender   processor time of the render thread per frame (the menu pass, the draws' vertex
//               work and binning of the software GPU run on it)
//   CpuGpuThreads processor time of the software GPU's rasterizer threads per frame

#include "common/QVBenchContent.h"
#include "common/QVBenchPassHook.h"
#include "common/QVThreadProcessorTimes.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "main/QVEngineSetup.h"
#include "render/context/QVRenderContext.h"
#include "render/timing/QVGPUFrameTiming.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kMeasuredFrames = 300;
constexpr int kReadyDeadline = 900;
constexpr int kSettledPasses = 30;

constexpr int kSectionSky = 38;
constexpr int kSectionWorld = 39;
constexpr int kSectionScreenSpace = 42;
constexpr int kSectionTotal = QVGPUFrameTiming::QV_TIME_COUNT - 1;

double Percentile(std::vector<double> inTimes, double inFraction)
{
    if (inTimes.empty())
        return 0.0;
    std::sort(inTimes.begin(), inTimes.end());
    const size_t at = std::min(inTimes.size() - 1, static_cast<size_t>(inFraction * static_cast<double>(inTimes.size())));
    return inTimes[at];
}

bool IsMainMenuReady()
{
    QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
    int32_t heights = 0, normals = 0, diffuse = 0;
    QVBenchGame().GetRender()->GetPlanetTaskCounts(heights, normals, diffuse);
    if (heights + normals + diffuse != 0 || !gameplay.IsGenerationComplete() || gameplay.IsLoadingBusy())
        return false;
    gameplay.GetScript()->RunString("QVBenchMainMenuOpen = QVMenus:IsOpen(QVMainMenu) == true");
    return gameplay.GetScript()->GetGlobal("QVBenchMainMenuOpen").AsBool(false);
}

// Processor ticks of the main thread, the render thread and the software GPU's threads.
void ReadTicks(int64_t& outMain, int64_t& outRender, int64_t& outGpu)
{
    outMain = 0;
    outRender = 0;
    outGpu = 0;
    for (const auto& [tid, time] : QVReadThreadProcessorTimes())
    {
        if (tid == getpid())
            outMain += time.mTicks;
        else if (time.mName == "Render")
            outRender += time.mTicks;
        else if (QVIsGraphicsDriverThread(time.mName))
            outGpu += time.mTicks;
    }
}

void BM_MainMenuOverSpace(benchmark::State& ioState)
{
    const std::filesystem::path folder = QVCopyBenchGameContent("/tmp/qv_main_menu_bench_XXXXXX");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QVSetUpEngine();

    std::vector<double> frames;
    std::vector<double> sections[QVGPUFrameTiming::QV_TIME_COUNT];
    bool ready = false;
    int64_t mainTicks = 0, renderTicks = 0, gpuTicks = 0;
    for (auto _ : ioState)
    {
        int readySince = 0;
        int measureFrom = 0;
        Clock::time_point last = Clock::now();
        gBenchPass = 0;
        gBenchClosePass = kReadyDeadline + kMeasuredFrames + 100;
        gBenchPassWork = [&](int inPass) {
            const Clock::time_point now = Clock::now();
            const double milliseconds = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            if (inPass == 1)
                QVBenchGame().GetGameplay()->GetScript()->RunString("System.EnableDebugText(true)");
            if (!measureFrom)
            {
                if (!IsMainMenuReady())
                    readySince = 0;
                else if (!readySince)
                    readySince = inPass;
                if ((readySince && inPass - readySince >= kSettledPasses) || inPass >= kReadyDeadline)
                {
                    ready = readySince != 0;
                    measureFrom = inPass + 1;
                    ReadTicks(mainTicks, renderTicks, gpuTicks);
                }
                return;
            }
            frames.push_back(milliseconds);
            float times[QVGPUFrameTiming::QV_TIME_COUNT] = {};
            QVBenchGame().GetRender()->GetGPUTimes(times);
            for (int i = 0; i < QVGPUFrameTiming::QV_TIME_COUNT; ++i)
                sections[i].push_back(times[i]);
            if (inPass == measureFrom + kMeasuredFrames)
            {
                int64_t gameplay = 0, render = 0, gpu = 0;
                ReadTicks(gameplay, render, gpu);
                mainTicks = gameplay - mainTicks;
                renderTicks = render - renderTicks;
                gpuTicks = gpu - gpuTicks;
                gBenchClosePass = inPass + 1;
            }
        };
        QVBenchRunGame();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (!ready)
        ioState.SkipWithError("the main menu did not open over a finished sky");
    else if (static_cast<int>(frames.size()) < kMeasuredFrames)
        ioState.SkipWithError("the game ended before the measure");
    const double frame = Percentile(frames, 0.5);
    const double tickMs = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double measured = static_cast<double>(std::max<size_t>(1, frames.size()));
    ioState.counters["Frame"] = frame;
    ioState.counters["Fps"] = frame > 0.0 ? 1000.0 / frame : 0.0;
    ioState.counters["FrameP99"] = Percentile(frames, 0.99);
    ioState.counters["GpuTotal"] = Percentile(sections[kSectionTotal], 0.5);
    ioState.counters["GpuSky"] = Percentile(sections[kSectionSky], 0.5);
    ioState.counters["GpuWorld"] = Percentile(sections[kSectionWorld], 0.5);
    ioState.counters["GpuImage"] = Percentile(sections[kSectionScreenSpace], 0.5);
    for (int i = 0; i < kSectionTotal; ++i)
    {
        if (i == kSectionSky || i == kSectionWorld || i == kSectionScreenSpace)
            continue;
        const double median = Percentile(sections[i], 0.5);
        if (median > 0.05)
            ioState.counters["GpuSection" + std::to_string(i)] = median;
    }
    ioState.counters["CpuMain"] = static_cast<double>(mainTicks) * tickMs / measured;
    ioState.counters["CpuRender"] = static_cast<double>(renderTicks) * tickMs / measured;
    ioState.counters["CpuGpuThreads"] = static_cast<double>(gpuTicks) * tickMs / measured;
}
} // namespace

BENCHMARK(BM_MainMenuOverSpace)->Iterations(1)->Unit(benchmark::kMillisecond);
