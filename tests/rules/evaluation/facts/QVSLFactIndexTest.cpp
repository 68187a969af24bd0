#include "rules/evaluation/entrypoints/QVSLUserRuleTrivialEntryPointDef.h"
#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
QVSLAtom TableOf(double inValue)
{
    QVSLTable* table = QVSLTable::TakeFromPool();
    const QVSLAtom atom(table);
    table->SetAtom(Str("v"), Num(inValue));
    return atom;
}

// Values that are equal without being identical (both zeros, vectors and tables in separate
// boxes), one that equals nothing (NaN) and the plain kinds.
std::vector<QVSLAtom> Keys()
{
    return {Num(0.0),          Num(-0.0),         Num(std::nan("")), Num(3),          Str("a"),
            Str("b"),          QVSLAtom(),        QVSLAtom::MakeVector(1, 2, 3),    QVSLAtom::MakeVector(1, 2, 3),
            QVSLAtom::MakeVector(-0.0f, 0, 0), QVSLAtom::MakeVector(0, 0, 0), TableOf(1), TableOf(1), TableOf(2),
            QVSLAtom::MakeBool(false)};
}

// Indices of the stored tuples that a scan would answer for the bound values of inQuery, in
// stored order.
std::vector<int32_t> ScanAnswers(const QVSLUserRuleTrivialFacts& inFacts, int32_t inVariant,
                                 const std::vector<QVSLAtom>& inQuery)
{
    std::vector<int32_t> answers;
    for (int32_t t = 0; t < inFacts.GetCount(); ++t)
    {
        bool matches = true;
        for (int32_t i = 0; i < inFacts.GetArity() && matches; ++i)
            matches = ((inVariant >> i) & 1) != 0 || inFacts.GetTuple(t)[i] == inQuery[i];
        if (matches)
            answers.push_back(t);
    }
    return answers;
}

// The answers of the entry point as the tuple index of each (the third column numbers them).
std::vector<int32_t> QueryAnswers(QVSLUserRuleTrivialEntryPointDef& ioDefinition, const std::vector<QVSLAtom>& inQuery)
{
    QVSLStack stack;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (((ioDefinition.GetVariant() >> i) & 1) != 0)
            stack.PushPlaceholders(1);
        else
            stack.Push(inQuery[static_cast<size_t>(i)]);
    }
    std::vector<int32_t> answers;
    ioDefinition.Evaluate(stack, [&]() {
        answers.push_back(static_cast<int32_t>(stack.Get(2).GetRawNumber()));
        return QVSL_CONTINUE;
    });
    return answers;
}
} // namespace

// Every pair of keys stored twice in a store large enough to be indexed: each variant, asked
// for every stored pair, answers what a scan answers, in the same order.
TEST(QVSLFactIndexTest, IndexedQueriesAnswerAsAScanInStoredOrder)
{
    QVSLUserRule rule(QVEnum("Triple"), 3);
    QVSmartReference<QVSLUserRuleTrivialFacts> facts(new QVSLUserRuleTrivialFacts(&rule));
    const std::vector<QVSLAtom> keys = Keys();
    int32_t number = 0;
    for (int round = 0; round < 2; ++round)
    {
        for (size_t a = 0; a < keys.size(); ++a)
        {
            for (size_t b = 0; b < keys.size(); b += 3)
            {
                ASSERT_TRUE(facts->AddFact(Atoms({keys[a], keys[(a + b) % keys.size()], Num(number)})));
                ++number;
            }
        }
    }
    for (const int32_t variant : {4, 5, 6})
    {
        QVSLUserRuleTrivialEntryPointDef definition(&rule, variant, facts.Get());
        for (size_t a = 0; a < keys.size(); ++a)
        {
            for (size_t b = 0; b < keys.size(); ++b)
            {
                const std::vector<QVSLAtom> query{keys[a], keys[b], QVSLAtom()};
                EXPECT_EQ(QueryAnswers(definition, query), ScanAnswers(*facts, variant, query))
                    << "variant " << variant << " keys " << a << ", " << b;
            }
        }
    }
    // NaN matches nothing, not even the tuples that hold it.
    QVSLUserRuleTrivialEntryPointDef first(&rule, 6, facts.Get());
    EXPECT_TRUE(QueryAnswers(first, {Num(std::nan("")), QVSLAtom(), QVSLAtom()}).empty());
    // Both zeros find the same tuples.
    EXPECT_EQ(QueryAnswers(first, {Num(0.0), QVSLAtom(), QVSLAtom()}),
              QueryAnswers(first, {Num(-0.0), QVSLAtom(), QVSLAtom()}));
}

