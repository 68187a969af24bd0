/*
 * Checks how a QVSLAtom behaves as a value: when two atoms are equal, what typed reads and text
 * output give, how counted objects are shared, and how concepts resolve and tables copy deeply.
 * Where a read or a text form does not fit the atom's type, the atom answers with a fallback and
 * makes a report. A QVReportRecorder collects that report, so it has to be in scope before the
 * call under test. The same recorder also proves silence, by a count of zero after the valid
 * calls.
 */
#include "common/QVTestSupport.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const double QV_SL_ATOM_NAN = std::numeric_limits<double>::quiet_NaN();

// The pooled table arrives without a reference of its own, so it is wrapped in the atom before it
// is filled. The returned atom then keeps the table alive, and letting go of the last such atom
// releases it.
QVSLAtom MakeTableAtom(std::initializer_list<std::pair<const char*, double>> inPairs)
{
    QVSLTable* table = QVSLTable::TakeFromPool();
    QVSLAtom atom(table);
    for (const auto& pair : inPairs)
        table->SetAtom(QVSLAtom::MakeString(pair.first), QVSLAtom::MakeNumber(pair.second));
    return atom;
}
} // namespace

TEST(QVSLAtomTest, EqualityFollowsTypeThenValue)
{
    // One row of the equality table; the name is printed on failure, since the loop's line number
    // would not tell the rows apart.
    struct Case
    {
        const char* name;
        QVSLAtom a;
        QVSLAtom b;
        bool equal;
    };
    // Used on both sides of the "same table" row, so both atoms hold one table object. The other
    // table rows build two separate tables and so compare contents.
    const QVSLAtom shared = MakeTableAtom({{"x", 1.0}});
    std::vector<Case> cases;
    cases.push_back({"nil = nil", QVSLAtom(), QVSLAtom(), true});
    cases.push_back({"number 1 vs unsigned 1", QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeUnsigned(1), false});
    cases.push_back({"number 1 vs bool true", QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeBool(true), false});
    cases.push_back({"number 1 vs ID 1", QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeIDValue(1), false});
    // The two zeros differ in their sign bit yet compare equal, so if IsSameKey accepts them, a
    // hash over the raw bits would fail the check in the loop.
    cases.push_back({"0.0 = -0.0", QVSLAtom::MakeNumber(0.0), QVSLAtom::MakeNumber(-0.0), true});
    cases.push_back({"NaN != NaN", QVSLAtom::MakeNumber(QV_SL_ATOM_NAN), QVSLAtom::MakeNumber(QV_SL_ATOM_NAN), false});
    cases.push_back({"same name", QVSLAtom::MakeString("AtomEqName"), QVSLAtom::MakeString("AtomEqName"), true});
    cases.push_back({"other name", QVSLAtom::MakeString("AtomEqName"), QVSLAtom::MakeString("AtomEqOther"), false});
    cases.push_back({"vectors by value", QVSLAtom(QVVector(1, 2, 3)), QVSLAtom(QVVector(1, 2, 3)), true});
    cases.push_back({"vectors differ", QVSLAtom(QVVector(1, 2, 3)), QVSLAtom(QVVector(1, 2, 4)), false});
    cases.push_back({"precise by value", QVSLAtom(QVPreciseVector(1e12, 2, 3)), QVSLAtom(QVPreciseVector(1e12, 2, 3)), true});
    cases.push_back({"vector vs precise", QVSLAtom(QVVector(1, 2, 3)), QVSLAtom(QVPreciseVector(1, 2, 3)), false});
    // The pairs are added in opposite order on the two sides: insertion order must not affect
    // equality.
    cases.push_back({"tables by content", MakeTableAtom({{"x", 1.0}, {"y", 2.0}}), MakeTableAtom({{"y", 2.0}, {"x", 1.0}}), true});
    cases.push_back({"table with one more pair", MakeTableAtom({{"x", 1.0}}), MakeTableAtom({{"x", 1.0}, {"y", 2.0}}), false});
    // NaN is unequal to itself, and a content comparison carries that up: one NaN value makes two
    // otherwise matching tables unequal.
    cases.push_back({"table with NaN", MakeTableAtom({{"x", QV_SL_ATOM_NAN}}), MakeTableAtom({{"x", QV_SL_ATOM_NAN}}), false});
    cases.push_back({"same table", shared, shared, true});
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // The swapped comparison catches an operator that looks at one side only, such as a table
        // check that misses the extra pair in the other table.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
        // Atoms that tables treat as the same key must hash alike.
        if (c.a.IsSameKey(c.b))
        {
            // The guard is IsSameKey and not ==, because the two can differ: separate vector atoms
            // with equal components are equal, but a table does not find one through the other.
            EXPECT_EQ(c.a.GetHash(), c.b.GetHash()) << c.name;
        }
    }
}

