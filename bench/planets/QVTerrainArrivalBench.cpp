// Terrain around a player who arrives at the default planet's surface, on the software GPU
// (llvmpipe): the generation context with its real terrain manager and planet generators, the
// render context answering the heightmap requests as in the game.
//
// BM_TerrainArrival runs the frames of both contexts on the benchmark thread, one generation
// frame then one render frame, so the terrain can be read between frames: each iteration
// places the player 100 units above a new planet's surface and measures the time until the
// generation context reports the pass that made the planet current complete (the leaves around
// the player built and the render side's planet work done); then the player walks 4000 units
// over the surface in eight steps, each waited for to completion. Counters: frames per arrival,
// the leaves shown under the planet's view, and the splits and merges of the quadtree over the
// arrival and the walk (nodes appearing and disappearing by four, counted by their face,
// depth and corner).
//
// BM_GameplayFrame runs the generation context on its own thread, as the game does, and the
// benchmark thread's "gameplay frame", every 2 ms, publishes the player's moving position under
// the lock the generation thread reads it through, then runs a render frame (the heightmap
// requests of the generation thread are served there). Argument 0: no planet
// (idle generation thread); 1: the player walks over the planet while generation runs. The
// mean and largest frame times of the two runs, and the largest time spent publishing the
// position (the only lock the frame shares with the generation thread), show whether the
// generation thread makes the gameplay frame wait; the rest of a generating frame is the
// render work the generation asked for (heightmaps on the GPU), which the game's render
// context does in its own frame.

#include "common/QVBenchContent.h"
#include "main/QVEngineSetup.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationHost.h"
#include "planets/QVGenerationMessages.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/terrain/QVTerrainManager.h"
#include "planets/terrain/QVTerrainNode.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindow.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/context/QVRenderMessages.h"
#include "render/renderer/QVRenderer.h"
#include "render/shaders/QVShaderCompiler.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <chrono>
#include <unistd.h>

namespace
{
const QVID kSceneID(9000u);
constexpr double kAltitude = 100.0;
constexpr int32_t kWalkSteps = 8;
constexpr double kWalkStep = 500.0;
constexpr int32_t kFrameLimit = 20000;

// The gameplay side as far as generation reports to it: progress and completions.
class BenchGameplay : public QVContext
{
public:
    BenchGameplay() : QVContext(QV_KIND_GAMEPLAY) { SetLimitFrameRate(false); }
    ~BenchGameplay() override { StopThread(); }
    const char* GetName() const override { return "Gameplay"; }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override
    {
        if (inMessage->GetType() == QVMSG_SET_GENERATION_COMPLETE)
            ++mCompletions;
        if (inMessage->GetType() == QVMSG_SET_GENERATION_PROGRESS)
            mLargestTotal = std::max(mLargestTotal, inMessage->GetArgument<int32_t>(0));
        return true;
    }

    int32_t mCompletions = 0;
    int32_t mLargestTotal = 0;
};

// The player's positions, published by the benchmark thread under a lock as the gameplay
// context does; the render side's planet work counts.
class BenchHost : public QVGenerationHost
{
public:
    explicit BenchHost(QVRenderContext& ioRender) : mrRender(ioRender) {}
    void CopyPlayerPlanetPositions(std::map<QVID, QVPlayerPlanetPosition>& outPositions) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        outPositions = mPositions;
    }
    void GetPlanetWorkCounts(int32_t& outFirst, int32_t& outSecond, int32_t& outThird) override
    {
        mrRender.GetPlanetTaskCounts(outFirst, outSecond, outThird);
    }
    bool IsShuttingDown() override { return false; }

    void SetPlayer(QVID inPlanetID, const QVPreciseVector& inPosition)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mPositions.clear();
        mPositions[inPlanetID] = QVPlayerPlanetPosition{inPosition, inPosition};
    }

private:
    QVRenderContext& mrRender;
    std::mutex mLock;
    std::map<QVID, QVPlayerPlanetPosition> mPositions;
};