// Facts added after an index was built are found by it; a removal renumbers the tuples and the
// index is built again.
TEST(QVSLFactIndexTest, TheIndexFollowsAdditionsAndRemovals)
{
    QVSLUserRule rule(QVEnum("Triple"), 3);
    QVSmartReference<QVSLUserRuleTrivialFacts> facts(new QVSLUserRuleTrivialFacts(&rule));
    for (int i = 0; i < 20; ++i)
        facts->AddFact(Atoms({Num(i % 4), Num(0), Num(i)}));
    QVSLUserRuleTrivialEntryPointDef definition(&rule, 6, facts.Get());
    EXPECT_EQ(QueryAnswers(definition, {Num(1), QVSLAtom(), QVSLAtom()}), (std::vector<int32_t>{1, 5, 9, 13, 17}));
    facts->AddFact(Atoms({Num(1), Num(0), Num(20)}));
    EXPECT_EQ(QueryAnswers(definition, {Num(1), QVSLAtom(), QVSLAtom()}), (std::vector<int32_t>{1, 5, 9, 13, 17, 20}));
    facts->RemoveFact(Atoms({Num(1), Num(0), Num(5)}));
    facts->RemoveFact(Atoms({Num(2)}));
    EXPECT_EQ(QueryAnswers(definition, {Num(1), QVSLAtom(), QVSLAtom()}), (std::vector<int32_t>{1, 9, 13, 17, 20}));
    facts->Clear();
    EXPECT_TRUE(QueryAnswers(definition, {Num(1), QVSLAtom(), QVSLAtom()}).empty());
}

// A callback that changes the facts: tuples added during the walk are not visited, and after a
// removal the walk goes on by position, as the scan of the stored tuples does.
TEST(QVSLFactIndexTest, CallbacksThatChangeTheFactsWalkOnByPosition)
{
    QVSLUserRule rule(QVEnum("Triple"), 3);
    QVSmartReference<QVSLUserRuleTrivialFacts> facts(new QVSLUserRuleTrivialFacts(&rule));
    for (int i = 0; i < 12; ++i)
        facts->AddFact(Atoms({Num(i % 2), Num(0), Num(i)}));
    QVSLUserRuleTrivialEntryPointDef definition(&rule, 6, facts.Get());

    QVSLStack stack;
    stack.Push(Num(0));
    stack.PushPlaceholders(2);
    std::vector<int32_t> seen;
    definition.Evaluate(stack, [&]() {
        seen.push_back(static_cast<int32_t>(stack.Get(2).GetRawNumber()));
        facts->AddFact(Atoms({Num(0), Num(0), Num(100 + static_cast<double>(seen.size()))}));
        return QVSL_CONTINUE;
    });
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 4, 6, 8, 10}));

    // Removing tuple 0 while at tuple 2 (position 2): the tuples move up by one, and the walk
    // goes on from position 3, which now holds tuple 4... as the scan would.
    facts->Clear();
    for (int i = 0; i < 12; ++i)
        facts->AddFact(Atoms({Num(i % 2), Num(0), Num(i)}));
    seen.clear();
    definition.Evaluate(stack, [&]() {
        seen.push_back(static_cast<int32_t>(stack.Get(2).GetRawNumber()));
        if (seen.size() == 2)
            facts->RemoveFact(Atoms({Num(0), Num(0), Num(0)}));
        return QVSL_CONTINUE;
    });
    // Position 3 now holds tuple 4 (a match), position 4 tuple 5, position 5 tuple 6 ...
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 2, 4, 6, 8, 10}));
}