TEST(QVSLAtomTest, TypedReadsAcceptTheirTypesAndReportTheRest)
{
    QVReportRecorder reports;
    EXPECT_TRUE(QVSLAtom::MakeNumber(2.5).GetBool());
    EXPECT_FALSE(QVSLAtom::MakeNumber(0.0).GetBool());
    EXPECT_TRUE(QVSLAtom::MakeBool(true).GetBool());
    // Converting an out-of-range double straight to an unsigned type is undefined in C++, so the
    // results are pinned here: -1.0 wraps to 2^32 - 1 = 4294967295, NaN gives 0, and 1e30 stops at
    // the upper limit.
    EXPECT_EQ(QVSLAtom::MakeNumber(-1.0).GetUnsignedInt(), 4294967295u);
    EXPECT_EQ(QVSLAtom::MakeUnsigned(4294967295u).GetUnsignedInt(), 4294967295u);
    EXPECT_EQ(QVSLAtom::MakeNumber(QV_SL_ATOM_NAN).GetUnsignedInt(), 0u);
    EXPECT_EQ(QVSLAtom::MakeNumber(1e30).GetUnsignedInt(), 4294967295u);
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(QVSLAtom::MakeNumber(12.9).GetID().GetValue(), 12u);
    EXPECT_EQ(QVSLAtom::MakeIDValue(7).GetID().GetValue(), 7u);
    EXPECT_EQ(QVSLAtom::MakeString("AtomReadName").GetString(), QVEnum("AtomReadName"));
    EXPECT_EQ(QVSLAtom(QVVector(1, 2, 3)).GetVector(), QVVector(1, 2, 3));
    EXPECT_EQ(QVSLAtom(QVPreciseVector(4, 5, 6)).GetPreciseVector(), QVPreciseVector(4, 5, 6));
    EXPECT_EQ(reports.GetCount(), 0u);

    // Pairs a mismatched read with the report it must cause. The lambda itself checks the fallback
    // value, so the loop has to check the report alone.
    struct Case
    {
        const char* message;
        std::function<void()> read;
    };
    const QVSLAtom boolean = QVSLAtom::MakeBool(true);
    const QVSLAtom number = QVSLAtom::MakeNumber(3.0);
    // Near types do not stand in for each other: an unsigned 1 is no bool, and plain and precise
    // vectors refuse each other's read. GetID on an unsigned atom reports "Not a number", the same
    // text as GetNumber.
    const std::vector<Case> cases = {
        {"Not a number", [&] { EXPECT_EQ(boolean.GetNumber(), 0.0); }},
        {"Not a bool", [&] { EXPECT_FALSE(QVSLAtom::MakeUnsigned(1).GetBool()); }},
        {"Not an unsigned int", [&] { EXPECT_EQ(boolean.GetUnsignedInt(), 0u); }},
        {"Not a string", [&] { EXPECT_TRUE(number.GetString().IsEmpty()); }},
        {"Not a vector", [&] { EXPECT_EQ(QVSLAtom(QVPreciseVector(1, 1, 1)).GetVector(), QVVector()); }},
        {"Not a precise vector", [&] { EXPECT_EQ(QVSLAtom(QVVector(1, 1, 1)).GetPreciseVector(), QVPreciseVector()); }},
        {"Not a table", [&] { EXPECT_EQ(number.GetTable(), nullptr); }},
        {"Not a concept", [&] { EXPECT_EQ(number.GetConcept(), nullptr); }},
        {"Not a reference", [&] { EXPECT_EQ(number.GetReference(), nullptr); }},
        {"Not a number", [&] { EXPECT_FALSE(QVSLAtom::MakeUnsigned(5).GetID().IsValid()); }},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each row keeps the count at exactly one, whatever the rows before it
        // reported.
        QVReportRecorder one;
        c.read();
        // ASSERT and not EXPECT, because the next lines index the first report, which does not
        // exist if the count is zero.
        ASSERT_EQ(one.GetCount(), 1u) << c.message;
        EXPECT_EQ(one.GetReports()[0].text, QVString(c.message));
        EXPECT_TRUE(one.GetReports()[0].siteKey.GetStd().starts_with("QVSLAtom_"));
    }
}