// The window, the initialised render context with a scene, and the default planet's definition.
class TerrainBench
{
public:
    TerrainBench()
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The game's start-up set-up: terrain geometries come from the content manager through
        // the render side's operations.
        QVSetUpEngine();
        mPath = QVMakeBenchContentFolder("/tmp/qv_terrain_bench_XXXXXX");
        if (!QVOSWindow::Create("Terrain bench", false, false, 0, 0, 64, 64))
            return;
        mpCompiler = std::make_unique<QVShaderCompiler>();
        QVShaderCompiler::SetInstance(mpCompiler.get());
        mRender = std::make_unique<QVRenderContext>(QVRendererParts{&QVMakeBuiltInRenderPass});
        QVContextBlock::GetForThread() = QVContextBlock{mRender.get(), &mGameplay, mRender.get(), nullptr};
        mRender->InitScriptState();
        mRender->Init();
        mRender->BeginFrame();

        std::ifstream file(mPath / "Scripts" / "DataGameplay" / "QVPlanets.lua");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        mRender->GetScript()->RunString(text.c_str());
        mDef = new QVPlanetDef();
        mDef->Decode(mRender->GetScript()->GetGlobal("TolvarPlanet"));
        QVMessage* scene = QVMessage::Acquire(QV_MSG_ADD_SCENE);
        scene->AddArgument(kSceneID);
        scene->AddArgument(false);
        mRender->PostMessage(scene);
        mRender->ProcessMessages();
    }

    ~TerrainBench()
    {
        mRender.reset();
        QVShaderCompiler::SetInstance(nullptr);
        mpCompiler.reset();
        QVOSWindow::Destroy();
        std::filesystem::remove_all(mPath);
    }

    bool IsReady() const { return mRender && mRender->GetRenderer()->HasDevice(); }
    QVRenderContext& GetRender() { return *mRender; }
    BenchGameplay& GetGameplay() { return mGameplay; }
    QVPlanetDef& GetDef() { return *mDef; }

    // A generation context joined to the render context and the gameplay stand-in.
    std::unique_ptr<QVGenerationContext> MakeGeneration(BenchHost*& outHost)
    {
        auto generation = std::make_unique<QVGenerationContext>();
        for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(mRender.get()),
                                   static_cast<QVContext*>(generation.get())})
            context->SetContexts(&mGameplay, mRender.get(), generation.get());
        auto host = std::make_unique<BenchHost>(*mRender);
        outHost = host.get();
        generation->SetHost(std::move(host));
        generation->InitScriptState();
        return generation;
    }

    // The planet added to both sides, as its planet entity does.
    void AddPlanet(QVContext& ioGeneration, QVID inPlanetID)
    {
        for (QVContext* context : {static_cast<QVContext*>(mRender.get()), &ioGeneration})
        {
            QVMessage* add = QVMessage::Acquire(QV_MSG_ADD_PLANET);
            add->AddArgument(kSceneID);
            add->AddArgument(inPlanetID);
            add->AddArgument(static_cast<QVRefObject*>(mDef->Clone()));
            context->PostMessage(add);
        }
    }

    void RemovePlanet(QVContext& ioGeneration, QVID inPlanetID)
    {
        for (QVContext* context : {static_cast<QVContext*>(mRender.get()), &ioGeneration})
        {
            QVMessage* remove = QVMessage::Acquire(QV_MSG_REMOVE_PLANET);
            remove->AddArgument(kSceneID);
            remove->AddArgument(inPlanetID);
            context->PostMessage(remove);
        }
    }

    // One render frame on this thread; then the gameplay stand-in's messages.
    void RenderFrame()
    {
        mRender->ProcessMessages();
        mRender->Update();
        mGameplay.ProcessMessages();
    }

    // The geometries shown under the planet's view, the atmosphere's root not counted.
    int32_t CountLeaves(QVID inPlanetID)
    {
        QVSceneView* scene = mRender->FindSceneView(kSceneID);
        QVPlanetView* planet = scene ? scene->FindPlanetView(inPlanetID) : nullptr;
        if (!planet)
            return 0;
        int32_t leaves = 0;
        QVObject* features = planet->GetFeaturesNode();
        for (int32_t i = 0; i < features->GetChildCount(); ++i)
        {
            if (features->GetChild(i)->GetNameEnum() != QVEnum(mDef->GetName().GetString() + "Atmosphere"))
                ++leaves;
        }
        return leaves;
    }

private:
    std::filesystem::path mPath;
    std::unique_ptr<QVShaderCompiler> mpCompiler;
    BenchGameplay mGameplay;
    std::unique_ptr<QVRenderContext> mRender;
    QVSmartReference<QVPlanetDef> mDef;
};

TerrainBench& GetBench()
{
    static TerrainBench bench;
    return bench;
}

