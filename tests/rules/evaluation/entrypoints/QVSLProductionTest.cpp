/*
 * Checks how a production picks one of its definitions from a random draw and what the picked one
 * then does. The choice is first tested on its own through Choose, then inside whole rule
 * programs, where SpawnProgram gives a ready set of rules. Tests that need the exact calls and
 * seeds hand a QVSLRecordingProgram to an entry point's Produce; those that need passes and stored
 * facts go through CallProduction. An entry point is fetched after PrepareNewRules or after a
 * CallProduction. The expected seeds are worked out here with QVRandom, so the order of its draws
 * is tested too.
 */
#include "common/QVTestSupport.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPoint.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
QVArray<QVSLProductionCandidate> Candidates(std::initializer_list<std::pair<double, double>> inPriorityWeight)
{
    QVArray<QVSLProductionCandidate> candidates;
    for (const auto& [priority, weight] : inPriorityWeight)
    {
        QVSLProductionCandidate& candidate = candidates.AddDefault();
        candidate.mPriority = priority;
        candidate.mWeight = weight;
        // A negative priority doubles as the mark for a definition that produced nothing: {-1, 5}
        // gets mValid false as well as the priority -1, while priority 0 is still eligible.
        candidate.mValid = priority >= 0.0;
    }
    return candidates;
}

int32_t Choose(int32_t inDraw, std::initializer_list<std::pair<double, double>> inPriorityWeight)
{
    return QVSLUserRuleEntryPoint::ChooseProductionForDraw(inDraw, Candidates(inPriorityWeight));
}

int32_t SeedOf(const QVSLAtom& inConcept)
{
    const QVSLAtom& value = inConcept.GetConcept()->GetValue();
    // Answers -1 for a concept whose value is no table or a table without a Seed entry. The seeds
    // expected below start at 1, so -1 cannot pass for one of them.
    return value.GetType() == QVSL_ATOM_TABLE ? value.GetTable()->GetInt("Seed", -1) : -1;
}

// Spawn(room): two definitions that each make a concept, assert Holds(room, concept) and call
// Child(concept); weights 1 and 3. Child(x): let Done(x).
struct SpawnProgram
{
    // mProgram has to stay the first member: members are initialised in declaration order, and the
    // four rule pointers below are filled by calls on it.
    QVSLRuleProgram mProgram;
    QVSLUserRule* mpHolds = mProgram.AddUserRule(QVEnum("Holds"), 2);
    QVSLUserRule* mpDone = mProgram.AddUserRule(QVEnum("Done"), 1);
    QVSLUserRule* mpChild = mProgram.AddProduction(QVEnum("Child"), 1);
    QVSLUserRule* mpSpawn = mProgram.AddProduction(QVEnum("Spawn"), 1);

    SpawnProgram()
    {
        QVSLDefinitionBuilder(mProgram, mpHolds, {"room", "thing"});
        QVSLDefinitionBuilder(mProgram, mpDone, {"x"});
        QVSLDefinitionBuilder(mProgram, mpChild, {"x"}).Let("Done", {Param(0)});
        // The list order fixes the definition index: weight 1 is index 0 and makes a Crate, weight
        // 3 is index 1 and makes a Barrel. With a total weight of 4 the Barrel is due for three
        // quarters of the draws.
        for (double weight : {1.0, 3.0})
        {
            QVSLDefinitionBuilder body(mProgram, mpSpawn, {"room"});
            const QVSLStackRef made = body.Concept(weight == 1.0 ? "Crate" : "Barrel");
            body.Let("Holds", {Param(0), made}).Produce("Child", {made}).Weight(weight);
        }
    }
};
} // namespace

