// The frame a player sees on the planet's surface at 1280 x 720, pass by pass on the GPU's own
// clock. The real game starts headless in a private copy of the default content at the viewer's
// seat out in space; once the generated sky is done the player's character on the surface becomes
// the player (as the switch key does), and once the terrain around it has settled the frames are
// measured with the engine's GPU timing (the debug values on).
//
// Counters (milliseconds, medians over the measured frames unless named otherwise):
//   Frame       the wall time between two passes of the main loop; Fps = 1000 / Frame
//   GpuTotal    the GPU time of the whole frame
//   GpuSky      the skybox step (atmosphere filter, skybox faces)
//   GpuWorld    the world (terrain, models, atmosphere scatter, the star)
//   GpuFirstPerson, GpuImage (image effects and menus), GpuPresent
//   SwitchWorst the longest of the 10 frames after the switch to the surface
//   Drawn       1 when a screenshot taken during the measure shows the surface: sky above the
//               horizon and lit ground below it (the benchmark fails otherwise)

#include "common/QVBenchContent.h"
#include "common/QVBenchSmallWindow.h"
#include "common/QVBenchPassHook.h"
#include "common/QVBenchScreenshot.h"

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "main/QVEngineSetup.h"
#include "render/context/QVRenderContext.h"
#include "render/timing/QVGPUFrameTiming.h"
#include "runtime/script/QVScript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kMeasuredFrames = 150;
constexpr int kSkyDeadline = 900;
constexpr int kSettleDeadline = 1500;
constexpr int kSettledPasses = 30;
constexpr int kSwitchFrames = 10;

// GPU time sections of the render frame.
constexpr int kSectionSky = 38;
constexpr int kSectionWorld = 39;
constexpr int kSectionFirstPerson = 41;
constexpr int kSectionScreenSpace = 42;
constexpr int kSectionPresent = 46;
constexpr int kSectionTotal = QVGPUFrameTiming::QV_TIME_COUNT - 1;

double Median(std::vector<double> inTimes)
{
    if (inTimes.empty())
        return 0.0;
    std::sort(inTimes.begin(), inTimes.end());
    return inTimes[inTimes.size() / 2];
}

int32_t QueuedPlanetTasks()
{
    int32_t heights = 0, normals = 0, diffuse = 0;
    QVBenchGame().GetRender()->GetPlanetTaskCounts(heights, normals, diffuse);
    return heights + normals + diffuse;
}

bool IsSettled()
{
    QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
    return gameplay.IsGenerationComplete() && !gameplay.IsLoadingBusy() && QueuedPlanetTasks() == 0;
}

// The start at the viewer's seat, whatever the content's default start is.
void StartAtTheViewer(const std::filesystem::path& inFolder)
{
    const std::filesystem::path game = inFolder / "Scripts" / "Gameplay" / "QVGame.lua";
    std::ifstream in(game, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "StartScene.PlayerStart = \"Character\"";
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), "StartScene.PlayerStart = \"Viewer\"");
    std::ofstream(game, std::ios::binary) << text;
}