// A point of the planet's +z face at the altitude, inDistance along the surface from the pole.
QVPreciseVector SurfacePoint(double inRadius, double inDistance)
{
    const double angle = inDistance / inRadius;
    const double r = inRadius + kAltitude;
    return QVPreciseVector(r * std::sin(angle), 0.0, r * std::cos(angle));
}

// Every node of the manager's depth lists by face, depth and corner.
using NodeKey = std::tuple<int32_t, int32_t, double, double>;
std::set<NodeKey> CollectNodes(const QVTerrainManager& inManager)
{
    std::set<NodeKey> nodes;
    for (int32_t depth = 0; depth < QVTerrainManager::QV_DEPTH_COUNT; ++depth)
    {
        for (const QVTerrainNode* node : inManager.GetNodesAtDepth(depth))
            nodes.emplace(node->GetFace(), node->GetDepth(), node->GetU0(), node->GetV0());
    }
    return nodes;
}

// Frames of both contexts on this thread until the current planet's pass completes; the quadtree's
// splits and merges are added up on the way. The frames it took, or -1 at the limit.
int32_t RunUntilComplete(TerrainBench& ioBench, QVGenerationContext& ioGeneration, QVID inPlanetID,
                         std::set<NodeKey>& ioNodes, int64_t& ioSplits, int64_t& ioMerges)
{
    BenchGameplay& gameplay = ioBench.GetGameplay();
    int32_t completionsWhenCurrent = -1;
    for (int32_t frame = 1; frame <= kFrameLimit; ++frame)
    {
        ioGeneration.ProcessMessages();
        ioGeneration.Update();
        ioGeneration.FlushOutgoingMessages();
        const std::set<NodeKey> nodes = CollectNodes(ioGeneration.GetTerrainManager());
        int64_t appeared = 0;
        int64_t gone = 0;
        for (const NodeKey& key : nodes)
            appeared += ioNodes.count(key) == 0 && std::get<1>(key) > 0;
        for (const NodeKey& key : ioNodes)
            gone += nodes.count(key) == 0 && std::get<1>(key) > 0;
        ioSplits += appeared / 4;
        ioMerges += gone / 4;
        ioNodes = nodes;
        ioBench.RenderFrame();
        const QVPlanetGen* current = ioGeneration.GetCurrentPlanet();
        if (completionsWhenCurrent < 0 && current && current->GetID() == inPlanetID)
            completionsWhenCurrent = gameplay.mCompletions;
        if (completionsWhenCurrent >= 0 && gameplay.mCompletions > completionsWhenCurrent)
            return frame;
    }
    return -1;
}