TEST(QVSLAtomTest, ToStringByType)
{
    QVReportRecorder reports;
    QVSmartReference<QVSLConcept> level(new QVSLConcept(QVEnum("Level"), QVSLAtom::MakeNumber(3.0)));
    const QVSLAtom conceptAtom = QVSLAtom::MakeConcept(level.Get());
    QVSmartReference<QVSLTable> empty(QVSLTable::TakeFromPool());

    EXPECT_EQ(QVSLAtom().ToString(), "{nil}");
    EXPECT_EQ(QVSLAtom::MakeBool(true).ToString(), "true");
    EXPECT_EQ(QVSLAtom::MakeBool(false).ToString(), "false");
    EXPECT_EQ(QVSLAtom::MakeNumber(1.5).ToString(), "1.500000");
    EXPECT_EQ(QVSLAtom::MakeString("AtomText").ToString(), "AtomText");
    EXPECT_EQ(QVSLAtom(empty.Get()).ToString(), "{}");
    EXPECT_EQ(MakeTableAtom({{"k", 2.0}}).ToString(), "{k = 2.000000}");
    // The short form is the concept's name alone; the detailed form adds its value, and streaming
    // uses the detailed form.
    EXPECT_EQ(conceptAtom.ToString(), "Level");
    EXPECT_EQ(conceptAtom.ToStringDetailed(), "Level: 3.000000");
    std::ostringstream stream;
    stream << conceptAtom;
    EXPECT_EQ(stream.str(), "Level: 3.000000");
    EXPECT_EQ(reports.GetCount(), 0u);

    // These types have no text form: ToString answers a fixed placeholder and reports it, rather
    // than printing the 4 or the components.
    for (const QVSLAtom& unsupported : {QVSLAtom::MakeIDValue(4), QVSLAtom::MakeUnsigned(4), QVSLAtom(QVVector()),
                                        QVSLAtom(QVPreciseVector())})
    {
        QVReportRecorder one;
        EXPECT_EQ(unsupported.ToString(), "{invalid atom}");
        EXPECT_TRUE(one.Contains("Unsupported"));
    }
}

TEST(QVSLAtomTest, CountedObjectsAreSharedAndReleased)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    {
        QVSLAtom a(table.Get());
        QVSLAtom b(a);
        QVSLAtom c;
        c = b;
        // The smart reference holds one count and a, b and c one each, which makes 4.
        EXPECT_EQ(table->GetRefCount(), 4);
        // A move hands the reference over: c becomes nil and the count stays at 4, with d in the
        // place of c.
        QVSLAtom d(std::move(c));
        EXPECT_TRUE(c.IsNil());
        EXPECT_EQ(table->GetRefCount(), 4);
        // Overwriting d with a number has to drop the table it held, so the count goes from 4 to
        // 3.
        d = QVSLAtom::MakeNumber(1.0);
        EXPECT_EQ(table->GetRefCount(), 3);
        a = a; // self-assignment keeps the reference
        EXPECT_EQ(table->GetRefCount(), 3);
    }
    // Leaving the block destroys a and b, the last two atoms holding the table; 3 - 2 leaves the
    // smart reference's own count.
    EXPECT_EQ(table->GetRefCount(), 1);

    // A copy keeps the vector after the first atom is gone; vector boxes go back to their pool.
    QVSLAtom copy;
    {
        QVSLAtom first(QVVector(1.0f, 2.0f, 3.0f));
        copy = first;
    }
    EXPECT_EQ(copy.GetVector(), QVVector(1.0f, 2.0f, 3.0f));
}

TEST(QVSLAtomTest, ResolveAndDeepCopy)
{
    QVSmartReference<QVSLConcept> slot(new QVSLConcept(QVEnum("AtomSlot")));
    const QVSLAtom conceptAtom = QVSLAtom::MakeConcept(slot.Get());
    // A concept that has no value yet resolves to nil, not to itself.
    EXPECT_TRUE(conceptAtom.Resolve().IsNil());
    slot->SetValue(QVSLAtom::MakeNumber(8.0));
    // The atom was made before SetValue, yet it sees 8.0: it refers to the concept and looks the
    // value up on each Resolve.
    EXPECT_EQ(conceptAtom.Resolve(), QVSLAtom::MakeNumber(8.0));
    EXPECT_EQ(QVSLAtom::MakeNumber(2.0).Resolve(), QVSLAtom::MakeNumber(2.0));

    const QVSLAtom original = MakeTableAtom({{"a", 1.0}});
    // A plain copy shares the table, while DeepCopy makes a second one with equal contents; the
    // pointer checks below tell the two apart.
    QVSLAtom plain = original;
    QVSLAtom deep;
    deep.DeepCopy(original);
    EXPECT_EQ(plain.GetTable(), original.GetTable());
    EXPECT_NE(deep.GetTable(), original.GetTable());
    EXPECT_EQ(deep, original);
    // Constness of the atom does not reach its table, so this changes the shared table. The deep
    // copy still holds 1 under "a" and is no longer equal.
    original.GetTable()->SetInt("a", 2);
    EXPECT_NE(deep, original);
    EXPECT_EQ(deep.GetTable()->GetRefCount(), 1);
}
