// The main-thread part of saving a game: the whole game encoded into its table on the gameplay
// thread (EncodeGame), for a scene of 5,000 entities of the start scene's kinds (a class with a
// model path and a script value of its own, spread over anchors). Goal: at most 50 ms. The
// baseline is the QVON encoding of the finished table, which the background task does; the
// counter "bytes/entity" is the size of the saved file per entity.

#include "common/QVBenchContent.h"
#include "content/manager/QVContentManager.h"
#include "content/qvon/QVONParser.h"
#include "game/QVGame.h"
#include "main/QVEngineSetup.h"
#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/services/QVGameSubsystems.h"
#include "planets/QVGenerationContext.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int kEntities = 5000;

// A gameplay context on the default scripts with the real savegames, joined to a render and a
// generation context that are never run, and a scene of kEntities entities.
class SaveBench
{
public:
    SaveBench()
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        mPath = QVMakeBenchContentFolder("/tmp/qv_save_bench_XXXXXX");
        mpSubsystems = std::make_unique<QVGameSubsystems>();
        mpGameplay = std::make_unique<QVGameplayContext>(*mpSubsystems);
        mpRender = std::make_unique<QVRenderContext>(QVRendererParts{&QVMakeBuiltInRenderPass});
        mpGeneration = std::make_unique<QVGenerationContext>();
        for (QVContext* context : {static_cast<QVContext*>(mpGameplay.get()), static_cast<QVContext*>(mpRender.get()),
                                   static_cast<QVContext*>(mpGeneration.get())})
            context->SetContexts(mpGameplay.get(), mpRender.get(), mpGeneration.get());
        QVContextBlock::GetForThread() =
            QVContextBlock{mpGameplay.get(), mpGameplay.get(), mpRender.get(), mpGeneration.get()};
        // The game's start-up set-up: the script interfaces, the object codecs.
        QVSetUpEngine();
        mpGameplay->InitScriptState();
        QVGame::InstallEntityConstructors();
        const std::string build = R"(
            BenchCrate = { FullName = 'BenchCrate', Name = 'Crate', Path = 'Crate.qvm' }
            BenchCrate.__index = BenchCrate
            function BenchCrate:New() return setmetatable({}, BenchCrate) end
            function BenchCrate:Encode(t) t:Set('Charge', self.Charge) end
            QVClasses.BenchCrate = BenchCrate
            BenchScene = { FullName = 'BenchScene' }
            function BenchScene:New() return self end
            System.AddScene(BenchScene)
            System.SetCurrentScene(BenchScene)
            for i = 1, )" + std::to_string(kEntities) + R"( do
                local crate = BenchCrate:New()
                crate.Position = QVVector((i % 71) * 900, math.floor(i / 71) * 900, i % 7)
                crate.Charge = i
                BenchScene.SystemScene:AddEntity(crate)
            end
        )";
        const std::string guarded =
            "local ok, message = pcall(function()\n" + build + "\nend)\ngBenchError = not ok and tostring(message) or nil";
        mpGameplay->GetScript()->RunString(guarded.c_str());
        const QVScriptVar error = mpGameplay->GetScript()->GetGlobal("gBenchError");
        if (error.IsString())
            std::fprintf(stderr, "The bench scene was not built: %s\n", error.AsString("").c_str());
        mpSaveLoad = static_cast<QVSaveLoad*>(&mpSubsystems->GetSaveLoad());
    }
    ~SaveBench()
    {
        mpGameplay->ReleaseScenes();
        QVContentManager::Get().Cleanup();
        mpGameplay.reset();
        mpGeneration.reset();
        mpRender.reset();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(mPath);
    }

    QVSaveLoad& GetSaveLoad() { return *mpSaveLoad; }
    int32_t GetEntityCount() const { return mpGameplay->GetEntityCount(); }

private:
    std::filesystem::path mPath;
    std::unique_ptr<QVGameSubsystems> mpSubsystems;
    std::unique_ptr<QVGameplayContext> mpGameplay;
    std::unique_ptr<QVRenderContext> mpRender;
    std::unique_ptr<QVGenerationContext> mpGeneration;
    QVSaveLoad* mpSaveLoad = nullptr;
};

SaveBench& GetBench()
{
    static SaveBench sBench;
    return sBench;
}

void BM_EncodeGameOnTheMainThread(benchmark::State& ioState)
{
    SaveBench& bench = GetBench();
    size_t bytes = 0;
    for (auto _ : ioState)
    {
        QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
        bench.GetSaveLoad().EncodeGame(*root);
        benchmark::DoNotOptimize(root.Get());
        ioState.PauseTiming();
        if (bytes == 0)
        {
            QVONParser parser;
            parser.Write(*root);
            QVArray<char> encoded;
            parser.AppendEncoding(encoded);
            bytes = static_cast<size_t>(encoded.GetCount());
        }
        root = nullptr;
        ioState.ResumeTiming();
    }
    ioState.counters["entities"] = bench.GetEntityCount();
    ioState.counters["bytes/entity"] = static_cast<double>(bytes) / static_cast<double>(kEntities);
}
BENCHMARK(BM_EncodeGameOnTheMainThread)->Unit(benchmark::kMillisecond);

// Baseline: the background task's share, the finished table written as QVON bytes.
void BM_WriteTableOnTheTaskThread(benchmark::State& ioState)
{
    SaveBench& bench = GetBench();
    QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
    bench.GetSaveLoad().EncodeGame(*root);
    for (auto _ : ioState)
    {
        QVONParser parser;
        parser.Write(*root);
        QVArray<char> encoded;
        parser.AppendEncoding(encoded);
        benchmark::DoNotOptimize(encoded.GetItems());
    }
}
BENCHMARK(BM_WriteTableOnTheTaskThread)->Unit(benchmark::kMillisecond);
} // namespace
