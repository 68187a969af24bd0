// The interior generator.
//
// BM_InteriorGenHull generates an interior of N rooms from a seed inside the default hull's
// bounds (XenoBuildingHull: a grid of 12 x 11 x 4 cells, 52 of them open), as the generation
// context does: the rule production that makes the rooms, then Init and GenerateAll. Argument:
// the number of rooms. BM_InteriorGenOpenGrid does the same on an open grid of 64 x 64 x 2 cells,
// where the rooms have room to spread. The rooms are ovals of radius 1 to 2 cells in a binary
// tree below the first, one corridor per link, the first joined to the airlock. The layouts
// carry no decorations (their generators have no decoration classes).
//
// BM_RoomDecoration decorates an interior of N rooms on the open grid again and again (the
// decoration step alone, GenerateDecorations): each room gets the default content's wall light
// as clutter, a pillar, a glyph and a guard, with the default content's decoration classes and
// entity types.

#include "content/manager/QVContentManager.h"
#include "entities/QVObjectCodec.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"
#include "interiors/generator/QVInteriorGen.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "rules/program/QVSL.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
std::string ProductionText(int32_t inRooms, bool inDecorated)
{
    std::string text = std::string("production Bench") + (inDecorated ? "Decorated" : "") + "Interior" +
                       std::to_string(inRooms) + "(interior, airlock)\n";
    if (inDecorated)
        text += "    let HasLight(interior, \"XenoGlow\")\n";
    for (int32_t i = 0; i < inRooms; ++i)
    {
        const std::string room = "R" + std::to_string(i);
        text += "    concept " + room + (i > 0 ? ", C" + std::to_string(i) : "") + "\n";
        text += "    let IsRoom(" + room + ")\n    let Shape(" + room + ", \"Oval\")\n";
        if (inDecorated)
            text += "    let HasDecoration(" + room + ", \"Pillar\")\n    let HasDecoration(" + room +
                    ", \"Glyph\")\n    let HasCharacter(" + room + ", \"XenoSentinel\")\n";
        text += "    let RadiusRange(" + room + ", BenchRoomRadius)\n";
        if (i == 0)
        {
            text += "    let IsNode(R0)\n    let IsPathConnection(R0, airlock)\n";
            continue;
        }
        const std::string parent = "R" + std::to_string((i - 1) / 2);
        const std::string corridor = "C" + std::to_string(i);
        text += "    let IsNode(" + room + ", " + parent + ")\n";
        text += "    let IsPathConnection(" + room + ", " + corridor + ")\n";
        text += "    let IsPathConnection(" + parent + ", " + corridor + ")\n";
    }
    return text + "end\n";
}

class QVBenchInteriors
{
public:
    QVBenchInteriors()
    {
        mPhysics.Init(1);
        std::filesystem::current_path(std::filesystem::path(QV_BENCH_SOURCE_DIR) / "content");
        QVObjectCodec::Install(&QVRenderObjectCodec::Get());
        mContent.SetObjectOps(&QVRenderContentOps::Get());
        mContent.SetModelOps(&QVRenderContentOps::Get());
        mContent.SetInteriorBoundsFactory(&mMaker);
        mProgram.ParseFile("Scripts\\ProductionTestCore.tsl");
        mProgram.ParseText("const BenchRoomRadius = {1.0, 2.0}\n");
        for (const int32_t rooms : {10, 20, 40, 80})
            mProgram.ParseText(ProductionText(rooms, false).c_str());
        mProgram.ParseText(ProductionText(40, true).c_str());
        // The decoration classes and the entity types they place.
        mScript.Open();
        QVRegisterCommonScriptAPI(mScript);
        mScript.RunFile("Scripts\\DataGeneration\\QVDecorationClasses.lua");
        mScript.RunFile("Scripts\\DataGameplay\\QVEntityTypes.lua");
        QVScript::CallFunction(mScript.GetGlobal("QVMakeEntityTypes"))
            .ForEachPairSorted([this](const QVScriptVar&, const QVScriptVar& inClass) {
                mContent.RegisterEntityType(inClass);
            });
    }
    ~QVBenchInteriors() { mContent.SetInteriorBoundsFactory(nullptr); }

