/*
 * Checks how a rule definition lays out its stack, reports bad input and prints itself, and how
 * stored facts answer a call. The first tests build definitions with a QVSLDefinitionBuilder on a
 * rule of a fresh QVSLRuleProgram; references such as Param(1), or what Variable returns, count
 * within one stack section until the definition turns them into absolute positions. A
 * QVReportRecorder is created right before the step it watches, since it is read for what that
 * step reports. The last two tests need no program: a fact list is made for a rule directly, and a
 * trivial entry point reads that list.
 */
#include "common/QVTestSupport.h"
#include "rules/evaluation/entrypoints/QVSLUserRuleTrivialEntryPointDef.h"
#include "rules/evaluation/facts/QVSLFact.h"
#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLRuleRefStatement.h"
#include "rules/QVSLEvalTestSupport.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Print(const QVSLUserRuleDef& inDefinition)
{
    std::ostringstream text;
    inDefinition.Print(text);
    return text.str();
}
} // namespace

TEST(QVSLRuleDefTest, StackLayoutAndNames)
{
    QVSLRuleProgram program;
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Layout"), 2);
    QVSLDefinitionBuilder builder(program, rule, {"a", "b"});
    builder.Const(Num(5));
    builder.Concept("NewRoom");
    builder.Variable("x");
    const QVSLStackRef y = builder.Variable("y");
    // Sections follow each other as parameters, locals, new concepts, variables, and an absolute
    // index adds the sizes of the sections before. Here that is 2 + 1 + 1, so y, the second
    // variable with index 1 in its section, lands at 4 + 1 = 5.
    const QVSLUserRuleDef& definition = *builder.Get();

    EXPECT_EQ(definition.GetAbsoluteIndex(y), 5);
    EXPECT_EQ(definition.GetAbsoluteIndex(Param(1)), 1);
    EXPECT_EQ(definition.GetAbsoluteIndex(Local(0)), 2);
    EXPECT_EQ(definition.GetAbsoluteIndex(NewConcept(0)), 3);
    // A reference whose first member names none of the sections resolves to 0, the same index as
    // the first parameter, so the result alone does not tell a caller that the reference was bad.
    EXPECT_EQ(definition.GetAbsoluteIndex(QVSLStackRef{7, 1}), 0);
    EXPECT_EQ(definition.GetStackName(2), QVEnum("5.000000"));
    EXPECT_EQ(definition.GetStackName(5), QVEnum("y"));

    std::ostringstream stack;
    definition.PrintStack(stack);
    EXPECT_EQ(stack.str(), "0 (Parameter): a\n1 (Parameter): b\n2 (Local): 5.000000\n3 (New Concept): NewRoom\n"
                           "4 (Variable): x\n5 (Variable): y\n");

    // Index 6 is one past y, the last entry. The lookup reports it and still returns a printable
    // name.
    QVReportRecorder reports;
    EXPECT_EQ(definition.GetStackName(6), QVEnum("{Invalid Stack Value}"));
    EXPECT_TRUE(reports.Contains("Invalid Stack Index!"));
}

TEST(QVSLRuleDefTest, DuplicateVariableIsReportedAndStillAdded)
{
    QVSLRuleProgram program;
    QVSLDefinitionBuilder builder(program, program.AddUserRule(QVEnum("Dup"), 0), {});
    builder.Variable("x");
    QVReportRecorder reports;
    // The duplicate gets a slot of its own, index 1 after the first x at 0, so the two references
    // stay distinct although their names are equal.
    const QVSLStackRef second = builder.Variable("x");
    EXPECT_EQ(second.mIndex, 1);
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd(), "Local atom x already defined in rule Dup.");
}