void BM_TerrainArrival(benchmark::State& ioState)
{
    TerrainBench& bench = GetBench();
    if (!bench.IsReady())
    {
        ioState.SkipWithError("no OpenGL 4.5 device");
        return;
    }
    BenchHost* host = nullptr;
    std::unique_ptr<QVGenerationContext> generation = bench.MakeGeneration(host);
    QVContextBlock::GetForThread() =
        QVContextBlock{generation.get(), &bench.GetGameplay(), &bench.GetRender(), generation.get()};
    generation->PostMessage(QVMessage::Acquire(QV_MSG_START_GENERATION));
    const double radius = bench.GetDef().GetRadius();
    std::set<NodeKey> nodes;
    int64_t arrivalSplits = 0, arrivalMerges = 0, walkSplits = 0, walkMerges = 0;
    int64_t arrivalFrames = 0, walkFrames = 0, arrivals = 0, leaves = 0;
    double walkSeconds = 0.0;
    bool unfinished = false;
    uint32_t nextPlanet = 9100;
    for (auto _ : ioState)
    {
        const QVID planetID(nextPlanet++);
        bench.AddPlanet(*generation, planetID);
        host->SetPlayer(planetID, SurfacePoint(radius, 0.0));
        const int32_t frames = RunUntilComplete(bench, *generation, planetID, nodes, arrivalSplits, arrivalMerges);
        unfinished |= frames < 0;
        arrivalFrames += frames;
        ++arrivals;

        ioState.PauseTiming();
        leaves += bench.CountLeaves(planetID);
        const int64_t walkStart = QVOSGetPerformanceCounter();
        for (int32_t step = 1; step <= kWalkSteps; ++step)
        {
            host->SetPlayer(planetID, SurfacePoint(radius, step * kWalkStep));
            const int32_t taken = RunUntilComplete(bench, *generation, planetID, nodes, walkSplits, walkMerges);
            unfinished |= taken < 0;
            walkFrames += taken;
        }
        walkSeconds += static_cast<double>(QVOSGetPerformanceCounter() - walkStart) /
                       static_cast<double>(QVOSGetPerformanceFrequency());
        bench.RemovePlanet(*generation, planetID);
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            generation->ProcessMessages();
            generation->Update();
            bench.RenderFrame();
        }
        nodes = CollectNodes(generation->GetTerrainManager());
        ioState.ResumeTiming();
    }
    if (unfinished)
        ioState.SkipWithError("a pass did not complete within the frame limit");
    const double count = static_cast<double>(std::max<int64_t>(arrivals, 1));
    ioState.counters["frames/arrival"] = static_cast<double>(arrivalFrames) / count;
    ioState.counters["leaves"] = static_cast<double>(leaves) / count;
    ioState.counters["splits"] = static_cast<double>(arrivalSplits) / count;
    ioState.counters["merges"] = static_cast<double>(arrivalMerges) / count;
    ioState.counters["walk splits"] = static_cast<double>(walkSplits) / count;
    ioState.counters["walk merges"] = static_cast<double>(walkMerges) / count;
    ioState.counters["walk ms/step"] = walkSeconds * 1000.0 / (count * kWalkSteps);
    ioState.counters["walk frames/step"] = static_cast<double>(walkFrames) / (count * kWalkSteps);
    ioState.counters["pending total"] = bench.GetGameplay().mLargestTotal;
    generation.reset();
    QVContextBlock::GetForThread() = QVContextBlock{&bench.GetRender(), &bench.GetGameplay(), &bench.GetRender(), nullptr};
}
BENCHMARK(BM_TerrainArrival)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GameplayFrame(benchmark::State& ioState)
{
    TerrainBench& bench = GetBench();
    if (!bench.IsReady())
    {
        ioState.SkipWithError("no OpenGL 4.5 device");
        return;
    }
    const bool generating = ioState.range(0) != 0;
    BenchHost* host = nullptr;
    std::unique_ptr<QVGenerationContext> generation = bench.MakeGeneration(host);
    const double radius = bench.GetDef().GetRadius();
    const QVID planetID(9500u + static_cast<uint32_t>(ioState.range(0)));
    if (generating)
    {
        bench.AddPlanet(*generation, planetID);
        host->SetPlayer(planetID, SurfacePoint(radius, 0.0));
        generation->PostMessage(QVMessage::Acquire(QV_MSG_START_GENERATION));
    }
    generation->StartThread();
    const int32_t completionsBefore = bench.GetGameplay().mCompletions;
    double largest = 0.0;
    // The only place where the frame meets the generation thread: the positions' lock.
    double largestPublish = 0.0;
    double distance = 0.0;
    for (auto _ : ioState)
    {
        const int64_t start = QVOSGetPerformanceCounter();
        if (generating)
        {
            // Walking at 20 units a frame keeps the quadtree splitting and merging.
            distance += 20.0;
            host->SetPlayer(planetID, SurfacePoint(radius, distance));
        }
        const int64_t published = QVOSGetPerformanceCounter();
        largestPublish = std::max(largestPublish, static_cast<double>(published - start) /
                                                      static_cast<double>(QVOSGetPerformanceFrequency()));
        bench.RenderFrame();
        const double seconds = static_cast<double>(QVOSGetPerformanceCounter() - start) /
                               static_cast<double>(QVOSGetPerformanceFrequency());
        largest = std::max(largest, seconds);
        ioState.SetIterationTime(seconds);
        // Frames are paced (2 ms apart) as a game's are, so the generation thread works between
        // them; the pause is not part of the frame's time.
        std::this_thread::sleep_for(std::chrono::microseconds(2000) - std::chrono::duration<double>(seconds));
    }
    QVContext::StopContexts({generation.get()});
    if (generating)
    {
        bench.RemovePlanet(*generation, planetID);
        bench.RenderFrame();
    }
    ioState.counters["largest frame ms"] = largest * 1000.0;
    ioState.counters["largest publish us"] = largestPublish * 1000000.0;
    ioState.counters["generation passes"] = bench.GetGameplay().mCompletions - completionsBefore;
    generation.reset();
    QVContextBlock::GetForThread() = QVContextBlock{&bench.GetRender(), &bench.GetGameplay(), &bench.GetRender(), nullptr};
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1500);
} // namespace
