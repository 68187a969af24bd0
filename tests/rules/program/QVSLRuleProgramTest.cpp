/*
 * Runs rule programs built in code through their whole life: adding rules and definitions,
 * preparing them, storing facts and asking queries. Preparation compiles a rule once per variant,
 * a bit mask in which a set bit marks a free argument, and orders the statements so that each call
 * finds the values it needs. A query picks the variant from the atoms it gets, an empty QVSLAtom
 * standing for a free argument, and walks the solutions through a callback. Facts stated by
 * definitions are queued while a query runs and applied at its end. Many tests prepare rules under
 * a QVReportRecorder, because failures surface as reports.
 */
#include "common/QVTestSupport.h"
#include "rules/evaluation/calls/QVSLRuleCall.h"
#include "rules/evaluation/entrypoints/QVSLNativeRuleEntryPoint.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPoint.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleEntryPointDef.h"
#include "rules/evaluation/native/QVSLNativeRule.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using Solutions = std::vector<std::vector<QVSLAtom>>;

// The values of one column of the solutions, as text.
std::vector<std::string> Column(const Solutions& inSolutions, size_t inIndex)
{
    // The index is not checked, so each solution must have more than inIndex atoms. Numbers come
    // out with six decimals, as in "1.000000".
    std::vector<std::string> column;
    for (const std::vector<QVSLAtom>& solution : inSolutions)
        column.push_back(solution[inIndex].ToString().GetStd());
    return column;
}

// A fact rule Edge(from, to) and TwoHop(a, c): Edge(a, b), Edge(b, c).
struct GraphProgram
{
    // The program must stay declared before the two rule pointers: members are initialized in
    // declaration order, and both initializers call into it.
    QVSLRuleProgram mProgram;
    QVSLUserRule* mpEdge = mProgram.AddUserRule(QVEnum("Edge"), 2);
    QVSLUserRule* mpTwoHop = mProgram.AddUserRule(QVEnum("TwoHop"), 2);

    GraphProgram()
    {
        // A definition without statements is what lets a rule answer from its stored facts. The
        // temporary builder may go at once, as the definition stays with the rule.
        QVSLDefinitionBuilder(mProgram, mpEdge, {"from", "to"});
        QVSLDefinitionBuilder twoHop(mProgram, mpTwoHop, {"a", "c"});
        // The shared variable b joins the two calls: the first binds it to the end of one edge and
        // the second looks for edges starting there.
        const QVSLStackRef b = twoHop.Variable("b");
        twoHop.Call("Edge", {Param(0), b}).Call("Edge", {b, Param(1)});
    }

    void AddEdge(const char* inFrom, const char* inTo)
    {
        EXPECT_TRUE(mProgram.AddFact(mpEdge, Atoms({Str(inFrom), Str(inTo)})));
    }
};
} // namespace

TEST(QVSLRuleProgramTest, NativeRulesAreRegisteredWithTheirVariants)
{
    QVSLRuleProgram program;
    ASSERT_EQ(program.GetNativeRules().GetCount(), 14);
    // Print appears three times because a rule is identified by name and parameter count together.
    // The entry points counted below follow this order: 3 for the Prints, 3 for _equals, 1 for
    // _notequals, 4 for each of the four arithmetic rules, 3 for _at and 1 for each of the four
    // comparisons.
    const char* names[] = {"Print", "Print", "Print", "_equals",  "_notequals",    "_add",  "_sub",
                           "_mul",  "_div",  "_at",   "_greater", "_greaterequal", "_less", "_lessequal"};
    for (int32_t i = 0; i < 14; ++i)
        EXPECT_EQ(program.GetNativeRules()[i]->GetName(), QVEnum(names[i]));
    // 3 + 3 + 1 + 4 x 4 + 3 + 4 entry points.
    EXPECT_EQ(program.GetNativeEntryPoints().GetCount(), 30);
    EXPECT_EQ(program.FindRule(QVEnum("Print"), 2), program.GetNativeRules()[1]);

    // A user rule of the same name and count hides the native one from lookups only.
    QVSLUserRule* print = program.AddUserRule(QVEnum("Print"), 1);
    EXPECT_EQ(program.FindRule(QVEnum("Print"), 1), print);
    EXPECT_NE(program.FindExistingEntryPoint(QVSLRuleVariant{program.GetNativeRules()[0], 0}), nullptr);
}