TEST(QVSLProductionTest, ChoiceByPriorityThenWeight)
{
    // The higher priority wins, except for the largest draw, which runs x past every weight.
    for (int32_t draw : {0, 1000, 2147483646})
        EXPECT_EQ(Choose(draw, {{0, 1}, {1, 1}}), 1);
    // Here x equals the whole weight of 1, and 1 < 1 fails, so the answer falls back to index 0
    // although that candidate has the lower priority.
    EXPECT_EQ(Choose(2147483647, {{0, 1}, {1, 1}}), 0);
    // Equal priorities, weights 1 and 3: the first quarter of the draws picks the first.
    EXPECT_EQ(Choose(0, {{0, 1}, {0, 3}}), 0);
    EXPECT_EQ(Choose(536870911, {{0, 1}, {0, 3}}), 0); // 4r < 2147483647
    // 4 * 536870912 = 2147483648 is one more than 2147483647, so x is just above 1 and passes the
    // first weight; this draw and the one before it enclose the boundary.
    EXPECT_EQ(Choose(536870912, {{0, 1}, {0, 3}}), 1);
    EXPECT_EQ(Choose(2147483646, {{0, 1}, {0, 3}}), 1);
    // The largest draw runs x down to the end: index 0.
    EXPECT_EQ(Choose(2147483647, {{0, 1}, {0, 3}}), 0);
    // Candidates that produced nothing (-1) and negative priorities are never eligible.
    EXPECT_EQ(Choose(0, {{-1, 5}, {0, 1}}), 1);
    EXPECT_EQ(Choose(0, {{-1, 5}, {-2, 1}}), 0);
    // Zero weights: nothing is picked, index 0; a weight-0 candidate is never drawn.
    EXPECT_EQ(Choose(1000, {{0, 0}, {0, 0}}), 0);
    // A draw of 0 gives x = 0. The test against a weight is strict, and 0 < 0 fails, so the first
    // candidate is passed over and 0 < 2 picks the second.
    EXPECT_EQ(Choose(0, {{0, 0}, {0, 2}}), 1);
}

TEST(QVSLProductionTest, DrawSequenceOfAProduction)
{
    SpawnProgram spawn;
    spawn.mProgram.PrepareNewRules();
    QVSLRuleEntryPoint* entryPoint = spawn.mProgram.GetEntryPoint(QVSLRuleVariant{spawn.mpSpawn, 0});
    ASSERT_NE(entryPoint, nullptr);

    std::set<int32_t> chosen;
    for (int32_t seed = 1; seed <= 24; ++seed)
    {
        SCOPED_TRACE(seed);
        // The sequence: one child seed per definition, then the choice, from a generator of the
        // seed; concept seeds from the child generator of the seed and the chosen child seed.
        QVRandom random(seed);
        // The braces guarantee left-to-right evaluation, so childSeeds[0] is the first draw of the
        // generator and childSeeds[1] the second, in definition order.
        const int32_t childSeeds[2] = {random.NextInt(), random.NextInt()};
        // The choice is the third draw because both definitions took a child seed first, the one
        // not applied included. Drawing it earlier would change the choice and the child seeds
        // alike.
        const int32_t draw = random.NextInt();
        const int32_t k = static_cast<double>(draw) / 2147483647.0 * 4.0 < 1.0 ? 0 : 1;
        chosen.insert(k);
        QVRandom conceptRandom(seed, childSeeds[k]);
        // For a draw of 0 or more the remainder plus 1 lies in 1 to 2147483647, so a concept seed
        // is never 0: a draw of 2147483647 wraps to 1.
        const int32_t conceptSeed = conceptRandom.NextInt() % 2147483647 + 1;
        // The call passes the new concept, so its generator starts from the concept's seed; the 0
        // is the position of the call in the definition.
        QVRandom callRandom(conceptSeed, 0);
        const int32_t callSeed = callRandom.NextInt();

        QVSLRecordingProgram recorder;
        QVSLStack stack;
        stack.Push(Str("Hall"));
        // The answer counts the solutions of both definitions, though just one of them is applied:
        // hence 2 here against one fact and one call below.
        EXPECT_EQ(entryPoint->Produce(recorder, stack, seed), 2);
        ASSERT_EQ(recorder.mFacts.size(), 1u);
        const QVSLAtom made = recorder.mFacts[0].second[1];
        EXPECT_EQ(made.GetConcept()->GetName(), QVEnum(k == 0 ? "Crate" : "Barrel"));
        EXPECT_EQ(SeedOf(made), conceptSeed);
        ASSERT_EQ(recorder.mCalls.size(), 1u);
        EXPECT_EQ(recorder.mCalls[0].mpRule, spawn.mpChild);
        EXPECT_EQ(recorder.mCalls[0].mAtoms[0], made);
        EXPECT_EQ(recorder.mCalls[0].mSeed, callSeed);
    }
    // Both weights came up.
    EXPECT_EQ(chosen.size(), 2u);
}

