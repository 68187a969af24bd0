/*
 * Runs the built-in rules on small hand-built stacks and checks their solutions, the values they
 * bind and the reports they write. EvaluateNativeRule does the shared work: it puts the arguments
 * on a stack, evaluates one variant and hands back count, continuation calls and stack values as
 * an Outcome. The variant is a bit mask of the open arguments: 1, 2 and 4 leave the first, second
 * or third open, 0 leaves none, and 6 the last two. Other tests assert and retract facts, which
 * change the value of a concept, and send the same operations through a native entry point.
 */
#include "common/QVTestSupport.h"
#include "rules/evaluation/entrypoints/QVSLNativeRuleEntryPoint.h"
#include "rules/evaluation/native/arithmetic/QVSLAddRule.h"
#include "rules/evaluation/native/arithmetic/QVSLDivideRule.h"
#include "rules/evaluation/native/arithmetic/QVSLMultiplyRule.h"
#include "rules/evaluation/native/arithmetic/QVSLSubtractRule.h"
#include "rules/evaluation/native/comparison/QVSLEqualsRule.h"
#include "rules/evaluation/native/comparison/QVSLGreaterEqualThanRule.h"
#include "rules/evaluation/native/comparison/QVSLGreaterThanRule.h"
#include "rules/evaluation/native/comparison/QVSLLessEqualThanRule.h"
#include "rules/evaluation/native/comparison/QVSLLessThanRule.h"
#include "rules/evaluation/native/comparison/QVSLNotEqualsRule.h"
#include "rules/evaluation/native/QVSLAtRule.h"
#include "rules/evaluation/native/QVSLPrintRule1.h"
#include "rules/evaluation/native/QVSLPrintRule3.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace
{
const double QV_NAN = std::numeric_limits<double>::quiet_NaN();
const double QV_INF = std::numeric_limits<double>::infinity();

// The result of one evaluation: the count, how often the continuation ran, and the stack
// values after it (a nil atom of the inputs is a placeholder).
struct Outcome
{
    // Kept apart from mCalls because a rule could answer a count without running the continuation
    // as often, or the reverse; the tests compare the two.
    int32_t mCount = 0;
    int32_t mCalls = 0;
    std::vector<QVSLAtom> mValues;
};

Outcome EvaluateNativeRule(QVSLNativeRule& ioRule, int32_t inVariant, std::initializer_list<QVSLAtom> inArguments,
                 QVSLEnumeration inAnswer = QVSL_CONTINUE)
{
    QVSLStack stack;
    for (const QVSLAtom& atom : inArguments)
    {
        // A nil argument cannot be given as a bound value here; it becomes an open slot, which
        // reads as nil until a rule writes to it. The caller has to choose inVariant to match,
        // since nothing derives it from the arguments.
        if (atom.IsNil())
            stack.PushPlaceholders(1);
        else
            stack.Push(atom);
    }
    Outcome outcome;
    // The continuation gives inAnswer after each solution, so QVSL_STOP ends a walk at its first
    // pair and QVSL_CONTINUE lets it run on.
    outcome.mCount = ioRule.Evaluate(stack, inVariant, [&]() -> QVSLEnumeration {
        ++outcome.mCalls;
        return inAnswer;
    });
    // Read after the evaluation, so bound slots show the last values the rule wrote: the rules
    // tested here leave them in place.
    for (int32_t i = 0; i < stack.GetCount(); ++i)
        outcome.mValues.push_back(stack.Get(i));
    return outcome;
}

QVSLAtom ConceptAtom(const char* inName, const QVSLAtom& inValue)
{
    return QVSLAtom::MakeConcept(new QVSLConcept(QVEnum(inName), inValue));
}

QVSLAtom TableAtom(std::initializer_list<std::pair<QVSLAtom, QVSLAtom>> inPairs)
{
    QVSLTable* table = QVSLTable::TakeFromPool();
    const QVSLAtom atom(table);
    for (const auto& pair : inPairs)
        table->SetAtom(pair.first, pair.second);
    return atom;
}
} // namespace