TEST(QVSLRuleProgramTest, RulesAreFoundByNameAndCount)
{
    QVSLRuleProgram program;
    QVSLUserRule* one = program.AddUserRule(QVEnum("Foo"), 1);
    QVSLUserRule* two = program.AddUserRule(QVEnum("Foo"), 2);
    QVSLUserRule* process = program.AddProcess(QVEnum("Build"));
    QVSLUserRule* production = program.AddProduction(QVEnum("Room"), 1);
    EXPECT_EQ(program.FindUserRule(QVEnum("Foo"), 1), one);
    EXPECT_EQ(program.FindUserRule(QVEnum("Foo"), 2), two);
    // A known name with another count is as good as unknown: the lookup gives null and does not
    // fall back to the nearest Foo.
    EXPECT_EQ(program.FindUserRule(QVEnum("Foo"), 3), nullptr);
    EXPECT_EQ(program.FindProcess(QVEnum("Build")), process);
    EXPECT_EQ(process->GetParameterCount(), 0);
    EXPECT_EQ(program.FindProduction(QVEnum("Room"), 1), production);
    EXPECT_TRUE(production->IsProduction());
    // Foo with one parameter exists, but as a plain rule, and a production lookup does not return
    // it.
    EXPECT_EQ(program.FindProduction(QVEnum("Foo"), 1), nullptr);

    // Preparation keeps them findable.
    program.PrepareNewRules();
    EXPECT_FALSE(program.HasNewRules());
    EXPECT_EQ(program.FindRule(QVEnum("Foo"), 2), two);
}

TEST(QVSLRuleProgramTest, PreparationCompilesEveryVariant)
{
    GraphProgram graph;
    graph.mProgram.PrepareNewRules();
    // Two parameters make 2^2 = 4 variants: 0 with both bound, 1 with the first free, 2 with the
    // second free and 3 with both free. Two rules of four variants give the 8 entry points checked
    // at the end.
    for (int32_t variant = 0; variant < 4; ++variant)
    {
        EXPECT_EQ(graph.mProgram.GetVariantState(QVSLRuleVariant{graph.mpEdge, variant}),
                  QVSLRuleProgram::QVVariantState::QV_GENERATED);
        EXPECT_EQ(graph.mProgram.GetVariantState(QVSLRuleVariant{graph.mpTwoHop, variant}),
                  QVSLRuleProgram::QVVariantState::QV_GENERATED);
    }
    EXPECT_EQ(graph.mProgram.GetUserEntryPoints().GetCount(), 8);
}