TEST(QVSLRuleDefTest, WrongArgumentCountsAreReportedTwiceAndKept)
{
    QVSLRuleProgram program;
    QVSLUserRule* target = program.AddUserRule(QVEnum("Target"), 1);
    QVSLDefinitionBuilder builder(program, program.AddUserRule(QVEnum("Caller"), 1), {"a"});
    QVReportRecorder reports;
    // The count is checked at two levels, for the local fact and for the rule call inside it,
    // hence two reports for one mistake. Neither check drops the fact.
    builder.Get()->AddLocalFact(target, Refs({Param(0), Param(0)}));
    ASSERT_EQ(reports.GetCount(), 2u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd(), "Local fact Target requires 1 parameters, but 2 were passed in.");
    EXPECT_EQ(reports.GetReports()[1].text.GetStd(), "Rule Target requires 1 parameters, but 2 were passed in.");
    EXPECT_EQ(builder.Get()->GetLocalFacts().GetCount(), 1);

    builder.Get()->AddRuleReference(target, Refs({}), QVSLSourceSpan{});
    EXPECT_TRUE(reports.Contains("Subrule reference Target requires 1 parameters, but 0 were passed in."));
    EXPECT_EQ(builder.Get()->GetStatements().GetCount(), 1);

    // The fact built for a production call checks the same.
    QVSLFact fact(target, Atoms({}));
    EXPECT_TRUE(reports.Contains("Fact Target requires 1 parameters, but 0 were passed in."));
}

TEST(QVSLRuleDefTest, PrintShowsEverySection)
{
    QVSLRuleProgram program;
    program.AddUserRule(QVEnum("Fact1"), 1);
    QVSLUserRule* rule = program.AddUserRule(QVEnum("Shown"), 1);
    QVSLDefinitionBuilder trivial(program, rule, {"a"});
    // With neither statements nor facts the definition counts as trivial. Sections without entries
    // are left out of the text, while weight and priority show their defaults, 1 and 0.
    EXPECT_EQ(Print(*trivial.Get()),
              "Rule Parameters:\n    0: a\nProduction Weight:1\nProduction Priority:0\nTrivial Variant\n");

    QVSLDefinitionBuilder full(program, rule, {"a"});
    const QVSLStackRef x = full.Variable("x");
    // The text follows a fixed section order, not the order of the builder calls: the fact from
    // Let is printed above the subrule from Call, though it was added later.
    full.Call("_equals", {x, full.Const(Num(2))}).Let("Fact1", {x}).Weight(2.5);
    EXPECT_EQ(Print(*full.Get()), "Rule Parameters:\n"
                                  "    0: a\n"
                                  "Local Concepts:\n"
                                  "    0: 2.000000\n"
                                  "Local Variables:\n"
                                  "    0: x\n"
                                  "Local Facts:\n"
                                  "    Fact\n"
                                  "        Rule: Fact1, 1\n"
                                  "        Parameters: \n"
                                  "            Variable: 0\n"
                                  "Production Weight:2.5\n"
                                  "Production Priority:0\n"
                                  "Sub Rules:\n"
                                  "    Subrule Reference\n"
                                  "        Rule: _equals/2\n"
                                  "        Parameters: \n"
                                  "            Variable: 0\n"
                                  "            Local: 0\n");

    // The rule's signature names the parameters only when it has one definition.
    std::ostringstream signature;
    // Shown now has two definitions, which could name the parameter differently, so the signature
    // falls back to the neutral arg0.
    rule->PrintSignature(signature);
    EXPECT_EQ(signature.str(), "Shown(arg0)");
    QVSLUserRule* single = program.AddUserRule(QVEnum("Single"), 2);
    QVSLDefinitionBuilder only(program, single, {"room", "door"});
    std::ostringstream named;
    single->Print(named);
    // Only the first line, the signature, is compared; what Print writes after it is not checked
    // here.
    EXPECT_EQ(named.str().substr(0, named.str().find('\n')), "Single(room, door)");
    std::ostringstream empty;
    program.AddUserRule(QVEnum("Empty"), 0)->Print(empty);
    EXPECT_EQ(empty.str(), "Empty() (Trivial)\n");
}