    // One interior of inRooms rooms from inSeed; inHull: inside the hull's bounds, else on the
    // open grid.
    QVSmartReference<QVInteriorGen> Generate(int32_t inRooms, int32_t inSeed, bool inHull, bool inDecorated = false)
    {
        mProgram.ClearFacts();
        QVSmartReference<QVSLTable> values(QVSLTable::TakeFromPool());
        values->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(inSeed));
        QVSmartReference<QVSLConcept> interior(new QVSLConcept(QVEnum("Interior"), QVSLAtom(values.Get())));
        QVSmartReference<QVSLConcept> airlock(new QVSLConcept(QVEnum("AirlockPath")));
        const QVSLAtom arguments[2] = {QVSLAtom::MakeConcept(interior.Get()), QVSLAtom::MakeConcept(airlock.Get())};
        const std::string name =
            std::string("Bench") + (inDecorated ? "Decorated" : "") + "Interior" + std::to_string(inRooms);
        mProgram.CallProduction(name.c_str(), inSeed, arguments, arguments + 2);

        QVSmartReference<QVInteriorGen> generator(new QVInteriorGen(&mContent));
        if (inHull)
        {
            generator->Init(QVScriptVar(), inSeed, QVEnum("XenoBuildingHull"), QVEnum());
            generator->GetEntranceDesc().mPresent = true;
            generator->GetEntranceDesc().mSoftCoords = {QVVector(-1.0f, 1.0f, 0.0f), QVVector(0.0f, 1.0f, 0.0f)};
        }
        else
        {
            // An empty generator table: no entrance of its own, and the decoration classes of
            // the benchmark's script state when decorated.
            if (inDecorated)
                generator->Init(mScript.NewTable(), inSeed, QVEnum(), QVEnum());
            generator->SetSize(64, 64, 2);
            generator->SetOrigin(QVGridCoord3D(32, 0, 0));
            generator->RandomizeOpenCells(1.0f);
            generator->GetEntranceDesc().mPresent = true;
        }
        generator->GenerateAll(mProgram, interior.Get(), airlock.Get());
        mProgram.ClearFacts();
        return generator;
    }

private:
    QVPhysicsSystem mPhysics;
    QVContentManager mContent;
    QVInteriorBoundsMaker mMaker{mContent};
    QVSL mProgram;
    QVScript mScript;
};

QVBenchInteriors& Interiors()
{
    static QVBenchInteriors sInteriors;
    return sInteriors;
}

void Run(benchmark::State& ioState, bool inHull)
{
    const int32_t rooms = static_cast<int32_t>(ioState.range(0));
    int32_t seed = 1;
    int64_t cells = 0;
    for (auto _ : ioState)
    {
        const QVSmartReference<QVInteriorGen> generator = Interiors().Generate(rooms, seed++, inHull);
        cells = static_cast<int64_t>(generator->GetCells().size());
        benchmark::DoNotOptimize(generator->GetStage());
    }
    ioState.counters["grid cells"] = static_cast<double>(cells);
}

void BM_InteriorGenHull(benchmark::State& ioState)
{
    Run(ioState, true);
}
BENCHMARK(BM_InteriorGenHull)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_InteriorGenOpenGrid(benchmark::State& ioState)
{
    Run(ioState, false);
}
BENCHMARK(BM_InteriorGenOpenGrid)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_RoomDecoration(benchmark::State& ioState)
{
    const int32_t rooms = static_cast<int32_t>(ioState.range(0));
    const QVSmartReference<QVInteriorGen> generator = Interiors().Generate(rooms, 1, false, true);
    for (auto _ : ioState)
    {
        generator->GenerateDecorations();
        benchmark::DoNotOptimize(generator->GetCreationBuffer());
    }
    ioState.counters["rooms"] = static_cast<double>(generator->GetResults().size());
    ioState.counters["objects"] = static_cast<double>(generator->GetCreationBuffer()->mInfos.GetCount());
}
BENCHMARK(BM_RoomDecoration)->Arg(40)->Unit(benchmark::kMillisecond);
} // namespace