void BM_SurfaceFramePasses(benchmark::State& ioState)
{
    const std::filesystem::path folder = QVCopyBenchGameContent("/tmp/qv_surface_passes_bench_XXXXXX");
    QVStartBenchInPlay(folder);
    StartAtTheViewer(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QVSetUpEngine();

    std::vector<double> frames;
    std::vector<double> sections[QVGPUFrameTiming::QV_TIME_COUNT];
    std::vector<double> switchFrames;
    bool switched = false;
    bool settled = false;
    QVBenchScreenshot screenshot(folder);
    for (auto _ : ioState)
    {
        int skyDoneAt = 0;
        int switchedAt = 0;
        int settledSince = 0;
        int measureFrom = 0;
        Clock::time_point last = Clock::now();
        gBenchPass = 0;
        gBenchClosePass = kSkyDeadline + kSettleDeadline + kMeasuredFrames + 100;
        gBenchPassWork = [&](int inPass) {
            const Clock::time_point now = Clock::now();
            const double milliseconds = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
            if (inPass % 100 == 0 && std::getenv("QV_BENCH_PROGRESS"))
                std::fprintf(stderr, "pass %d: sky %d switch %d measure %d, %d planet tasks, %.1f ms\n", inPass,
                             skyDoneAt, switchedAt, measureFrom, QueuedPlanetTasks(), milliseconds);
            if (inPass == 1)
                gameplay.GetScript()->RunString("System.EnableDebugText(true)");
            if (!skyDoneAt)
            {
                if ((inPass > 2 && QueuedPlanetTasks() == 0) || inPass >= kSkyDeadline)
                    skyDoneAt = inPass;
                return;
            }
            if (!switchedAt)
            {
                switched = gameplay.GetScript()->RunString("StartScene:PlayCharacter(true)");
                switchedAt = inPass;
                return;
            }
            if (inPass <= switchedAt + kSwitchFrames)
            {
                switchFrames.push_back(milliseconds);
                return;
            }
            if (!measureFrom)
            {
                if (!IsSettled())
                    settledSince = 0;
                else if (!settledSince)
                    settledSince = inPass;
                if ((settledSince && inPass - settledSince >= kSettledPasses) || inPass >= switchedAt + kSettleDeadline)
                {
                    settled = settledSince != 0;
                    measureFrom = inPass + 1;
                }
                return;
            }
            frames.push_back(milliseconds);
            float times[QVGPUFrameTiming::QV_TIME_COUNT] = {};
            QVBenchGame().GetRender()->GetGPUTimes(times);
            for (int i = 0; i < QVGPUFrameTiming::QV_TIME_COUNT; ++i)
                sections[i].push_back(times[i]);
            if (inPass == measureFrom + kMeasuredFrames / 2)
                screenshot.Request();
            screenshot.Poll();
            if (inPass == measureFrom + kMeasuredFrames)
                gBenchClosePass = inPass + 1;
        };
        QVBenchRunGame();
    }
    const bool drawn = screenshot.ShowsSurface();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (!switched)
        ioState.SkipWithError("the character could not become the player");
    else if (!settled)
        ioState.SkipWithError("the terrain did not settle");
    else if (frames.empty())
        ioState.SkipWithError("the game ended before the measure");
    else if (!drawn)
    {
        // The message must outlive the call.
        static std::string message;
        message = "the surface is not drawn: " + screenshot.GetVerdict();
        ioState.SkipWithError(message.c_str());
    }
    const double frame = Median(frames);
    ioState.counters["Frame"] = frame;
    ioState.counters["Fps"] = frame > 0.0 ? 1000.0 / frame : 0.0;
    ioState.counters["GpuTotal"] = Median(sections[kSectionTotal]);
    ioState.counters["GpuSky"] = Median(sections[kSectionSky]);
    ioState.counters["GpuWorld"] = Median(sections[kSectionWorld]);
    ioState.counters["GpuFirstPerson"] = Median(sections[kSectionFirstPerson]);
    ioState.counters["GpuImage"] = Median(sections[kSectionScreenSpace]);
    ioState.counters["GpuPresent"] = Median(sections[kSectionPresent]);
    ioState.counters["SwitchWorst"] = switchFrames.empty() ? 0.0 : *std::max_element(switchFrames.begin(), switchFrames.end());
    ioState.counters["Drawn"] = drawn ? 1.0 : 0.0;
    // Every other section that took time, for the full table.
    for (int i = 0; i < kSectionTotal; ++i)
    {
        if (i == kSectionSky || i == kSectionWorld || i == kSectionFirstPerson || i == kSectionScreenSpace ||
            i == kSectionPresent)
            continue;
        const double median = Median(sections[i]);
        if (median > 0.05)
            ioState.counters["GpuSection" + std::to_string(i)] = median;
    }
}
} // namespace

BENCHMARK(BM_SurfaceFramePasses)->Iterations(1)->Unit(benchmark::kMillisecond);