TEST(QVSLRuleProgramTest, FactsChangeQueryAnswers)
{
    GraphProgram graph;
    graph.AddEdge("a", "b");
    graph.AddEdge("b", "c");
    graph.AddEdge("b", "d");

    // Both free, first bound, both bound.
    const Solutions all = QuerySolutions(graph.mProgram, "TwoHop", Atoms({QVSLAtom(), QVSLAtom()}));
    EXPECT_EQ(Column(all, 0), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(Column(all, 1), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(Column(QuerySolutions(graph.mProgram, "TwoHop", Atoms({Str("a"), QVSLAtom()})), 1),
              (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(graph.mProgram.Query("TwoHop", Atoms({Str("a"), Str("d")}), [](const QVSLStack&) {}));
    // b to d is a single edge, and neither c nor d has an outgoing edge yet, so no second hop
    // starts from b. Adding d to e below makes b, d, e the first one.
    EXPECT_FALSE(graph.mProgram.Query("TwoHop", Atoms({Str("b"), Str("d")}), [](const QVSLStack&) {}));

    // New facts extend the answers; cleared facts take them away, entry points stay.
    graph.AddEdge("d", "e");
    EXPECT_TRUE(graph.mProgram.Query("TwoHop", Atoms({Str("b"), Str("e")}), [](const QVSLStack&) {}));
    // The count is kept to show that facts are read when a query runs: clearing or adding them
    // neither drops compiled entry points nor makes new ones.
    const int32_t entryPoints = graph.mProgram.GetUserEntryPoints().GetCount();
    graph.mProgram.ClearFacts();
    EXPECT_TRUE(QuerySolutions(graph.mProgram, "TwoHop", Atoms({QVSLAtom(), QVSLAtom()})).empty());
    EXPECT_EQ(graph.mProgram.GetUserEntryPoints().GetCount(), entryPoints);
    // The two edges form a cycle. x, y, x and y, x, y are both solutions, since nothing in the
    // body asks that the two ends differ.
    graph.AddEdge("x", "y");
    graph.AddEdge("y", "x");
    EXPECT_EQ(Column(QuerySolutions(graph.mProgram, "TwoHop", Atoms({QVSLAtom(), QVSLAtom()})), 0),
              (std::vector<std::string>{"x", "y"}));
}

TEST(QVSLRuleProgramTest, LaterDefinitionsAndFactsDoNotRepeatRecordedSolutions)
{
    QVSLRuleProgram program;
    QVSLUserRule* val = program.AddUserRule(QVEnum("Val"), 1);
    QVSLDefinitionBuilder(program, val, {"v"});
    QVSLUserRule* pick = program.AddUserRule(QVEnum("Pick"), 1);
    // Definition 0 yields 1; definition 1 yields the stored values 1 and 2.
    QVSLDefinitionBuilder first(program, pick, {"x"});
    first.Call("_equals", {Param(0), first.Const(Num(1))});
    QVSLDefinitionBuilder(program, pick, {"x"}).Call("Val", {Param(0)});
    program.AddFact(val, Atoms({Num(1)}));
    program.AddFact(val, Atoms({Num(2)}));

    // The first definition's solution is not recorded, so the second reports 1 again.
    EXPECT_EQ(Column(QuerySolutions(program, "Pick", Atoms({QVSLAtom()})), 0),
              (std::vector<std::string>{"1.000000", "1.000000", "2.000000"}));

    // A third definition repeating 1 is passed over; the rule's own facts too.
    QVSLUserRule* pick3 = program.AddUserRule(QVEnum("Pick3"), 1);
    QVSLDefinitionBuilder zero(program, pick3, {"x"});
    // The first definition yields 7, a value no later one repeats, so its unrecorded solution
    // cannot blur the result. The second yields and records 1 and 2, the third's 1 is then known,
    // and of the stored facts 2 is known and only 3 is new: 7, 1, 2, 3.
    zero.Call("_equals", {Param(0), zero.Const(Num(7))});
    QVSLDefinitionBuilder(program, pick3, {"x"}).Call("Val", {Param(0)});
    QVSLDefinitionBuilder third(program, pick3, {"x"});
    third.Call("_equals", {Param(0), third.Const(Num(1))});
    QVSLDefinitionBuilder(program, pick3, {"x"}); // stored facts
    program.AddFact(pick3, Atoms({Num(2)}));
    program.AddFact(pick3, Atoms({Num(3)}));
    EXPECT_EQ(Column(QuerySolutions(program, "Pick3", Atoms({QVSLAtom()})), 0),
              (std::vector<std::string>{"7.000000", "1.000000", "2.000000", "3.000000"}));
}

TEST(QVSLRuleProgramTest, StopInTheFirstDefinitionSkipsLaterOnesButNotTheFacts)
{
    QVSLRuleProgram program;
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Some"), 1);
    QVSLDefinitionBuilder first(program, rule, {"x"});
    first.Call("_equals", {Param(0), first.Const(Num(1))});
    QVSLDefinitionBuilder second(program, rule, {"x"});
    second.Call("_equals", {Param(0), second.Const(Num(2))});
    // This definition without statements brings in the stored facts 1 and 3, which are walked
    // after the definitions that have a body.
    QVSLDefinitionBuilder(program, rule, {"x"});
    program.AddFact(rule, Atoms({Num(1)}));
    program.AddFact(rule, Atoms({Num(3)}));

    QVSLRuleEntryPoint* entryPoint = program.GetEntryPoint(QVSLRuleVariant{rule, 1});
    ASSERT_NE(entryPoint, nullptr);
    QVSLStack stack;
    // Variant 1 has its only argument free, so the caller supplies one placeholder and the
    // callback reads each solution from that slot.
    stack.PushPlaceholders(1);
    std::vector<std::string> seen;
    // A stop reaches only as far as the part it was raised in. The first definition gives 1 and
    // stops, which skips the second and its 2; the facts still run, give their own 1 and stop
    // before 3. Each part counts one solution, so the total is 2.
    const int32_t total = entryPoint->Query(program, stack, [&]() {
        seen.push_back(stack.Get(0).ToString().GetStd());
        return QVSL_STOP;
    });
    // The facts see 1 (never recorded) and stop there.
    EXPECT_EQ(seen, (std::vector<std::string>{"1.000000", "1.000000"}));
    EXPECT_EQ(total, 2);
}

TEST(QVSLRuleProgramTest, ARuleWithoutDefinitionsOrFactsHasNoSolution)
{
    QVSLRuleProgram program;
    program.AddUserRule(QVEnum("Nothing"), 1);
    QVReportRecorder reports;
    // Having nothing to answer from is a normal negative result, not an error: the query returns
    // false, the callback is not run and nothing is reported, not even by the preparation the
    // query sets off.
    EXPECT_FALSE(program.Query("Nothing", Atoms({Num(1)}), [](const QVSLStack&) { ADD_FAILURE(); }));
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST(QVSLRuleProgramTest, ThePlannerOrdersTheBodyForEachVariant)
{
    // Five(y): _greater(y, 3), _equals(y, 5): for a free y the equality must run first.
    QVSLRuleProgram program;
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Five"), 1);
    QVSLDefinitionBuilder body(program, rule, {"y"});
    // The statements are written in the order that fails for a free y, as _greater can only
    // compare a value that is already there. With y bound either order works and the written one
    // is kept.
    body.Call("_greater", {Param(0), body.Const(Num(3))}).Call("_equals", {Param(0), body.Const(Num(5))});

    EXPECT_EQ(Column(QuerySolutions(program, "Five", Atoms({QVSLAtom()})), 0), (std::vector<std::string>{"5.000000"}));
    EXPECT_TRUE(program.Query("Five", Atoms({Num(5)}), [](const QVSLStack&) {}));
    EXPECT_FALSE(program.Query("Five", Atoms({Num(4)}), [](const QVSLStack&) {}));

    // The queries above already compiled both variants, so the entry points exist. In the text a
    // question mark marks an argument that the call binds: _equals(?y, 5.000000) writes y, and
    // _greater(y, 3.000000) after it only reads it.
    std::ostringstream free;
    program.FindExistingEntryPoint(QVSLRuleVariant{rule, 1})->Print(free);
    EXPECT_EQ(free.str(), "Entry Point for Five(?arg0)\n"
                          "Variant 0\n"
                          "-- Local Stack --\n"
                          "    0 (Parameter): y\n"
                          "    1 (Local): 3.000000\n"
                          "    2 (Local): 5.000000\n"
                          "-- Local Stack --\n"
                          "-- Rules --\n"
                          "    _equals(?y, 5.000000)\n"
                          "    _greater(y, 3.000000)\n"
                          "-- Rules --\n");
    std::ostringstream bound;
    program.FindExistingEntryPoint(QVSLRuleVariant{rule, 0})->Print(bound);
    // Only the order of the two calls matters here, so the rest of the text is left open.
    EXPECT_NE(bound.str().find("    _greater(y, 3.000000)\n    _equals(y, 5.000000)\n"), std::string::npos);
}

TEST(QVSLRuleProgramTest, LocalFactsWaitUntilTheQueryEnds)
{
    QVSLRuleProgram program;
    QVSLUserRule* val = program.AddUserRule(QVEnum("Val"), 1);
    QVSLDefinitionBuilder(program, val, {"v"});
    QVSLUserRule* seen = program.AddUserRule(QVEnum("Seen"), 1);
    QVSLDefinitionBuilder(program, seen, {"v"});
    QVSLUserRule* mark = program.AddUserRule(QVEnum("Mark"), 1);
    QVSLDefinitionBuilder(program, mark, {"x"}).Call("Val", {Param(0)}).Let("Seen", {Param(0)});
    program.AddFact(val, Atoms({Num(1)}));
    program.AddFact(val, Atoms({Num(2)}));

    // Starts at -1 so that a callback that never ran cannot pass for one that saw no facts. Each
    // solution overwrites it, so the value checked is from the second solution, when the first
    // one's fact is already queued.
    int32_t seenDuringQuery = -1;
    EXPECT_TRUE(program.Query("Mark", Atoms({QVSLAtom()}), [&](const QVSLStack&) {
        seenDuringQuery = static_cast<int32_t>(StoredFacts(program, "Seen", 1).size());
    }));
    EXPECT_EQ(seenDuringQuery, 0);
    const Solutions facts = StoredFacts(program, "Seen", 1);
    // The queue is applied in the order of the solutions, 1 before 2, and is empty afterwards.
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0][0], Num(1));
    EXPECT_EQ(facts[1][0], Num(2));
    EXPECT_TRUE(program.GetDeferredFactAdditions().IsEmpty());
}

TEST(QVSLRuleProgramTest, ALetOnAConceptSetsItsValue)
{
    // SetLevel(x): let _equals(Level, x), with Level a global concept.
    QVSLRuleProgram program;
    // The atom is kept by the test because the definition refers to the same concept: what the
    // rule sets there is read back through it.
    const QVSLAtom level = QVSLAtom::MakeConcept(new QVSLConcept(QVEnum("Level")));
    QVSLUserRule* rule = program.AddUserRule(QVEnum("SetLevel"), 1);
    QVSLDefinitionBuilder body(program, rule, {"x"});
    body.Let("_equals", {body.Const(level), Param(0)});
    // Without statements the query has no solution, but the fact is queued once and applied.
    EXPECT_FALSE(program.Query("SetLevel", Atoms({Num(4)}), [](const QVSLStack&) { ADD_FAILURE(); }));
    // The query returned false and yet changed state. Its result tells whether there was a
    // solution, not whether facts were applied.
    EXPECT_EQ(level.GetConcept()->GetValue(), Num(4));
}

TEST(QVSLRuleProgramTest, DeferredRemovalsGoBeforeAdditions)
{
    QVSLRuleProgram program;
    QVSLUserRule* val = program.AddUserRule(QVEnum("Val"), 1);
    QVSLDefinitionBuilder(program, val, {"v"});
    program.AddFact(val, Atoms({Num(1)}));
    // Deferred changes are queued against an entry point rather than a rule. Variant 0, with each
    // argument bound, fits a complete fact. Nothing is changed until ApplyDeferredFacts runs.
    QVSLRuleEntryPoint* entryPoint = program.GetEntryPoint(QVSLRuleVariant{val, 0});
    program.DeferFactAddition(entryPoint, Atoms({Num(1)}));
    program.DeferFactRemoval(entryPoint, Atoms({Num(1)}));
    program.ApplyDeferredFacts();
    // The stored 1 went first, then the added one joined: one fact remains.
    EXPECT_EQ(StoredFacts(program, "Val", 1).size(), 1u);
    EXPECT_TRUE(program.GetDeferredFactRemovals().IsEmpty());
}

TEST(QVSLRuleProgramTest, UnknownRulesAndWrongCountsAreRefused)
{
    GraphProgram graph;
    QVReportRecorder reports;
    EXPECT_FALSE(graph.mProgram.Query("Missing", Atoms({Num(1)}), [](const QVSLStack&) { ADD_FAILURE(); }));
    EXPECT_TRUE(reports.Contains("Query: No rule \"Missing\" with 1 parameters"));
    // Edge exists with two parameters. Since count is part of the lookup, one atom gives the same
    // report as an unknown name.
    EXPECT_FALSE(graph.mProgram.Query("Edge", Atoms({Num(1)}), [](const QVSLStack&) { ADD_FAILURE(); }));
    EXPECT_TRUE(reports.Contains("Query: No rule \"Edge\" with 1 parameters"));
    EXPECT_FALSE(graph.mProgram.CallProduction("Missing", 5, Atoms({})));
    EXPECT_TRUE(reports.Contains("CallProduction: No rule \"Missing\" with 0 parameters"));
    // Callers may pass on the null of a failed lookup: a fact without a rule is refused with
    // false, in a query as well as in AddFact.
    EXPECT_FALSE(graph.mProgram.Query(QVSLFact(nullptr, Atoms({})), [](const QVSLStack&) { ADD_FAILURE(); }));
    EXPECT_FALSE(graph.mProgram.AddFact(nullptr, Atoms({})));

    // A fact or a production call of the wrong count never reaches a rule.
    const size_t before = reports.GetCount();
    EXPECT_FALSE(graph.mProgram.AddFact(graph.mpEdge, Atoms({Str("a")})));
    EXPECT_GT(reports.GetCount(), before);
    EXPECT_TRUE(StoredFacts(graph.mProgram, "Edge", 2).empty());
    EXPECT_FALSE(graph.mProgram.Query(QVSLFact(graph.mpEdge, Atoms({Str("a")})), [](const QVSLStack&) {}));
    EXPECT_FALSE(graph.mProgram.RunProductionCall(QVSLProductionCall{graph.mpEdge, Atoms({}), 1}));
}

TEST(QVSLRuleProgramTest, RulesWithTooManyParametersAreRejected)
{
    QVSLRuleProgram program;
    QVReportRecorder reports;
    QVSLUserRule* wide = program.AddUserRule(QVEnum("Wide"), 31);
    QVSLDefinitionBuilder(program, wide, {});
    EXPECT_TRUE(reports.Contains("Rule Wide has 31 parameters; a rule takes at most 30."));

    // The list holds exactly 31 atoms, so the refusals below come from the limit on parameters and
    // not from a mismatch in count.
    QVArray<QVSLAtom> atoms;
    for (int i = 0; i < 31; ++i)
        atoms.Add(Num(i));
    // Preparing it queues no variants (2^31 of them would never end).
    program.PrepareNewRules();
    EXPECT_FALSE(program.AddFact(wide, atoms));
    EXPECT_FALSE(program.Query("Wide", atoms, [](const QVSLStack&) { ADD_FAILURE(); }));
    // The report does not end the matter: the rule pointer is still in the caller's hands, so each
    // later use has to be refused by itself, and the variant reads as failed instead of as waiting
    // to be compiled.
    EXPECT_EQ(program.GetVariantState(QVSLRuleVariant{wide, 0}), QVSLRuleProgram::QVVariantState::QV_FAILED);
}

TEST(QVSLRuleProgramTest, AFailedVariantIsReportedByTheQuery)
{
    // Lost(x): _greater(x, 0) cannot bind a free x.
    QVSLRuleProgram program;
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Lost"), 1);
    QVSLDefinitionBuilder body(program, rule, {"x"});
    body.Call("_greater", {Param(0), body.Const(Num(0))});
    // Preparing before the recorder exists leaves only the reports of the query itself. The
    // variant has failed by then, and the query reports that state and then its own refusal.
    program.PrepareNewRules();

    QVReportRecorder reports;
    EXPECT_FALSE(program.Query("Lost", Atoms({QVSLAtom()}), [](const QVSLStack&) { ADD_FAILURE(); }));
    ASSERT_EQ(reports.GetCount(), 2u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd(), "The rule variant could not be compiled");
    EXPECT_EQ(reports.GetReports()[1].text.GetStd(), "Query: No valid entry point for rule \"Lost\" variant: 1");
    // The failure belongs to variant 1 alone. With x bound to 1, variant 0 just tests 1 > 0.
    EXPECT_TRUE(program.Query("Lost", Atoms({Num(1)}), [](const QVSLStack&) {}));
}

TEST(QVSLRuleProgramTest, UnresolvableVariablesAreNamedForVariantZero)
{
    QVSLRuleProgram program;
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Loose"), 1);
    QVSLDefinitionBuilder body(program, rule, {"x"});
    // No statement mentions this variable, so nothing can bind it, whichever arguments the caller
    // supplies. Variant 0 has all parameters bound, so whatever is unresolved there is the fault
    // of the rule and worth naming, while a failed free variant may merely be one that nobody asks
    // for.
    body.Variable("unused");
    body.Call("_greater", {Param(0), body.Const(Num(0))});
    QVReportRecorder reports;
    program.PrepareNewRules();
    // Variant 0 reports; variant 1 fails silently.
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd(),
              "The rule could not be compiled, there are unresolvable variables\nunused is unresolved\n");
    EXPECT_EQ(program.GetVariantState(QVSLRuleVariant{rule, 1}), QVSLRuleProgram::QVVariantState::QV_FAILED);
}

TEST(QVSLRuleProgramTest, ADefinitionWithoutStatementsIsNotSearched)
{
    // Free parameters and variables do not fail a definition that has only a fact.
    QVSLRuleProgram program;
    QVSLUserRule* log = program.AddUserRule(QVEnum("Log"), 1);
    QVSLDefinitionBuilder(program, log, {"v"});
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Note"), 1);
    QVSLDefinitionBuilder body(program, rule, {"x"});
    // The same kind of unbound variable fails a definition that has a statement to order. Here
    // there is none, so no order is searched for, and even variant 1 with its free x is generated
    // without a report.
    body.Variable("unused");
    body.Let("Log", {Param(0)});
    QVReportRecorder reports;
    program.PrepareNewRules();
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(program.GetVariantState(QVSLRuleVariant{rule, 1}), QVSLRuleProgram::QVVariantState::QV_GENERATED);
}

TEST(QVSLRuleProgramTest, ASelfCallWithEveryArgumentBoundIsLeftOutOfTheChain)
{
    QVSLRuleProgram program;
    QVSLUserRule* val = program.AddUserRule(QVEnum("Val"), 1);
    QVSLDefinitionBuilder(program, val, {"v"});
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Again"), 1);
    // While variant 0 is compiled, the call to Again with x bound asks for variant 0 itself, which
    // has no entry point yet. It is dropped with two reports, and the variant still counts as
    // compiled.
    QVSLDefinitionBuilder(program, rule, {"x"}).Call("Val", {Param(0)}).Call("Again", {Param(0)});
    QVReportRecorder reports;
    program.PrepareNewRules();
    EXPECT_TRUE(reports.Contains("Recursion detected while compiling rule"));
    EXPECT_TRUE(reports.Contains("Rule doesn't have an entry point yet"));

    const QVSLUserRuleEntryPoint* entryPoint =
        static_cast<const QVSLUserRuleEntryPoint*>(program.FindExistingEntryPoint(QVSLRuleVariant{rule, 0}));
    ASSERT_NE(entryPoint, nullptr);
    // The chain holds the Val call and nothing after it, which shows that the self call is gone
    // and not merely moved.
    const QVSLRuleCall* first = entryPoint->GetDefinitions()[0]->GetFirstCall();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNext(), nullptr);

    // The free variant was compiled after variant 0, so its self call (bound) is kept.
    program.AddFact(val, Atoms({Num(1)}));
    program.AddFact(val, Atoms({Num(2)}));
    // In the free variant Val binds x first, so the self call becomes a bound one and runs the
    // finished variant 0. Both 1 and 2 pass that second test, as variant 0 checks Val again.
    EXPECT_EQ(Column(QuerySolutions(program, "Again", Atoms({QVSLAtom()})), 0),
              (std::vector<std::string>{"1.000000", "2.000000"}));

    // A self call that needs the very variant being compiled cannot be placed.
    QVSLUserRule* loop = program.AddUserRule(QVEnum("Loop"), 1);
    QVSLDefinitionBuilder(program, loop, {"x"}).Call("Loop", {Param(0)});
    program.PrepareNewRules();
    EXPECT_TRUE(reports.Contains("Detected recursion while attempting to generate a rule!"));
    // With x free, the only statement that could bind x is the call to Loop with x free, which is
    // variant 1 again. Leaving it out would leave x without a value, so the variant fails. In
    // variant 0 x is already bound and the call can go.
    EXPECT_EQ(program.GetVariantState(QVSLRuleVariant{loop, 1}), QVSLRuleProgram::QVVariantState::QV_FAILED);
    EXPECT_EQ(program.GetVariantState(QVSLRuleVariant{loop, 0}), QVSLRuleProgram::QVVariantState::QV_GENERATED);
}

TEST(QVSLRuleProgramTest, AFactOfARuleWithoutEntryPointFailsTheDefinition)
{
    // Bad(x): Val(x), let Wide(x ...): Wide cannot be compiled, so neither can Bad.
    QVSLRuleProgram program;
    QVSLUserRule* val = program.AddUserRule(QVEnum("Val"), 1);
    QVSLDefinitionBuilder(program, val, {"v"});
    QVReportRecorder reports;
    QVSLUserRule* self = program.AddUserRule(QVEnum("SelfFact"), 1);
    // Storing this fact needs variant 0 of SelfFact, the very one being compiled. A self call
    // among the statements can be left out, but a fact without an entry point has nowhere to go,
    // so the whole definition fails.
    QVSLDefinitionBuilder(program, self, {"x"}).Call("Val", {Param(0)}).Let("SelfFact", {Param(0)});
    program.PrepareNewRules();
    EXPECT_TRUE(reports.Contains("Could not find entry point for fact!"));
    EXPECT_EQ(program.GetVariantState(QVSLRuleVariant{self, 0}), QVSLRuleProgram::QVVariantState::QV_FAILED);
}

TEST(QVSLRuleProgramTest, AQueryOfADefinitionWithNewConceptsKeepsItsVariablesInPlace)
{
    // Make(x): concept c; _equals(x, 3) with x free. A query creates no concepts, but x and the
    // variable entries stay where the plan expects them.
    QVSLRuleProgram program;
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Make"), 1);
    QVSLDefinitionBuilder body(program, rule, {"x"});
    body.Concept("c");
    const QVSLStackRef v = body.Variable("v");
    // The stack is x at 0, the constant 3 at 1, c at 2 and v at 3. The first call writes v and the
    // second copies it to x. If a query left out the slot of c, v would move to 2 and both calls
    // would address the wrong entry.
    body.Call("_equals", {v, body.Const(Num(3))}).Call("_equals", {Param(0), v});
    EXPECT_EQ(Column(QuerySolutions(program, "Make", Atoms({QVSLAtom()})), 0), (std::vector<std::string>{"3.000000"}));
}