TEST(QVSLNativeRuleTest, PrintWritesDetailedArgumentsToTheDebuggerOutput)
{
    QVSLDebugOutputCapture output;
    QVSLPrintRule1 print1;
    const Outcome one = EvaluateNativeRule(print1, 0, {ConceptAtom("Level", Num(2))});
    EXPECT_EQ(output.GetText(), "Level: 2.000000\n");
    EXPECT_EQ(one.mCount, 1);
    EXPECT_EQ(one.mCalls, 1);

    QVSLPrintRule3 print3;
    EvaluateNativeRule(print3, 0, {Str("a"), Num(1), QVSLAtom::MakeBool(true)});
    // The capture collects: the second expectation holds the first line as well. Numbers print
    // with six decimals, and arguments are joined by a comma and a space.
    EXPECT_EQ(output.GetText(), "Level: 2.000000\na, 1.000000, true\n");
    EXPECT_EQ(print3.GetName(), QVEnum("Print"));
    EXPECT_EQ(print3.GetParameterCount(), 3);
}

TEST(QVSLNativeRuleTest, EqualsTestsAndBinds)
{
    QVSLEqualsRule equals;
    // Different types never equal: a number 1 is not an unsigned 1.
    EXPECT_EQ(EvaluateNativeRule(equals, 0, {Num(1), QVSLAtom::MakeUnsigned(1)}).mCount, 0);
    EXPECT_EQ(EvaluateNativeRule(equals, 0, {Num(1), Num(1)}).mCalls, 1);
    // Arguments are resolved: a concept stands for its value.
    EXPECT_EQ(EvaluateNativeRule(equals, 0, {ConceptAtom("C", Num(3)), Num(3)}).mCount, 1);

    // With the first argument open, it receives the resolved value of the other one: the string x,
    // not the concept C.
    const Outcome first = EvaluateNativeRule(equals, 1, {QVSLAtom(), ConceptAtom("C", Str("x"))});
    EXPECT_EQ(first.mCount, 1);
    EXPECT_EQ(first.mValues[0], Str("x"));
    const Outcome second = EvaluateNativeRule(equals, 2, {Num(9), QVSLAtom()});
    EXPECT_EQ(second.mValues[1], Num(9));

    QVSLNotEqualsRule notEquals;
    EXPECT_EQ(EvaluateNativeRule(notEquals, 0, {Num(1), QVSLAtom::MakeUnsigned(1)}).mCount, 1);
    EXPECT_EQ(EvaluateNativeRule(notEquals, 0, {Num(1), Num(1)}).mCount, 0);
}

TEST(QVSLNativeRuleTest, EqualsFactsSetAndClearAConcept)
{
    QVSLEqualsRule equals;
    const QVSLAtom target = ConceptAtom("Target", QVSLAtom());
    const QVSLAtom source = ConceptAtom("Source", Num(4));

    EXPECT_TRUE(equals.AssertFact(Atoms({target, source})));
    EXPECT_EQ(target.GetConcept()->GetValue(), Num(4)); // resolved
    // The fact is refused when the first argument is no concept, as there is nothing to set, and
    // also when the second argument is missing.
    EXPECT_FALSE(equals.AssertFact(Atoms({Num(1), Num(2)})));
    EXPECT_FALSE(equals.AssertFact(Atoms({target})));

    // The value given is not compared: the concept holds 4, the fact names 123, and the concept is
    // still set back to nil.
    equals.RetractFact(Atoms({target, Num(123)}));
    EXPECT_TRUE(target.GetConcept()->GetValue().IsNil());
}

