// Frame time of the real game at 1280 x 720 on the software GPU: the start scene, then the
// default planet's surface while its terrain streams in. The game runs headless in a private copy
// of the default content (its generated sky and shader caches land there) with its own number of
// processors (a render thread of its own on this machine). Each frame is the wall time between two
// passes of the main loop (the frames run in lock-step with the render frames).
//
// Counters (milliseconds): StartMedian and StartWorst over 120 frames of the start scene once its
// sky is generated; SurfaceMedian and SurfaceWorst over the 600 frames after the viewer is put
// on the planet's surface (SurfaceP99: the time 99 of 100 of them stay within); SurfaceToStart =
// SurfaceMedian / StartMedian.

#include "common/QVBenchContent.h"
#include "common/QVBenchSmallWindow.h"
#include "common/QVBenchPassHook.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "main/QVEngineSetup.h"
#include "content/planets/QVPlanetDef.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderContext.h"
#include "runtime/script/QVScript.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kStartFrames = 120;
constexpr int kSurfaceFrames = 600;
// Passes the start may take to generate its sky before the start scene is timed.
constexpr int kSkyDeadline = 600;

double Median(std::vector<double> inTimes)
{
    if (inTimes.empty())
        return 0.0;
    std::sort(inTimes.begin(), inTimes.end());
    return inTimes[inTimes.size() / 2];
}

// The time that 99 of 100 frames stay within.
double Percentile99(std::vector<double> inTimes)
{
    if (inTimes.empty())
        return 0.0;
    std::sort(inTimes.begin(), inTimes.end());
    return inTimes[std::min(inTimes.size() - 1, inTimes.size() * 99 / 100)];
}

double Worst(const std::vector<double>& inTimes)
{
    return inTimes.empty() ? 0.0 : *std::max_element(inTimes.begin(), inTimes.end());
}

int32_t QueuedPlanetTasks()
{
    int32_t heights = 0, normals = 0, diffuse = 0;
    QVBenchGame().GetRender()->GetPlanetTaskCounts(heights, normals, diffuse);
    return heights + normals + diffuse;
}

// The default planet's definition as a still planet of its own, and the viewer on its top (+z)
// looking at the horizon, 3000 m above the radius (above the highest terrain).
bool PutViewerOnThePlanet()
{
    QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
    QVScene* scene = gameplay.GetCurrentScene();
    QVEntity* viewer = scene ? scene->GetReferenceEntity() : nullptr;
    if (!viewer || !gameplay.GetScript()->RunString(
                       "local planet = {} for k, v in pairs(TolvarPlanet) do planet[k] = v end "
                       "planet.Name = 'BenchPlanet' planet.EntityType = 'Planet' "
                       "planet.OrbitRadius = TolvarPlanet.Radius * 10 planet.OrbitTime = 0 "
                       "planet.RotationTime = 0 StartScene.SystemScene:AddEntity(planet)"))
        return false;
    for (QVEntity* entity : scene->GetPlanets())
    {
        QVPlanetEntity* planet = entity->AsPlanetEntity();
        if (planet && planet->GetPlanetDef() && planet->GetPlanetDef()->GetName() == QVEnum("BenchPlanet"))
        {
            // Into the planet, as an actor is taken in by a planet it comes near: the camera's
            // planet becomes the render side's current planet view, with its terrain textures.
            viewer->SetParent(planet);
            viewer->SetPlanetPosition(QVPreciseVector(0.0, 0.0, planet->GetPlanetDef()->GetRadius() + 3000.0));
            viewer->SetYawPitchRoll(QVVectorT<float>(0.0f, 0.0f, 0.0f));
            scene->SetPlayerControlledActor(viewer);
            return true;
        }
    }
    return false;
}

void BM_SurfaceFrameWhileTerrainStreams(benchmark::State& ioState)
{
    const std::filesystem::path folder = QVCopyBenchGameContent("/tmp/qv_planet_frame_bench_XXXXXX");
    QVStartBenchInPlay(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QVSetUpEngine();

    std::vector<double> start;
    std::vector<double> surface;
    bool placed = false;
    for (auto _ : ioState)
    {
        int skyDoneAt = 0;
        int placedAt = 0;
        Clock::time_point last = Clock::now();
        gBenchPass = 0;
        gBenchClosePass = kSkyDeadline + kStartFrames + kSurfaceFrames + 10;
        gBenchPassWork = [&](int inPass) {
            const Clock::time_point now = Clock::now();
            const double milliseconds = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            if (!skyDoneAt)
            {
                // The first frames compile and generate the sky: timing starts once they are done.
                if (inPass > 2 && QueuedPlanetTasks() == 0)
                    skyDoneAt = inPass;
                else if (inPass >= kSkyDeadline)
                    skyDoneAt = inPass;
                return;
            }
            if (inPass <= skyDoneAt + kStartFrames)
            {
                start.push_back(milliseconds);
                return;
            }
            if (!placedAt)
            {
                placed = PutViewerOnThePlanet();
                placedAt = inPass;
                return;
            }
            surface.push_back(milliseconds);
            if (inPass == placedAt + kSurfaceFrames)
                gBenchClosePass = inPass + 1;
        };
        QVBenchRunGame();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (!placed || start.empty() || surface.empty())
        ioState.SkipWithError("the game did not reach the planet's surface");
    ioState.counters["StartMedian"] = Median(start);
    ioState.counters["StartWorst"] = Worst(start);
    ioState.counters["SurfaceMedian"] = Median(surface);
    ioState.counters["SurfaceP99"] = Percentile99(surface);
    ioState.counters["SurfaceWorst"] = Worst(surface);
    ioState.counters["SurfaceToStart"] = Median(start) > 0.0 ? Median(surface) / Median(start) : 0.0;
    ioState.counters["SurfaceFrames"] = static_cast<double>(surface.size());
}
} // namespace

BENCHMARK(BM_SurfaceFrameWhileTerrainStreams)->Iterations(1)->Unit(benchmark::kMillisecond);