TEST(QVSLRuleDefTest, FactListAddsRemovesAndRefusesWrongCounts)
{
    QVSLUserRule rule(QVEnum("Pair"), 2);
    QVSmartReference<QVSLUserRuleTrivialFacts> facts(new QVSLUserRuleTrivialFacts(&rule));
    EXPECT_TRUE(facts->AddFact(Atoms({Num(1), Num(2)})));
    EXPECT_TRUE(facts->AddFact(Atoms({Num(3), Num(4)})));
    EXPECT_TRUE(facts->AddFact(Atoms({Num(1), Num(2)})));

    // Only the first copy of a tuple stored twice goes.
    facts->RemoveFact(Atoms({Num(1), Num(2)}));
    // Removal closes the gap and keeps the order: (1,2), (3,4), (1,2) becomes (3,4), (1,2).
    // Filling the hole with the last tuple would have given (1,2), (3,4) instead.
    ASSERT_EQ(facts->GetCount(), 2);
    EXPECT_EQ(facts->GetTuple(0)[0], Num(3));
    EXPECT_EQ(facts->GetTuple(0)[1], Num(4));
    EXPECT_EQ(facts->GetTuple(1)[0], Num(1));
    EXPECT_EQ(facts->GetTuple(1)[1], Num(2));
    // A removal matches on the positions it gives.
    facts->RemoveFact(Atoms({Num(3)}));
    EXPECT_EQ(facts->GetCount(), 1);
    facts->RemoveFact(Atoms({Num(9), Num(9)}));
    EXPECT_EQ(facts->GetCount(), 1);

    QVReportRecorder reports;
    // Unlike a removal, an addition needs exactly as many atoms as the rule has parameters. Too
    // many and too few are each reported once and leave the list as it was.
    EXPECT_FALSE(facts->AddFact(Atoms({Num(1), Num(2), Num(3)})));
    EXPECT_FALSE(facts->AddFact(Atoms({Num(1)})));
    EXPECT_EQ(reports.GetCount(), 2u);
    EXPECT_EQ(facts->GetCount(), 1);

    // The walk hands out copies, so a callback may change the facts; facts added meanwhile
    // are not visited.
    std::vector<std::string> walked;
    facts->ForEach([&](const QVArray<QVSLAtom>& inTuple) {
        walked.push_back(Text(inTuple));
        facts->AddFact(Atoms({Num(5), Num(6)}));
        return QVSL_CONTINUE;
    });
    EXPECT_EQ(walked, (std::vector<std::string>{"1.000000,2.000000"}));
    EXPECT_EQ(facts->GetCount(), 2);
    int32_t visits = 0;
    // Two tuples are stored by now, (1,2) and (5,6), so a single visit shows that QVSL_STOP ends
    // the walk.
    facts->ForEach([&](const QVArray<QVSLAtom>&) { return ++visits == 1 ? QVSL_STOP : QVSL_CONTINUE; });
    EXPECT_EQ(visits, 1);

    facts->Clear();
    EXPECT_EQ(facts->GetCount(), 0);
}

TEST(QVSLRuleDefTest, TrivialDefinitionMatchesBoundAndWritesFreeArguments)
{
    QVSLUserRule rule(QVEnum("Pair"), 2);
    QVSmartReference<QVSLUserRuleTrivialFacts> facts(new QVSLUserRuleTrivialFacts(&rule));
    facts->AddFact(Atoms({Num(1), Num(5)}));
    facts->AddFact(Atoms({Num(2), Num(6)}));
    facts->AddFact(Atoms({Num(1), Num(7)}));
    // The second argument is the variant, a bit mask in which a set bit marks a free argument: 2
    // leaves the second argument of Pair free and the first bound.
    QVSLUserRuleTrivialEntryPointDef second(&rule, 2, facts.Get());

    QVSLStack stack;
    // The caller lays out the arguments before evaluating: the bound value at 0 and a placeholder
    // at 1 that each matching tuple overwrites.
    stack.Push(Num(1));
    stack.PushPlaceholders(1);
    std::vector<QVSLAtom> seen;
    // The result counts solutions. (1,5) and (1,7) agree with the bound 1, while (2,6) is passed
    // over without a callback.
    EXPECT_EQ(second.Evaluate(stack,
                              [&]() {
                                  seen.push_back(stack.Get(1));
                                  return QVSL_CONTINUE;
                              }),
              2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Num(5));
    EXPECT_EQ(seen[1], Num(7));
    EXPECT_EQ(stack.Get(1), Num(7)); // the last written value stays

    // The solution on which the callback stops is still counted: (1,5) gives 1 and (1,7) is not
    // reached.
    EXPECT_EQ(second.Evaluate(stack, []() { return QVSL_STOP; }), 1);

    // Both bound: a plain test.
    QVSLUserRuleTrivialEntryPointDef both(&rule, 0, facts.Get());
    QVSLStack bound;
    bound.Push(Num(2));
    bound.Push(Num(6));
    EXPECT_EQ(both.Evaluate(bound, []() { return QVSL_CONTINUE; }), 1);
}
