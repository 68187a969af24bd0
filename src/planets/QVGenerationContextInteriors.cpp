// The generation context's production rules and interior requests.

#include "planets/QVGenerationContext.h"

#include "planets/QVGenerationMessages.h"
#include "rules/program/QVSL.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "rules/program/QVSLUserRule.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

// Compiles the listed scripts into one rule program and runs it to turn interior requests into
// generators and maps. CompileProductionRules has to come first, since GenerateInterior returns an
// empty reference while there is no program. RunInteriorRequests, called from Update, pops
// requests; AnswerInteriorRequest gets a generator for each from GenerateInterior, has the
// interior builder make a map of it and sends that map to gameplay. All requests share the one
// program, so GenerateInterior clears its facts before and after use.
const char* const QVGenerationContext::QV_PRODUCTION_FILES[QV_PRODUCTION_FILE_COUNT] = {
    "Scripts\\ProductionTestCore.tsl",
    "Scripts\\ProductionTest.tsl",
    "Scripts\\VanguardEnemyProductions.tsl",
    "Scripts\\DebrisLootProductions.tsl",
    "Scripts\\XenoMineEnemyProductions.tsl",
    "Scripts\\XenoMineDecorationProductions.tsl",
    "Scripts\\XenoMineProductions.tsl",
    "Scripts\\XenoBuildingEnemyProductions.tsl",
    "Scripts\\XenoBuildingDecorationProductions.tsl",
    "Scripts\\XenoBuildingProductions.tsl",
};

namespace
{
// The fact that tells interior productions on which kind of planet they build.
const QVEnum QV_RULE_IS_PLANET_TYPE("IsPlanetType");
} // namespace

// Starts from a new program, so a second call replaces the earlier rules instead of adding to
// them. The files go into it in array order.
void QVGenerationContext::CompileProductionRules()
{
    mpProductionRules = std::make_unique<QVSL>();
    for (const char* path : QV_PRODUCTION_FILES)
    {
        QVLog::Write("Generation Compile QVSL: ", path);
        // A file that fails keeps what compiled before it; the next file still compiles.
        if (!mpProductionRules->ParseFile(QVString(path)))
            QV_REPORT_ERROR(QVString("Error compiling QVSL: ") + path);
    }
    QVLog::Write("Generation Compile QVSL Complete");
}

// Looks up the generator's script table, runs the production it names and lets the interior
// builder make a generator from the outcome. The result is null when there is no program, no
// ProductionName or the builder makes nothing, so callers have to test it.
QVSmartReference<QVRefObject> QVGenerationContext::GenerateInterior(bool inComplete, int32_t inSeed,
                                                                    QVEnum inGeneratorName, QVEnum inBoundsPath,
                                                                    QVEnum inEntrancePath)
{
    if (!mpProductionRules)
    {
        QVLog::Write("Interior Generation: QVSL does not exist");
        SetProfileSection(QV_PROFILE_INTERIOR_DONE);
        return {};
    }
    QVLog::Write("Interior Generation: Task: ", inGeneratorName.GetString());
    QVLog::Write("Interior Generation: Seed: ", QVString(inSeed));

    SetProfileSection(QV_PROFILE_INTERIOR_PRODUCTION);
    QVSL& program = *mpProductionRules;
    program.ClearFacts();

    QVString productionName;
    QVScriptVar generatorTable;
    // Without a script the name stays empty, and the request ends in the same error as a generator
    // whose table lacks a ProductionName.
    if (QVScript* script = GetScript())
    {
        generatorTable = script->GetGlobal(inGeneratorName.c_str());
        productionName = generatorTable.GetString("ProductionName", "");
    }

    QVSmartReference<QVRefObject> generator;
    if (productionName.IsEmpty())
    {
        QV_REPORT_ERROR(QVString("Interior Generator ") + inGeneratorName.GetString() +
                        " does not have a ProductionName");
    }
    else
    {
        // An agents request can come while no planet is current: then no planet type is told.
        const QVPlanetDef* def = mpCurrentPlanet ? mpCurrentPlanet->GetPlanetDef() : nullptr;
        if (def && !def->GetGenerationFactType().IsEmpty())
        {
            // The fact needs a rule of this name with one argument in the compiled scripts. If
            // there is none, the production still runs, only without the planet type.
            if (QVSLRule* rule = program.FindUserRule(QV_RULE_IS_PLANET_TYPE, 1))
            {
                const QVSLAtom type = QVSLAtom::MakeString(def->GetGenerationFactType());
                // The two pointers are the begin and end of a range that holds the single atom.
                program.AddFact(rule, &type, &type + 1);
            }
        }

        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        table->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(inSeed));
        // Both concepts go to the production as arguments and then to CreateGenerator, so what the
        // production adds to them reaches the builder. The references keep them alive across both
        // calls.
        QVSmartReference<QVSLConcept> interior(new QVSLConcept(QVEnum("Interior"), QVSLAtom(table.Get())));
        QVSmartReference<QVSLConcept> airlockPath(new QVSLConcept(QVEnum("AirlockPath")));
        const QVSLAtom arguments[2] = {QVSLAtom::MakeConcept(interior.Get()), QVSLAtom::MakeConcept(airlockPath.Get())};
        program.CallProduction(productionName.c_str(), inSeed, arguments, arguments + 2);

        SetProfileSection(QV_PROFILE_INTERIOR_GENERATOR);
        generator = mpInteriorBuilder->CreateGenerator(program, interior.Get(), airlockPath.Get(), inSeed,
                                                       inBoundsPath, inEntrancePath, inComplete, generatorTable);
        if (!generator)
            QV_REPORT_ERROR(QVString("Interior Generation: no generator was made for ") + inGeneratorName.GetString());
    }
    // Reached with and without a generator, so a planet type told for this request cannot linger
    // into the next one.
    program.ClearFacts();
    SetProfileSection(QV_PROFILE_INTERIOR_DONE);
    return generator;
}

// Empties the whole queue in one frame, but only while a planet is current; otherwise the requests
// stay queued. RunStage1 clears the current planet for a terrain rebuild, so they also wait until
// a later pass selects one again.
void QVGenerationContext::RunInteriorRequests()
{
    while (!mInteriorRequests.IsEmpty() && mpCurrentPlanet)
    {
        // Last in, first out.
        const QVInteriorRequest request = mInteriorRequests.Pop();
        AnswerInteriorRequest(request);
        PublishProfileTimes();
    }
}

// The request has already left the queue, so a failure here drops it for good: the error is
// reported, nothing is retried and gameplay gets no message.
void QVGenerationContext::AnswerInteriorRequest(const QVInteriorRequest& inRequest)
{
    const QVSmartReference<QVRefObject> generator = GenerateInterior(
        true, inRequest.mSeed, inRequest.mGeneratorName, inRequest.mBoundsPath, inRequest.mEntrancePath);
    // A map needs a generator: a task that made none was reported and the request ends here.
    const QVSmartReference<QVRefObject> map =
        generator ? mpInteriorBuilder->CreateMap(generator.Get()) : QVSmartReference<QVRefObject>();
    if (!map)
    {
        QV_REPORT_ERROR(QVString("Interior Generation: request of entity ") +
                        QVString(inRequest.mEntityID.GetValue()) + " skipped: " +
                        (generator ? "no interior map" : "no generator"));
        return;
    }
    QVMessage* message = QVMessage::Acquire(QV_MSG_ATTACH_INTERIOR_MAP);
    message->AddArgument(inRequest.mEntityID);
    message->AddArgument(map.Get());
    message->Send(QV_KIND_GAMEPLAY);
}