TEST(QVSLNativeRuleTest, ArithmeticVariants)
{
    QVSLAddRule add;
    QVSLSubtractRule subtract;
    QVSLMultiplyRule multiply;
    QVSLDivideRule divide;
    struct Case
    {
        QVSLNativeRule* mpRule;
        int32_t mVariant;
        double mA, mB, mC; // the free one is ignored
        double mExpected;  // the free one's value (or the tested relation: 1 holds, 0 not)
    };
    // In each row a op b = c. {&subtract, 2, 10, 0, 4, 6} leaves b open and solves 10 - b = 4 to
    // 6. In doubles 0.1 + 0.2 is 0.30000000000000004, so the tested relation with 0.3 does not
    // hold.
    const Case cases[] = {
        {&add, 0, 2, 3, 5, 1},         {&add, 0, 0.1, 0.2, 0.3, 0}, // exact double equality
        {&add, 1, 0, 3, 5, 2},         {&add, 2, 2, 0, 5, 3},       {&add, 4, 2, 3, 0, 5},
        {&subtract, 0, 10, 6, 4, 1},   {&subtract, 1, 0, 6, 4, 10}, {&subtract, 2, 10, 0, 4, 6},
        {&subtract, 4, 10, 6, 0, 4},   {&multiply, 0, 3, 4, 12, 1}, {&multiply, 1, 0, 4, 12, 3},
        {&multiply, 2, 3, 0, 12, 4},   {&multiply, 4, 3, 4, 0, 12}, {&divide, 0, 12, 3, 4, 1},
        {&divide, 1, 0, 3, 4, 12},     {&divide, 2, 12, 0, 4, 3},   {&divide, 4, 12, 3, 0, 4},
        {&divide, 4, 1, 0, 0, QV_INF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mpRule->GetName().c_str()) + " variant " + std::to_string(c.mVariant));
        const QVSLAtom a = c.mVariant == 1 ? QVSLAtom() : Num(c.mA);
        const QVSLAtom b = c.mVariant == 2 ? QVSLAtom() : Num(c.mB);
        const QVSLAtom cc = c.mVariant == 4 ? QVSLAtom() : Num(c.mC);
        const Outcome outcome = EvaluateNativeRule(*c.mpRule, c.mVariant, {a, b, cc});
        if (c.mVariant == 0)
        {
            EXPECT_EQ(outcome.mCount, c.mExpected == 1 ? 1 : 0);
            EXPECT_EQ(outcome.mCalls, outcome.mCount);
            continue;
        }
        // Turns the mask bit into the stack index: 1 to 0, 2 to 1, 4 to 2.
        const int32_t freeIndex = c.mVariant == 1 ? 0 : c.mVariant == 2 ? 1 : 2;
        EXPECT_EQ(outcome.mCount, 1);
        EXPECT_EQ(outcome.mValues[freeIndex], Num(c.mExpected));
    }
    // 0 / 0 is a NaN and still one solution.
    const Outcome nan = EvaluateNativeRule(divide, 4, {Num(0), Num(0), QVSLAtom()});
    EXPECT_EQ(nan.mCount, 1);
    // A NaN is unequal to itself, so this result cannot stand in the table above, where values are
    // compared with ==; the infinity of 1 / 0 can.
    EXPECT_TRUE(std::isnan(nan.mValues[2].GetRawNumber()));
}

TEST(QVSLNativeRuleTest, ArithmeticOnOtherTypesIsReportedWithoutSolution)
{
    QVReportRecorder reports;
    QVSLAddRule add;
    const Outcome outcome = EvaluateNativeRule(add, 4, {Num(1), Str("two"), QVSLAtom()});
    EXPECT_EQ(outcome.mCount, 0);
    EXPECT_EQ(outcome.mCalls, 0);
    // The open slot stays untouched when the types do not fit, so a caller sees nil and not a
    // partial result.
    EXPECT_TRUE(outcome.mValues[2].IsNil());
    EXPECT_TRUE(reports.Contains("Incompatible atom types"));
}

TEST(QVSLNativeRuleTest, AtReadsTestsAndWalksTables)
{
    QVSLAtRule at;
    const QVSLAtom table = TableAtom({{Str("Color"), Str("Red")}, {Num(1), Num(10)}, {Num(2), Num(20)}});

    EXPECT_EQ(EvaluateNativeRule(at, 4, {table, Str("Color"), QVSLAtom()}).mValues[2], Str("Red"));
    // An absent key is a solution with nil; variant 0 against nil holds.
    const Outcome absent = EvaluateNativeRule(at, 4, {table, Str("Size"), QVSLAtom()});
    EXPECT_EQ(absent.mCount, 1);
    EXPECT_TRUE(absent.mValues[2].IsNil());
    EXPECT_EQ(EvaluateNativeRule(at, 0, {table, Str("Size"), QVSLAtom()}).mCount, 1);
    EXPECT_EQ(EvaluateNativeRule(at, 0, {table, Num(1), Num(10)}).mCount, 1);
    EXPECT_EQ(EvaluateNativeRule(at, 0, {table, Num(1), Num(11)}).mCount, 0);
    // A concept holding the table stands for it.
    EXPECT_EQ(EvaluateNativeRule(at, 0, {ConceptAtom("Room", table), Num(2), Num(20)}).mCount, 1);

    // Variant 6 visits every pair and answers how many it visited.
    const Outcome all = EvaluateNativeRule(at, 6, {table, QVSLAtom(), QVSLAtom()});
    EXPECT_EQ(all.mCount, 3);
    EXPECT_EQ(all.mCalls, 3);
    EXPECT_EQ(all.mValues[1], Num(2)); // the last pair stays in the placeholders
    EXPECT_EQ(all.mValues[2], Num(20));
    // The pair at which the walk was stopped counts as visited, so the answer is 1 and not 0.
    EXPECT_EQ(EvaluateNativeRule(at, 6, {table, QVSLAtom(), QVSLAtom()}, QVSL_STOP).mCount, 1);
    // An empty table gives no solution to the walk, in contrast to an absent key in variant 4,
    // which gives one with nil.
    const Outcome empty = EvaluateNativeRule(at, 6, {TableAtom({}), QVSLAtom(), QVSLAtom()});
    EXPECT_EQ(empty.mCount, 0);
    EXPECT_EQ(empty.mCalls, 0);
}