TEST(QVSLProductionTest, TheSameSeedGivesTheSameProduction)
{
    // Builds a fresh program for each run and turns its result into text made of concept name and
    // seed, since concepts of separate programs are separate objects and cannot be compared
    // directly.
    auto run = [](int32_t inSeed) {
        SpawnProgram spawn;
        EXPECT_TRUE(spawn.mProgram.CallProduction("Spawn", inSeed, Atoms({Str("Hall")})));
        std::vector<std::string> result;
        for (const std::vector<QVSLAtom>& fact : StoredFacts(spawn.mProgram, "Holds", 2))
            result.push_back(std::string(fact[1].GetConcept()->GetName().c_str()) + ":" +
                             std::to_string(SeedOf(fact[1])));
        // The queued child ran in the next pass and saw the same concept.
        const std::vector<std::vector<QVSLAtom>> done = StoredFacts(spawn.mProgram, "Done", 1);
        EXPECT_EQ(done.size(), 1u);
        // A fatal ASSERT needs a function returning void and this lambda returns a vector, so the
        // empty case is guarded by hand before done[0] is read.
        if (!done.empty())
        {
            EXPECT_EQ(done[0][0], StoredFacts(spawn.mProgram, "Holds", 2)[0][1]);
        }
        return result;
    };
    const std::vector<std::string> first = run(4242);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(run(4242), first);
    EXPECT_EQ(run(4242), first);
    // Some other seed gives something else.
    bool differs = false;
    for (int32_t seed = 1; seed < 10 && !differs; ++seed)
        differs = run(seed) != first;
    EXPECT_TRUE(differs);
}

TEST(QVSLProductionTest, EveryRunMakesNewConcepts)
{
    SpawnProgram spawn;
    spawn.mProgram.PrepareNewRules();
    QVSLRuleEntryPoint* entryPoint = spawn.mProgram.GetEntryPoint(QVSLRuleVariant{spawn.mpSpawn, 0});
    QVSLRecordingProgram first;
    QVSLRecordingProgram second;
    QVSLStack stack;
    stack.Push(Str("Hall"));
    entryPoint->Produce(first, stack, 77);
    entryPoint->Produce(second, stack, 77);
    ASSERT_EQ(first.mCalls.size(), 1u);
    ASSERT_EQ(second.mCalls.size(), 1u);
    EXPECT_NE(first.mCalls[0].mAtoms[0].GetConcept(), second.mCalls[0].mAtoms[0].GetConcept());
    EXPECT_EQ(first.mCalls[0].mSeed, second.mCalls[0].mSeed);
    EXPECT_EQ(SeedOf(first.mCalls[0].mAtoms[0]), SeedOf(second.mCalls[0].mAtoms[0]));
    EXPECT_EQ(stack.GetCount(), 1); // cut back after the run
}

TEST(QVSLProductionTest, ACallWithoutAConceptTakesItsSeedFromItsPosition)
{
    QVSLRuleProgram program;
    QVSLUserRule* next = program.AddProduction(QVEnum("Next"), 1);
    QVSLDefinitionBuilder(program, next, {"n"});
    QVSLUserRule* plain = program.AddProduction(QVEnum("Plain"), 1);
    QVSLDefinitionBuilder(program, plain, {"n"}).Produce("Next", {Param(0)}).Produce("Next", {Param(0)});
    program.PrepareNewRules();

    QVSLRecordingProgram recorder;
    QVSLStack stack;
    stack.Push(Num(5));
    EXPECT_EQ(program.GetEntryPoint(QVSLRuleVariant{plain, 0})->Produce(recorder, stack, 99), 1);
    ASSERT_EQ(recorder.mCalls.size(), 2u);
    // Without a concept among the arguments the generator starts from 0 and the call's position,
    // so the run's seed 99 plays no part and the position alone separates the two calls.
    QVRandom first(0, 0);
    QVRandom second(0, 1);
    EXPECT_EQ(recorder.mCalls[0].mSeed, first.NextInt());
    EXPECT_EQ(recorder.mCalls[1].mSeed, second.NextInt());
}

TEST(QVSLProductionTest, PriorityPicksTheDefinitionWhateverTheSeed)
{
    QVSLRuleProgram program;
    QVSLUserRule* log = program.AddUserRule(QVEnum("Log"), 1);
    QVSLDefinitionBuilder(program, log, {"v"});
    QVSLUserRule* pick = program.AddProduction(QVEnum("Pick"), 0);
    QVSLDefinitionBuilder low(program, pick, {});
    low.Let("Log", {low.Const(Str("low"))}).Weight(100);
    QVSLDefinitionBuilder high(program, pick, {});
    high.Let("Log", {high.Const(Str("high"))}).Priority(1);
    for (int32_t seed = 0; seed < 8; ++seed)
    {
        program.ClearFacts();
        EXPECT_TRUE(program.CallProduction("Pick", seed, Atoms({})));
        const std::vector<std::vector<QVSLAtom>> facts = StoredFacts(program, "Log", 1);
        ASSERT_EQ(facts.size(), 1u);
        EXPECT_EQ(facts[0][0], Str("high"));
    }
}

