/*
 * Builds a fresh content environment for each test and runs interior generations in it on request.
 * SetUp links a content manager, a bounds maker, one parsed rule program and a script state;
 * Generate reads a generator table from the script state, calls the production that table names on
 * the rule program, and passes the program with two concepts to a new generator. Generations of
 * one test share the program, the content manager and the process's id counter, so Generate resets
 * the facts and the counter itself. GridBytes flattens a grid so that two runs can be compared
 * byte for byte.
 */
#include "interiors/generator/QVDefaultInteriorFixture.h"

#include "entities/QVObjectCodec.h"
#include "planets/QVGenerationContext.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

void QVDefaultInteriorFixture::SetUp()
{
    mPhysics.Init(1);
    // Comes before the scripts are opened, because they are named by paths relative to the content
    // folder. QV_SOURCE_DIR must be set: a path cannot be built from the null that getenv returns
    // otherwise.
    mpWorking = std::make_unique<QVScopedCurrentPath>(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content");
    mpContent = std::make_unique<QVContentManager>();
    mpMaker = std::make_unique<QVInteriorBoundsMaker>(*mpContent);
    QVObjectCodec::Install(&QVRenderObjectCodec::Get());
    mpContent->SetObjectOps(&QVRenderContentOps::Get());
    mpContent->SetModelOps(&QVRenderContentOps::Get());
    mpContent->SetInteriorBoundsFactory(mpMaker.get());

    mpProgram = std::make_unique<QVSL>();
    // A failed assertion leaves SetUp and skips the test body, but TearDown still runs; mpContent
    // exists by then, so TearDown can use it.
    for (const char* path : QVGenerationContext::QV_PRODUCTION_FILES)
        ASSERT_TRUE(mpProgram->ParseFile(QVString(path))) << path;
    ASSERT_TRUE(OpenGenerationScript(mScript));
    // The entity types the gameplay state registers: the decorations' bounds and classes.
    const QVScriptVar types = QVScript::CallFunction(mScript.GetGlobal("QVMakeEntityTypes"));
    ASSERT_TRUE(types.IsTable());
    types.ForEachPairSorted(
        [this](const QVScriptVar&, const QVScriptVar& inClass) { mpContent->RegisterEntityType(inClass); });
}

bool QVDefaultInteriorFixture::OpenGenerationScript(QVScript& ioScript)
{
    if (!ioScript.Open())
        return false;
    QVRegisterCommonScriptAPI(ioScript);
    // The chain stops at the first script that fails, and the caller gets false.
    return ioScript.RunFile("Scripts\\DataGeneration\\QVInteriorGenerators.lua") &&
           ioScript.RunFile("Scripts\\DataGeneration\\QVDecorationClasses.lua") &&
           ioScript.RunFile("Scripts\\DataGameplay\\QVEntityTypes.lua");
}

void QVDefaultInteriorFixture::TearDown()
{
    mpProgram.reset();
    // The manager was given a plain pointer to the maker, so it is detached before either object
    // is destroyed.
    mpContent->SetInteriorBoundsFactory(nullptr);
    mpContent.reset();
    mpMaker.reset();
    QVObjectCodec::Install(nullptr);
    mpWorking.reset();
}

QVSmartReference<QVInteriorGen> QVDefaultInteriorFixture::Generate(const char* inGeneratorName, int32_t inSeed,
                                                                   bool inComplete, uint32_t inFirstID,
                                                                   QVScript* inScript, QVEnum inEntrancePath)
{
    QVScript& script = inScript ? *inScript : mScript;
    // The hull's bounds are made once, on first use (which takes ids of its own): before the
    // counter is set, so every run starts from the same state. The entrance's bounds come from
    // its map, made once as the game makes them at its start.
    mpContent->MakeBounds(QVEnum("XenoBuildingHull"), 2, 3, QVVector(), QVVector());
    if (!inEntrancePath.IsEmpty())
        mpContent->MakeEntranceBounds(inEntrancePath);
    QVID::SetNextValue(inFirstID);
    QVSL& program = *mpProgram;
    // Facts left by an earlier generation would otherwise be present when this production runs.
    program.ClearFacts();
    const QVScriptVar table = script.GetGlobal(inGeneratorName);
    const QVString production = table.GetString("ProductionName", "");

    QVSmartReference<QVSLTable> values(QVSLTable::TakeFromPool());
    values->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(inSeed));
    QVSmartReference<QVSLConcept> interior(new QVSLConcept(QVEnum("Interior"), QVSLAtom(values.Get())));
    QVSmartReference<QVSLConcept> airlock(new QVSLConcept(QVEnum("AirlockPath")));
    // The production receives these as a begin and end pointer pair, interior first and airlock
    // second; both concepts are handed to the generator again below.
    const QVSLAtom arguments[2] = {QVSLAtom::MakeConcept(interior.Get()), QVSLAtom::MakeConcept(airlock.Get())};
    // Non-fatal on purpose: the ASSERT macros need a function returning void, so a failed
    // production is recorded and generation goes on.
    EXPECT_TRUE(program.CallProduction(production.c_str(), inSeed, arguments, arguments + 2)) << production.c_str();

    QVSmartReference<QVInteriorGen> generator(new QVInteriorGen(mpContent.get()));
    generator->Init(table, inSeed, QVEnum("XenoBuildingHull"), inEntrancePath);
    if (inComplete)
        generator->GenerateAll(program, interior.Get(), airlock.Get());
    else
        generator->GenerateAgents(program, interior.Get(), airlock.Get());
    program.ClearFacts();
    return generator;
}

QVSmartReference<QVInteriorGen> QVDefaultInteriorFixture::GenerateBuilding(int32_t inSeed)
{
    return Generate("XenoBuildingGenerator", inSeed, true, 5000000, nullptr, QVEnum(kBuildingEntrance));
}

std::vector<uint8_t> QVDefaultInteriorFixture::GridBytes(const QVInteriorGen& inGenerator)
{
    std::vector<uint8_t> bytes;
    const auto append = [&bytes](const void* inData, size_t inSize) {
        const uint8_t* data = static_cast<const uint8_t*>(inData);
        bytes.insert(bytes.end(), data, data + inSize);
    };
    // The size goes first so that grids with equal cells but different shapes, such as 2 by 3 and
    // 3 by 2, give different bytes.
    const int32_t size[3] = {inGenerator.GetWidth(), inGenerator.GetDepth(), inGenerator.GetHeight()};
    append(size, sizeof(size));
    for (const QVInteriorGenCell& cell : inGenerator.GetCells())
    {
        // Copying the whole cell could bring in padding bytes, whose values are unspecified and
        // could differ between equal grids. A new cell field is compared only once it is appended
        // here.
        append(&cell.mOwner, sizeof(cell.mOwner));
        append(&cell.mEdgeDistance, sizeof(cell.mEdgeDistance));
        append(&cell.mCorridor, sizeof(cell.mCorridor));
        const uint8_t flags[5] = {cell.mOpen, cell.mEntrance, cell.mSoftEntrance, cell.mFloorEdge, cell.mCeilingEdge};
        append(flags, sizeof(flags));
        append(&cell.mCorner, sizeof(cell.mCorner));
        append(cell.mEdgeRuns, sizeof(cell.mEdgeRuns));
        append(cell.mDoorSizes, sizeof(cell.mDoorSizes));
    }
    return bytes;
}