TEST(QVSLNativeRuleTest, AtOnANonTableIsReportedWithoutSolution)
{
    QVReportRecorder reports;
    QVSLAtRule at;
    for (int32_t variant : {0, 4, 6})
    {
        const Outcome outcome = EvaluateNativeRule(at, variant, {Num(3), Num(1), variant == 0 ? Num(1) : QVSLAtom()});
        EXPECT_EQ(outcome.mCount, 0);
        EXPECT_EQ(outcome.mCalls, 0);
    }
    EXPECT_TRUE(reports.Contains("Not a table"));
}

TEST(QVSLNativeRuleTest, AtFactsFillAndEmptyAConceptsTable)
{
    QVSLAtRule at;
    const QVSLAtom room = ConceptAtom("Room", QVSLAtom());
    // Asserting into a concept that holds nil gives it a table first; the pair is then stored with
    // 3 in place of the concept Big.
    EXPECT_TRUE(at.AssertFact(Atoms({room, Str("Size"), ConceptAtom("Big", Num(3))})));
    const QVSLAtom& value = room.GetConcept()->GetValue();
    ASSERT_EQ(value.GetType(), QVSL_ATOM_TABLE);
    EXPECT_EQ(value.GetTable()->GetCount(), 1);
    EXPECT_EQ(value.GetTable()->GetAtom(Str("Size")), Num(3)); // stored resolved

    // Retracting with another value keeps the pair; with the stored value removes it.
    at.RetractFact(Atoms({room, Str("Size"), Num(4)}));
    EXPECT_EQ(value.GetTable()->GetCount(), 1);
    at.RetractFact(Atoms({room, Str("Size"), Num(3)}));
    // Removing the last pair leaves an empty table in the concept; it does not go back to nil.
    EXPECT_EQ(value.GetTable()->GetCount(), 0);

    // A concept holding neither nil nor a table refuses the fact.
    const QVSLAtom number = ConceptAtom("Number", Num(1));
    EXPECT_FALSE(at.AssertFact(Atoms({number, Str("Size"), Num(3)})));
    EXPECT_EQ(number.GetConcept()->GetValue(), Num(1));
    EXPECT_FALSE(at.AssertFact(Atoms({Num(1), Str("Size"), Num(3)})));
}

TEST(QVSLNativeRuleTest, Comparisons)
{
    QVSLGreaterThanRule greater;
    QVSLGreaterEqualThanRule greaterEqual;
    QVSLLessThanRule less;
    QVSLLessEqualThanRule lessEqual;
    struct Case
    {
        QVSLNativeRule* mpRule;
        double mA, mB;
        int32_t mExpected;
    };
    // The NaN rows keep the rules from being written through their opposites: greaterEqual as not
    // less would give 1 for NaN and NaN, and lessEqual as not greater would give 1 for 1 and NaN.
    const Case cases[] = {
        {&greater, 2, 1, 1},
        {&greater, 1, 1, 0},
        {&greater, QV_NAN, 1, 0},
        {&greater, 1, QV_NAN, 0},
        {&greaterEqual, 1, 1, 1},
        {&greaterEqual, 0, 1, 0},
        {&greaterEqual, QV_NAN, QV_NAN, 0},
        {&less, 1, 2, 1},
        {&less, 2, 2, 0},
        {&less, QV_NAN, 1, 0},
        {&lessEqual, 2, 2, 1},
        {&lessEqual, 3, 2, 0},
        {&lessEqual, 1, QV_NAN, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mpRule->GetName().c_str()) + " " + std::to_string(c.mA) + " " +
                     std::to_string(c.mB));
        EXPECT_EQ(EvaluateNativeRule(*c.mpRule, 0, {Num(c.mA), Num(c.mB)}).mCount, c.mExpected);
    }
    // Each argument is followed through a concept holding a concept.
    const QVSLAtom nested = ConceptAtom("Outer", ConceptAtom("Inner", Num(5)));
    EXPECT_EQ(EvaluateNativeRule(greater, 0, {nested, Num(4)}).mCount, 1);

    QVReportRecorder reports;
    EXPECT_EQ(EvaluateNativeRule(less, 0, {Str("one"), Num(4)}).mCount, 0);
    EXPECT_TRUE(reports.Contains("Not a number"));
}

