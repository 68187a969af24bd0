#include "rules/program/QVSLBindingPlanner.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/QVSLEvalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
QVArray<int32_t> Indices(std::initializer_list<int32_t> inIndices)
{
    QVArray<int32_t> indices;
    for (int32_t index : inIndices)
        indices.Add(index);
    return indices;
}

// The chosen statements as "name/mask" in run order.
std::vector<std::string> Plan(const QVSLBindingPlanner& inPlanner)
{
    std::vector<std::string> plan;
    for (const QVSLBindingPlanner::ChosenStatement& chosen : inPlanner.GetChosen())
        plan.push_back(std::string(chosen.mStatement.mpRule->GetName().c_str()) + "/" + std::to_string(chosen.mMask));
    return plan;
}

std::vector<int32_t> Sorted(const QVArray<int32_t>& inIndices)
{
    std::vector<int32_t> sorted(inIndices.begin(), inIndices.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
} // namespace

TEST(QVSLBindingPlannerTest, WithoutStatementsOnlyAnEmptyUnboundSetSolves)
{
    QVSLRecordingProgram program;
    QVSLBindingPlanner bound(&program);
    EXPECT_TRUE(bound.Solve());

    QVSLBindingPlanner unbound(&program);
    unbound.AddUnbound(3);
    EXPECT_FALSE(unbound.Solve());
    EXPECT_EQ(Sorted(unbound.GetFewestUnbound()), std::vector<int32_t>{3});
}

TEST(QVSLBindingPlannerTest, StatementsInAWorkableOrderKeepIt)
{
    // Path(a, b) for variant 2: Edge(a, x), Edge(x, b) with x a variable (a = 0, b = 1, x = 2).
    QVSLUserRule edge(QVEnum("Edge"), 2);
    QVSLRecordingProgram program;
    program.SetAvailable(&edge, {2});
    QVSLBindingPlanner planner(&program);
    planner.AddUnbound(1);
    planner.AddUnbound(2);
    planner.AddStatement(&edge, QVSLSourceSpan{}, Indices({0, 2}));
    planner.AddStatement(&edge, QVSLSourceSpan{}, Indices({2, 1}));

    ASSERT_TRUE(planner.Solve());
    EXPECT_EQ(Plan(planner), (std::vector<std::string>{"Edge/2", "Edge/2"}));
    EXPECT_EQ(planner.GetChosen()[0].mStatement.mArguments[1], 2);
    EXPECT_TRUE(planner.GetPending().IsEmpty());
    EXPECT_TRUE(planner.GetUnbound().IsEmpty());
    // No backtracking: one question per placement.
    EXPECT_EQ(program.mAsked.size(), 2u);
}

TEST(QVSLBindingPlannerTest, ReordersWhenTheFirstStatementCannotRunYet)
{
    // _greater(x, 3), then _equals(x, 5): _greater has only variant 0, so _equals goes first.
    QVSLRuleProgram natives;
    QVSLRule* greater = natives.FindRule(QVEnum("_greater"), 2);
    QVSLRule* equals = natives.FindRule(QVEnum("_equals"), 2);
    QVSLBindingPlanner planner(&natives);
    planner.AddUnbound(0); // x; 1 and 2 are the constants 3 and 5
    planner.AddStatement(greater, QVSLSourceSpan{}, Indices({0, 1}));
    planner.AddStatement(equals, QVSLSourceSpan{}, Indices({0, 2}));

    ASSERT_TRUE(planner.Solve());
    EXPECT_EQ(Plan(planner), (std::vector<std::string>{"_equals/1", "_greater/0"}));
}

TEST(QVSLBindingPlannerTest, BacktracksOutOfADeadEnd)
{
    // A(x) can bind x; B(x, y) can only run with both free. Placing A first leaves B needing
    // mask 2, which it lacks, so the search backs out and places B first.
    QVSLUserRule a(QVEnum("A"), 1);
    QVSLUserRule b(QVEnum("B"), 2);
    QVSLRecordingProgram program;
    program.SetAvailable(&a, {1});
    program.SetAvailable(&b, {3});
    QVSLBindingPlanner planner(&program);
    planner.AddUnbound(0);
    planner.AddUnbound(1);
    planner.AddStatement(&a, QVSLSourceSpan{}, Indices({0}));
    planner.AddStatement(&b, QVSLSourceSpan{}, Indices({0, 1}));

    ASSERT_TRUE(planner.Solve());
    EXPECT_EQ(Plan(planner), (std::vector<std::string>{"B/3", "A/0"}));
    const std::vector<std::pair<QVSLRule*, int32_t>> asked = {{&a, 1}, {&b, 2}, {&b, 3}, {&a, 0}};
    EXPECT_EQ(program.mAsked, asked);
}

TEST(QVSLBindingPlannerTest, FailureRestoresTheListsAndReportsTheFewestUnbound)
{
    // Index 0 is a parameter bound by the variant; 1 is bound by A; 5 is a variable that no
    // statement mentions.
    QVSLUserRule a(QVEnum("A"), 2);
    QVSLUserRule b(QVEnum("B"), 1);
    QVSLRecordingProgram program;
    program.SetAvailable(&a, {2});
    QVSLBindingPlanner planner(&program);
    planner.AddUnbound(1);
    planner.AddUnbound(5);
    planner.AddStatement(&b, QVSLSourceSpan{}, Indices({0}));
    planner.AddStatement(&a, QVSLSourceSpan{}, Indices({0, 1}));

    EXPECT_FALSE(planner.Solve());
    EXPECT_TRUE(planner.GetChosen().IsEmpty());
    ASSERT_EQ(planner.GetPending().GetCount(), 2);
    EXPECT_EQ(planner.GetPending()[0].mpRule, &b);
    EXPECT_EQ(planner.GetPending()[1].mpRule, &a);
    EXPECT_EQ(Sorted(planner.GetUnbound()), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(Sorted(planner.GetFewestUnbound()), std::vector<int32_t>{5});
}

TEST(QVSLBindingPlannerTest, AHopelessBodyIsNotSearchedInEveryOrder)
{
    // Fourteen statements that run in any order and a variable none of them binds: the plain
    // search would try 14! orders; states that failed once are not searched again.
    std::vector<std::unique_ptr<QVSLUserRule>> rules;
    QVSLRecordingProgram program;
    QVSLBindingPlanner planner(&program);
    planner.AddUnbound(100);
    for (int i = 0; i < 14; ++i)
    {
        rules.push_back(std::make_unique<QVSLUserRule>(QVEnum(("R" + std::to_string(i)).c_str()), 1));
        planner.AddStatement(rules.back().get(), QVSLSourceSpan{}, Indices({i}));
    }
    EXPECT_FALSE(planner.Solve());
    EXPECT_LT(program.mAsked.size(), 14u * 16384u);
    EXPECT_EQ(Sorted(planner.GetFewestUnbound()), std::vector<int32_t>{100});
    EXPECT_EQ(planner.GetPending().GetCount(), 14);
}
