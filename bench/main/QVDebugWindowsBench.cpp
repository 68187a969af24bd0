// The debug windows' cost in the real game: the player standing on the planet's surface at the
// default 1280 x 720, on the software GPU, with the profiler and "Debug Info" shown (the contexts'
// debug information on, as the F3 key switches it).
//
// After the terrain has settled (or 3000 passes), 300 frames are measured with the windows and
// their profile sections read per frame (milliseconds, median and 99th percentile):
// MainWindows* is the gameplay frame's section that draws the windows ("IMGUI", 17) and
// RenderInterface* the render frame's section that ends with the interface's pass ("DRAW TEXT",
// 27: the console's lines, closed here, and the debug interface), GpuInterface* the GPU time of
// the pass (mark 45, "DRAW IMGUI"). The targets: at most 1.5 ms of main-thread and 2 ms of
// render-thread time a frame.

#include "common/QVBenchContent.h"
#include "common/QVBenchGame.h"
#include "common/QVBenchPassHook.h"
#include "common/QVBenchPercentile.h"
#include "common/QVBenchSmallWindow.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "main/QVEngineSetup.h"
#include "render/context/QVRenderContext.h"
#include "runtime/script/QVScript.h"
#include "shell/QVMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr int kSettleDeadline = 3000;
constexpr int kSettledPasses = 10;
constexpr int kMeasuredFrames = 300;
constexpr int32_t kSectionWindows = 17;
constexpr int32_t kSectionDrawText = 27;
constexpr int32_t kMarkInterface = 45;

bool IsSettled()
{
    QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
    int32_t heights = 0, normals = 0, diffuse = 0;
    QVBenchGame().GetRender()->GetPlanetTaskCounts(heights, normals, diffuse);
    return gameplay.IsGenerationComplete() && !gameplay.IsLoadingBusy() && heights + normals + diffuse == 0;
}

void BM_DebugWindowsOverTheSurface(benchmark::State& ioState)
{
    const std::filesystem::path folder = QVCopyBenchGameContent("/tmp/qv_debug_windows_bench_XXXXXX");
    QVStartBenchInPlay(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QVSetUpEngine();

    std::vector<double> mainWindows;
    std::vector<double> renderInterface;
    std::vector<double> gpuInterface;
    bool settled = false;
    for (auto _ : ioState)
    {
        int settledSince = 0;
        int measureFrom = 0;
        gBenchPass = 0;
        gBenchClosePass = kSettleDeadline + kMeasuredFrames + 100;
        gBenchPassWork = [&](int inPass) {
            QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
            if (inPass == 1)
                gameplay.GetScript()->RunString("System.EnableDebugText(true)");
            if (!measureFrom)
            {
                settledSince = IsSettled() ? (settledSince ? settledSince : inPass) : 0;
                if ((settledSince && inPass - settledSince >= kSettledPasses) || inPass >= kSettleDeadline)
                {
                    settled = settledSince != 0;
                    measureFrom = inPass + 1;
                }
                return;
            }
            float gameplayTimes[80] = {};
            float renderTimes[80] = {};
            float gpuTimes[80] = {};
            gameplay.GetProfileTimes(gameplayTimes);
            QVBenchGame().GetRender()->GetProfileTimes(renderTimes);
            QVBenchGame().GetRender()->GetGPUTimes(gpuTimes);
            mainWindows.push_back(gameplayTimes[kSectionWindows]);
            renderInterface.push_back(renderTimes[kSectionDrawText]);
            gpuInterface.push_back(gpuTimes[kMarkInterface]);
            if (inPass >= measureFrom + kMeasuredFrames)
                gBenchClosePass = inPass + 1;
        };
        QVBenchRunGame();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    if (mainWindows.empty())
        ioState.SkipWithError("the game ended before the measure");
    else if (!settled)
        ioState.SkipWithError("the terrain did not settle");
    ioState.counters["MainWindowsMedian"] = QVBenchPercentile(mainWindows, 50);
    ioState.counters["MainWindowsP99"] = QVBenchPercentile(mainWindows, 99);
    ioState.counters["RenderInterfaceMedian"] = QVBenchPercentile(renderInterface, 50);
    ioState.counters["RenderInterfaceP99"] = QVBenchPercentile(renderInterface, 99);
    ioState.counters["GpuInterfaceMedian"] = QVBenchPercentile(gpuInterface, 50);
    ioState.counters["Frames"] = static_cast<double>(mainWindows.size());
}
} // namespace

BENCHMARK(BM_DebugWindowsOverTheSurface)->Iterations(1)->Unit(benchmark::kMillisecond);