TEST(QVSLNativeRuleTest, UnsupportedVariantsAreReportedByRuleName)
{
    QVSLPrintRule1 print;
    QVSLEqualsRule equals;
    QVSLNotEqualsRule notEquals;
    QVSLAddRule add;
    QVSLSubtractRule subtract;
    QVSLMultiplyRule multiply;
    QVSLDivideRule divide;
    QVSLAtRule at;
    QVSLGreaterThanRule greater;
    QVSLGreaterEqualThanRule greaterEqual;
    QVSLLessThanRule less;
    QVSLLessEqualThanRule lessEqual;
    // The names are those that appear in the report; the unequal rule shares _equals with the
    // equal rule, so its report reads the same.
    const std::pair<QVSLNativeRule*, const char*> rules[] = {
        {&print, "Print"},       {&equals, "_equals"},
        {&notEquals, "_equals"}, {&add, "_add"},
        {&subtract, "_sub"},     {&multiply, "_mul"},
        {&divide, "_div"},       {&at, "_at"},
        {&greater, "_greater"},  {&greaterEqual, "_greaterequal"},
        {&less, "_less"},        {&lessEqual, "_lessequal"},
    };
    for (const auto& [rule, name] : rules)
    {
        QVReportRecorder reports;
        QVSLStack stack;
        stack.PushPlaceholders(rule->GetParameterCount());
        // Variant 3 leaves the first two arguments open, which none of these rules can solve; for
        // Print, with its single parameter, the second bit points past the arguments.
        EXPECT_EQ(rule->Evaluate(stack, 3, []() { return QVSL_CONTINUE; }), 0);
        ASSERT_EQ(reports.GetCount(), 1u) << name;
        EXPECT_EQ(reports.GetReports()[0].text.GetStd(), std::string("Unsupported variant for rule ") + name);
    }
    // Messages carry each rule's source.
    QVReportRecorder reports;
    QVSLStack stack;
    stack.PushPlaceholders(2);
    // A comparison has no way to solve for an open argument, so variant 1 is refused as well.
    greater.Evaluate(stack, 1, []() { return QVSL_CONTINUE; });
    EXPECT_EQ(reports.GetReports()[0].siteKey.GetStd().rfind("QVSLComparisonRules_", 0), 0u);
}

TEST(QVSLNativeRuleTest, NativeEntryPointForwardsToItsRule)
{
    QVSLEqualsRule equals;
    QVSLNativeRuleEntryPoint entryPoint(&equals, 1);
    std::ostringstream text;
    entryPoint.Print(text);
    EXPECT_EQ(text.str(), "Entry Point for Native Rule _equals, 1\n");
    EXPECT_EQ(entryPoint.GetKey(), (QVSLRuleVariant{&equals, 1}));

    QVSLRecordingProgram program;
    QVSLStack stack;
    stack.PushPlaceholders(1);
    stack.Push(Num(8));
    int32_t calls = 0;
    // The variant was fixed when the entry point was made, so Query takes none: the first slot is
    // open and receives 8.
    EXPECT_EQ(entryPoint.Query(program, stack,
                               [&]() {
                                   ++calls;
                                   return QVSL_CONTINUE;
                               }),
              1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stack.Get(0), Num(8));
    // A native rule has no definitions to apply, so Produce answers 0.
    EXPECT_EQ(entryPoint.Produce(program, stack, 5), 0);

    const QVSLAtom target = ConceptAtom("T", QVSLAtom());
    // AddFact and RemoveFact have the effect of the rule's AssertFact and RetractFact: they set
    // and clear the concept T.
    EXPECT_TRUE(entryPoint.AddFact(Atoms({target, Num(2)})));
    EXPECT_EQ(target.GetConcept()->GetValue(), Num(2));
    entryPoint.RemoveFact(Atoms({target, Num(2)}));
    EXPECT_TRUE(target.GetConcept()->GetValue().IsNil());
    int32_t facts = 0;
    // The fact went into the concept rather than a store, so there is nothing to visit.
    entryPoint.ForEachFact([&](const QVArray<QVSLAtom>&) {
        ++facts;
        return QVSL_CONTINUE;
    });
    EXPECT_EQ(facts, 0);
}