TEST(QVSLProductionTest, AProductionThatCallsItselfRunsPassAfterPass)
{
    // Grow(n): while n < 3 record Level(n) and grow n + 1; from 3 on record Done(n).
    QVSLRuleProgram program;
    QVSLUserRule* level = program.AddUserRule(QVEnum("Level"), 1);
    QVSLDefinitionBuilder(program, level, {"n"});
    QVSLUserRule* done = program.AddUserRule(QVEnum("Done"), 1);
    QVSLDefinitionBuilder(program, done, {"n"});
    QVSLUserRule* grow = program.AddProduction(QVEnum("Grow"), 1);
    QVSLDefinitionBuilder more(program, grow, {"n"});
    const QVSLStackRef m = more.Variable("m");
    // m is open when _add runs, so it receives n + 1 and Produce passes that on. From Grow(0) the
    // passes run with n = 0, 1 and 2, recording Level each time; at n = 3 _less fails and the
    // other definition takes over.
    more.Call("_less", {Param(0), more.Const(Num(3))})
        .Call("_add", {Param(0), more.Const(Num(1)), m})
        .Let("Level", {Param(0)})
        .Produce("Grow", {m});
    QVSLDefinitionBuilder stop(program, grow, {"n"});
    // The condition is the opposite of the one above, so for each of n = 0 to 3 just one of the
    // two definitions yields a solution.
    stop.Call("_greaterequal", {Param(0), stop.Const(Num(3))}).Let("Done", {Param(0)});

    QVReportRecorder reports;
    EXPECT_TRUE(program.CallProduction("Grow", 11, Atoms({Num(0)})));
    EXPECT_EQ(reports.GetCount(), 0u);
    const std::vector<std::vector<QVSLAtom>> levels = StoredFacts(program, "Level", 1);
    ASSERT_EQ(levels.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(levels[i][0], Num(i));
    const std::vector<std::vector<QVSLAtom>> doneFacts = StoredFacts(program, "Done", 1);
    ASSERT_EQ(doneFacts.size(), 1u);
    EXPECT_EQ(doneFacts[0][0], Num(3));
    EXPECT_TRUE(program.GetPendingProductionCalls().IsEmpty());
}

TEST(QVSLProductionTest, CallsQueuedDuringAPassRunAfterThatPass)
{
    // Root: A and B; A: C and Log(a); B: Log(b); C: Log(c). C waits until B has run.
    QVSLRuleProgram program;
    QVSLUserRule* log = program.AddUserRule(QVEnum("Log"), 1);
    QVSLDefinitionBuilder(program, log, {"v"});
    QVSLUserRule* c = program.AddProduction(QVEnum("C"), 0);
    QVSLDefinitionBuilder cBody(program, c, {});
    cBody.Let("Log", {cBody.Const(Str("c"))});
    QVSLUserRule* b = program.AddProduction(QVEnum("B"), 0);
    QVSLDefinitionBuilder bBody(program, b, {});
    bBody.Let("Log", {bBody.Const(Str("b"))});
    QVSLUserRule* a = program.AddProduction(QVEnum("A"), 0);
    QVSLDefinitionBuilder aBody(program, a, {});
    // Produce stands before Let here, yet c is logged last, because a queued call does not run at
    // once. Root's pass queues A and B, the next logs a and b, and C comes in the one after.
    aBody.Produce("C", {}).Let("Log", {aBody.Const(Str("a"))});
    QVSLUserRule* root = program.AddProduction(QVEnum("Root"), 0);
    QVSLDefinitionBuilder(program, root, {}).Produce("A", {}).Produce("B", {});

    EXPECT_TRUE(program.CallProduction("Root", 3, Atoms({})));
    std::vector<std::string> order;
    for (const std::vector<QVSLAtom>& fact : StoredFacts(program, "Log", 1))
        order.push_back(fact[0].ToString().GetStd());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(QVSLProductionTest, LaterDefinitionsWhoseSolutionsRepeatCollectEverySolution)
{
    // Three definitions of Fill(x), each Val(v) with three solutions and Log(v). The first two
    // stop at their first solution; the third only meets the argument tuple the second recorded,
    // so it collects all three. Priorities pick the definition to apply.
    auto applied = [](int32_t inChosen) {
        QVSLRuleProgram program;
        QVSLUserRule* val = program.AddUserRule(QVEnum("Val"), 1);
        QVSLDefinitionBuilder(program, val, {"v"});
        QVSLUserRule* log = program.AddUserRule(QVEnum("Log"), 1);
        QVSLDefinitionBuilder(program, log, {"v"});
        QVSLUserRule* fill = program.AddProduction(QVEnum("Fill"), 1);
        for (int32_t i = 0; i < 3; ++i)
        {
            QVSLDefinitionBuilder body(program, fill, {"x"});
            const QVSLStackRef v = body.Variable("v");
            // With priority 1 against 0 the definition inChosen wins over the others, so the
            // number of Log facts afterwards tells how many of the solutions 1, 2 and 3 it
            // collected.
            body.Call("Val", {v}).Let("Log", {v}).Priority(i == inChosen ? 1.0 : 0.0);
        }
        for (int32_t i = 1; i <= 3; ++i)
            program.AddFact(val, Atoms({Num(i)}));
        program.CallProduction("Fill", 5, Atoms({Num(0)}));
        return StoredFacts(program, "Log", 1).size();
    };
    EXPECT_EQ(applied(0), 1u);
    EXPECT_EQ(applied(1), 1u);
    EXPECT_EQ(applied(2), 3u);
}

TEST(QVSLProductionTest, AFactRuleCalledAsAProductionAppliesNothing)
{
    QVSLRuleProgram program;
    QVSLUserRule* facts = program.AddUserRule(QVEnum("FactsOnly"), 1);
    QVSLDefinitionBuilder(program, facts, {"x"});
    program.AddFact(facts, Atoms({Num(1)}));
    QVReportRecorder reports;
    // CallProduction still answers true; that nothing was applied shows in the report.
    EXPECT_TRUE(program.CallProduction("FactsOnly", 1, Atoms({Num(1)})));
    EXPECT_TRUE(reports.Contains("Production FactsOnlyresulted in no valid productions"));
    QVSLStack stack;
    stack.Push(Num(1));
    // The fact count is the answer.
    EXPECT_EQ(program.GetEntryPoint(QVSLRuleVariant{facts, 0})->Produce(program, stack, 1), 1);
}

TEST(QVSLProductionTest, ADefinitionThatProducedNothingIsStillApplied)
{
    // Only(n): concept c; n > 5; let Log(c); produce Only(c). For n = 1 nothing is collected,
    // yet the one candidate is applied (its concept gets its seed; nothing else happens).
    QVSLRuleProgram program;
    QVSLUserRule* log = program.AddUserRule(QVEnum("Log"), 1);
    QVSLDefinitionBuilder(program, log, {"v"});
    QVSLUserRule* only = program.AddProduction(QVEnum("Only"), 1);
    QVSLDefinitionBuilder body(program, only, {"n"});
    const QVSLStackRef made = body.Concept("c");
    body.Call("_greater", {Param(0), body.Const(Num(5))}).Let("Log", {made}).Produce("Only", {made});
    program.PrepareNewRules();

    QVSLRecordingProgram recorder;
    QVSLStack stack;
    stack.Push(Num(1));
    EXPECT_EQ(program.GetEntryPoint(QVSLRuleVariant{only, 0})->Produce(recorder, stack, 8), 0);
    EXPECT_TRUE(recorder.mFacts.empty());
    EXPECT_TRUE(recorder.mCalls.empty());
    // RunProductionCall answers false when nothing was collected, unlike CallProduction, which
    // answers true for a production without result in the test above.
    EXPECT_FALSE(program.RunProductionCall(QVSLProductionCall{only, Atoms({Num(1)}), 8}));

    // The dump shows the slot order: parameters, then locals such as the constant 5, then new
    // concepts. The constant sits at 1 and c at 2 although the concept was declared first, so
    // slots do not follow the order of the builder calls.
    std::ostringstream dump;
    program.GetEntryPoint(QVSLRuleVariant{only, 0})->Print(dump);
    EXPECT_EQ(dump.str(), "Entry Point for Only(arg0)\n"
                          "Variant 0\n"
                          "-- Local Stack --\n"
                          "    0 (Parameter): n\n"
                          "    1 (Local): 5.000000\n"
                          "    2 (New Concept): c\n"
                          "-- Local Stack --\n"
                          "-- Rules --\n"
                          "    _greater(n, 5.000000)\n"
                          "-- Rules --\n"
                          "-- Local Facts --\n"
                          "    let Log(c)\n"
                          "-- Local Facts --\n"
                          "-- Production Calls --\n"
                          "    let Only(c)\n"
                          "-- Production Calls --\n");
}
