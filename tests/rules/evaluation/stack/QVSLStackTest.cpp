/*
 * Checks a stack whose entries are values, placeholders or references into other stacks. A callee
 * pushes references to its caller's entries: reads follow them to the value at the end of the
 * chain, and a write through one fills the caller's placeholder, which is how a result travels
 * back. A write that ends at a plain value is reported and dropped.
 */
#include "common/QVTestSupport.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/QVSLEvalTestSupport.h"

#include <gtest/gtest.h>

TEST(QVSLStackTest, ReferencesAreFollowedToTheValue)
{
    QVSLStack outer;
    outer.Push(Num(7));
    QVSLStack middle;
    middle.PushReference(&outer, 0);
    QVSLStack inner;
    inner.PushReference(&middle, 0);

    EXPECT_EQ(inner.Get(0), Num(7));
    EXPECT_EQ(inner.GetEntry(0).mKind, QVSLStack::QV_REFERENCE);
}

TEST(QVSLStackTest, ResultWrittenThroughAReferenceLandsInTheCallersPlaceholder)
{
    QVSLStack caller;
    caller.Push(Num(1));
    caller.PushPlaceholders(1);
    QVSLStack callee;
    callee.PushReference(&caller, 1);

    EXPECT_TRUE(caller.Get(1).IsNil());
    callee.SetPlaceholder(0, Num(5));
    EXPECT_EQ(caller.Get(1), Num(5));
    EXPECT_EQ(callee.Get(0), Num(5));
    // The written entry stays a placeholder; were it turned into a value, the second write below
    // would be refused.
    EXPECT_EQ(caller.GetEntry(1).mKind, QVSLStack::QV_PLACEHOLDER);

    // A second write replaces the first.
    callee.SetPlaceholder(0, Num(6));
    EXPECT_EQ(caller.Get(1), Num(6));
}

TEST(QVSLStackTest, WritingIntoAValueIsReportedAndChangesNothing)
{
    QVReportRecorder reports;
    QVSLStack caller;
    caller.Push(Num(1));
    QVSLStack callee;
    callee.PushReference(&caller, 0);

    callee.SetPlaceholder(0, Num(2));
    EXPECT_EQ(caller.Get(0), Num(1));
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text.GetStd(), "Not a placeholder!");
    EXPECT_EQ(reports.GetReports()[0].siteKey.GetStd().rfind("QVSLStack_", 0), 0u);
}

TEST(QVSLStackTest, ReferencesSurviveTheReferencedStackGrowing)
{
    QVSLStack caller;
    caller.PushPlaceholders(1);
    QVSLStack callee;
    // The reference is given as a stack and an index, which is what lets it outlive moved entries.
    callee.PushReference(&caller, 0);
    // The caller's entries move several times.
    for (int i = 0; i < 100; ++i)
        caller.Push(Num(i));
    callee.SetPlaceholder(0, Str("moved"));
    EXPECT_EQ(caller.Get(0), Str("moved"));
}

TEST(QVSLStackTest, CapacityCountsAndValues)
{
    QVSLStack stack;
    stack.Push(Num(1));
    stack.PushPlaceholders(2);
    stack.Push(Num(4));
    const int32_t capacity = stack.GetCapacity();

    QVArray<QVSLAtom> values;
    stack.GetValues(0, values);
    EXPECT_TRUE(values.IsEmpty());
    stack.GetValues(4, values);
    EXPECT_EQ(Text(values), "1.000000,{nil},{nil},4.000000");

    stack.SetCapacity(capacity);
    EXPECT_EQ(stack.GetCount(), 4);
    stack.CutBack(2);
    EXPECT_EQ(stack.GetCount(), 2);
    stack.CutBack(3); // never grows
    EXPECT_EQ(stack.GetCount(), 2);
    // Two entries are left here, and a capacity of 0 has to drop them.
    stack.SetCapacity(0);
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_EQ(stack.GetCapacity(), 0);
}
