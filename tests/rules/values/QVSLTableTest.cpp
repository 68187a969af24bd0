/*
 * Exercises the native table, which maps atoms to atoms behind typed setters and getters. The
 * tests cover defaults and nil values, vector and nested-table access, sorted walks, cloning, and
 * agreement with a std::map under many mixed changes. Tables are mostly taken from a shared pool
 * and held by counted references; dropping the last reference empties a table and makes it
 * available again. The last test does this from several threads at once. Keys that hold objects
 * follow a rule of their own: they match by the object and not by its contents.
 */
#include "common/QVTestSupport.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Wraps the pooled table at once, so it is counted from the start and goes back to the pool when
// the last reference ends.
QVSmartReference<QVSLTable> NewTable()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

// The keys visited by ForEachSorted, as text.
std::vector<std::string> SortedKeys(const QVSLTable& inTable)
{
    std::vector<std::string> keys;
    inTable.ForEachSorted([&](const QVSLAtom& inKey, const QVSLAtom&) {
        // Names give their text; other keys are printed as whole numbers, so the number 7.0
        // becomes "7" and the unsigned 3 becomes "3". This suits string and numeric keys, not keys
        // that hold objects.
        keys.push_back(inKey.GetType() == QVSL_ATOM_STRING ? inKey.GetString().c_str()
                                                            : std::to_string(static_cast<int>(inKey.GetRawNumber())));
    });
    return keys;
}
} // namespace

TEST(QVSLTableTest, NamedKeysAreInternedStringAtoms)
{
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetFloat("TableMass", 4.0f);
    EXPECT_EQ(table->GetAtom(QVSLAtom::MakeString(QVEnum("TableMass"))), QVSLAtom::MakeNumber(4.0));
    // Reaches the pair written by SetFloat through an explicit string atom. The value is replaced,
    // so the count stays at 1 and the typed getter reads 5.
    table->SetAtom(QVSLAtom::MakeString("TableMass"), QVSLAtom::MakeNumber(5.0));
    EXPECT_EQ(table->GetCount(), 1);
    EXPECT_EQ(table->GetFloat("TableMass", 0.0f), 5.0f);
}

TEST(QVSLTableTest, GettersReturnDefaultsOnlyForAbsentKeys)
{
    QVReportRecorder reports;
    QVSmartReference<QVSLTable> table = NewTable();
    // With the key absent, each getter answers the default it was passed and reports nothing.
    EXPECT_EQ(table->GetFloat("Mass", 2.0f), 2.0f);
    EXPECT_EQ(table->GetInt("Count", -3), -3);
    EXPECT_TRUE(table->GetBool("Flag", true));
    EXPECT_EQ(table->GetEnum("Kind", "TableDefaultKind"), QVEnum("TableDefaultKind"));
    EXPECT_EQ(table->GetID("Owner", QVID::None()), QVID::None());
    EXPECT_TRUE(table->GetTable("Sub").IsNull());
    EXPECT_EQ(reports.GetCount(), 0u);

    // Stored as unsigned, so the GetFloat at the end meets an atom that is not a number. It gives
    // 0, neither the 7 stored here nor the default 2.
    table->SetUInt("Mass", 7);
    // GetInt cuts toward zero: -2.75 gives -2, where rounding down would give -3.
    table->SetFloat("Count", -2.75f);
    table->SetString("Kind", QVString("TableKindValue"));
    // Stored as false and later read with the default true, so a getter that mistook a stored
    // false for an absent key would fail.
    table->SetBool("Flag", false);
    table->SetID("Owner", QVID(42u));
    EXPECT_EQ(table->GetUInt("Mass", 0), 7u);
    EXPECT_EQ(table->GetInt("Count", 0), -2);
    EXPECT_EQ(table->GetEnum("Kind", QVEnum()), QVEnum("TableKindValue"));
    EXPECT_FALSE(table->GetBool("Flag", true));
    EXPECT_EQ(table->GetID("Owner", QVID::None()).GetValue(), 42u);
    EXPECT_EQ(reports.GetCount(), 0u);

    // A value of another type is reported by the atom's read, not replaced by the default.
    EXPECT_EQ(table->GetFloat("Mass", 2.0f), 0.0f);
    EXPECT_TRUE(reports.Contains("Not a number"));
}

TEST(QVSLTableTest, NilValuesKeepTheirKeysUntilErased)
{
    QVSmartReference<QVSLTable> table = NewTable();
    const QVSLAtom key = QVSLAtom::MakeString("TableNilKey");
    table->SetAtom(key, QVSLAtom());
    // The count shows that the key exists; GetAtom answers nil for a stored nil and for an absent
    // key alike.
    EXPECT_EQ(table->GetCount(), 1);
    EXPECT_TRUE(table->GetAtom(key).IsNil());
    // Erase returns the number of pairs it removed, so a second call for the same key gives 0.
    EXPECT_EQ(table->Erase(key), 1);
    EXPECT_EQ(table->Erase(key), 0);
    EXPECT_EQ(table->GetCount(), 0);
}

TEST(QVSLTableTest, IdentifierKeysAndArrays)
{
    QVSmartReference<QVSLTable> table = NewTable();
    // An ID key is distinct from a number key of equal value, so looking up the number 5 below
    // finds nothing.
    table->SetID(QVID(5u), QVID(9u));
    EXPECT_EQ(table->GetAtom(QVSLAtom::MakeID(QVID(5u))), QVSLAtom::MakeID(QVID(9u)));
    EXPECT_TRUE(table->GetAtom(QVSLAtom::MakeNumber(5.0)).IsNil());

    QVArray<QVSLAtom> values;
    values.Add(QVSLAtom::MakeString("a"));
    values.Add(QVSLAtom::MakeNumber(2.0));
    values.Add(QVSLAtom::MakeString("c"));
    // Built from a list, the table uses the position as a number key, starting at 0: "a" is at 0,
    // 2.0 at 1 and "c" at 2.
    QVSmartReference<QVSLTable> array(new QVSLTable(values));
    EXPECT_EQ(array->GetCount(), 3);
    EXPECT_EQ(array->GetAtom(QVSLAtom::MakeNumber(0.0)), QVSLAtom::MakeString("a"));
    EXPECT_EQ(array->GetAtom(QVSLAtom::MakeNumber(2.0)), QVSLAtom::MakeString("c"));
    // IsVector looks at the number 1, which holds 2.0.
    EXPECT_TRUE(array->IsVector(false));
    // Puts a string in place of the 2.0 under key 1, which is enough for IsVector to turn false.
    array->SetAtom(QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeString("b"));
    EXPECT_FALSE(array->IsVector(true));

    QVArray<QVSLAtom> keys;
    keys.Add(QVSLAtom::MakeString("k"));
    keys.Add(QVSLAtom::MakeString("k"));
    QVArray<QVSLAtom> pairValues;
    pairValues.Add(QVSLAtom::MakeNumber(1.0));
    pairValues.Add(QVSLAtom::MakeNumber(2.0));
    // Keys and values are matched by position. "k" occurs twice, so the second value replaces the
    // first: one pair, holding 2.
    QVSmartReference<QVSLTable> pairs(new QVSLTable(keys, pairValues));
    EXPECT_EQ(pairs->GetCount(), 1);
    EXPECT_EQ(pairs->GetFloat("k", 0.0f), 2.0f);
}

TEST(QVSLTableTest, VectorsDirectAndInTableForm)
{
    QVReportRecorder reports;
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetVector("Direct", QVVector(1, 2, 3));
    QVSmartReference<QVTable> form = table->SetTable("Form", nullptr);
    // SetTable returns the general table type; the native form is needed to store atoms under
    // number keys.
    QVSLTable* formTable = form->AsSLTable();
    formTable->SetAtom(QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeNumber(1.0));
    // Key 3 is left out on purpose of the check below: the components sit under 1, 2 and 3, and a
    // missing one reads as 0, giving (1, 2, 0).
    formTable->SetAtom(QVSLAtom::MakeNumber(2.0), QVSLAtom::MakeNumber(2.0));
    const QVVector fallback(9, 9, 9);
    EXPECT_EQ(table->GetVector("Direct", fallback, false), QVVector(1, 2, 3));
    EXPECT_EQ(table->GetVector("Form", fallback, true), QVVector(1, 2, 0));
    // The last argument decides whether a table counts as a vector. With false, the nested table
    // is passed over and the fallback returned, without a report.
    EXPECT_EQ(table->GetVector("Form", fallback, false), fallback);
    EXPECT_EQ(table->GetVector("Missing", fallback, true), fallback);
    EXPECT_EQ(reports.GetCount(), 0u);

    table->SetPreciseVector("Position", QVPreciseVector(1e3, 2, 3));
    EXPECT_EQ(table->GetPreciseVector("Position", QVPreciseVector()), QVPreciseVector(1e3, 2, 3));
    // The table's read narrows the precise vector and gives its components, while the atom's own
    // GetVector answers a default vector for this type. Both report "Not a vector".
    EXPECT_EQ(table->GetVector("Position", fallback, true), QVVector(1e3f, 2, 3));
    EXPECT_TRUE(reports.Contains("Not a vector"));
}

TEST(QVSLTableTest, SetTableStoresNativeTablesAndReplacesOthers)
{
    QVSmartReference<QVSLTable> table = NewTable();
    QVSmartReference<QVTable> made = table->SetTable("Child", nullptr);
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(made->GetTableType(), QVTable::QV_TABLE_NATIVE);
    // Written through the returned reference and read back through the parent, which shows that
    // SetTable hands out the stored table and not a copy.
    made->SetInt("Filled", 3);
    EXPECT_EQ(table->GetTable("Child")->GetInt("Filled", 0), 3);

    QVSmartReference<QVSLTable> given = NewTable();
    QVSmartReference<QVTable> stored = table->SetTable("Given", given.Get());
    // A native table passed in is stored as the same object, so later changes to it show through
    // the parent as well.
    EXPECT_EQ(stored.Get(), given.Get());
    EXPECT_EQ(table->GetTable("Given").Get(), given.Get());
    EXPECT_EQ(table->GetTable(0), nullptr);
}

TEST(QVSLTableTest, ForEachSortedPutsNamesFirstThenNumbersThenTables)
{
    // b is interned before a: names sort by interning order, not alphabetically.
    const QVEnum b("TableSortB");
    const QVEnum a("TableSortA");
    QVSmartReference<QVSLTable> table = NewTable();
    // Added first and keyed by a name, yet it has to come last: a pair whose value is a table
    // sorts behind the others whatever its key.
    table->SetTable("TableSortT", nullptr);
    // 7 is added before the unsigned 3, so the expected "3", "7" shows that numeric keys are
    // ordered by value, across both number types.
    table->SetAtom(QVSLAtom::MakeNumber(7.0), QVSLAtom::MakeNumber(1.0));
    table->SetAtom(QVSLAtom::MakeString(a), QVSLAtom::MakeNumber(1.0));
    table->SetAtom(QVSLAtom::MakeUnsigned(3), QVSLAtom::MakeNumber(1.0));
    table->SetAtom(QVSLAtom::MakeString(b), QVSLAtom::MakeNumber(1.0));
    EXPECT_EQ(SortedKeys(*table), (std::vector<std::string>{"TableSortB", "TableSortA", "3", "7", "TableSortT"}));
}

TEST(QVSLTableTest, CloneIsDeepAndEqual)
{
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetInt("Top", 1);
    table->SetTable("Nested", nullptr)->SetInt("Inner", 2);
    QVSmartReference<QVSLTable> clone(table->Clone());
    EXPECT_TRUE(*clone == *table);
    // Changes the clone's nested table. The original still reads 2, so the nested table was cloned
    // and not shared, and 5 against 2 makes the two unequal.
    clone->GetTable("Nested")->SetInt("Inner", 5);
    EXPECT_EQ(table->GetTable("Nested")->GetInt("Inner", 0), 2);
    EXPECT_FALSE(*clone == *table);

    // NaN is unequal to itself, so even an exact clone does not equal its source. Code that
    // compares a table with its clone has to allow for this.
    table->SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    QVSmartReference<QVSLTable> nanClone(table->Clone());
    EXPECT_FALSE(*nanClone == *table);
}

TEST(QVSLTableTest, ManyKeysAgreeWithAReferenceMap)
{
    // Past a few pairs the table keeps an index; sets, replacements and erasures in a mixed
    // order must agree with a plain ordered map.
    QVSmartReference<QVSLTable> table = NewTable();
    std::map<int, double> expected;
    // A fixed start value gives the same sequence of operations in each run, so the step number in
    // a failure message can be reproduced.
    uint32_t state = 12345;
    for (int step = 0; step < 20000; ++step)
    {
        state = state * 1664525u + 1013904223u;
        // The shift drops the low bits, which repeat after short periods in a generator of this
        // kind. The keys fall in 0 to 699, so 20000 steps hit them many times over.
        const int key = static_cast<int>((state >> 8) % 700);
        // Mixes both key kinds in one table: 3 becomes the name "TableKey3" and 4 the number 4.
        // The lookup loop below must use the same rule to find them.
        const QVSLAtom keyAtom = (key % 3 == 0) ? QVSLAtom::MakeString(QVEnum(QVString("TableKey") + key))
                                                : QVSLAtom::MakeNumber(key);
        // The top four bits give 0 to 15, and 0 to 4 mean erase: about 5 in 16 steps remove a key
        // and the rest set one.
        if ((state >> 28) < 5)
        {
            // Erasing by key from a std::map returns 1 or 0, as the table's Erase does, so hits
            // and misses are both compared.
            EXPECT_EQ(table->Erase(keyAtom), static_cast<int32_t>(expected.erase(key))) << step;
        }
        else
        {
            table->SetAtom(keyAtom, QVSLAtom::MakeNumber(step));
            expected[key] = step;
        }
    }
    ASSERT_EQ(table->GetCount(), static_cast<int32_t>(expected.size()));
    // Goes over the whole key range and not just the expected keys, so that keys which were erased
    // or never set are checked to be absent.
    for (int key = 0; key < 700; ++key)
    {
        const QVSLAtom keyAtom = (key % 3 == 0) ? QVSLAtom::MakeString(QVEnum(QVString("TableKey") + key))
                                                : QVSLAtom::MakeNumber(key);
        const auto found = expected.find(key);
        const QVSLAtom* value = table->Find(keyAtom);
        // Fatal on a mismatch, because the value comparison below reads the map iterator, which is
        // valid only if both sides found the key.
        ASSERT_EQ(value != nullptr, found != expected.end()) << key;
        if (value)
        {
            EXPECT_EQ(value->GetNumber(), found->second) << key;
        }
    }
    int visited = 0;
    // The walk must visit as many pairs as GetCount says, so an erased pair still visited, or a
    // live one skipped, would show.
    table->ForEach([&](const QVSLAtom&, const QVSLAtom&) { ++visited; });
    EXPECT_EQ(visited, table->GetCount());
}

TEST(QVSLTableTest, TablesKeyedByObjectsAreFoundThroughTheSameObject)
{
    QVSmartReference<QVSLTable> table = NewTable();
    const QVSLAtom vectorKey(QVVector(1, 2, 3));
    table->SetAtom(vectorKey, QVSLAtom::MakeNumber(1.0));
    QVSLAtom assigned;
    // Assignment shares the vector object, so this atom finds the pair. A new atom with equal
    // components holds another object and does not, although == calls the two equal.
    assigned = vectorKey;
    EXPECT_EQ(table->GetAtom(assigned), QVSLAtom::MakeNumber(1.0));
    EXPECT_TRUE(table->GetAtom(QVSLAtom(QVVector(1, 2, 3))).IsNil());
}

TEST(QVSLTableTest, ReleasedTablesComeBackEmptyFromThePool)
{
    // The raw pointer is kept to compare addresses later; it holds no reference and is not
    // followed after the block ends.
    QVSLTable* table = QVSLTable::TakeFromPool();
    {
        QVSmartReference<QVSLTable> held(table);
        held->SetInt("Pooled", 1);
        held->SetTable("PooledChild", nullptr)->SetInt("Inner", 1);
    }
    // The table is idle in the pool now; taking one gives it back (last in, first out) empty.
    QVSmartReference<QVSLTable> again(QVSLTable::TakeFromPool());
    EXPECT_EQ(again.Get(), table);
    // Both pairs from before, the nested table among them, must be gone, or a new user of the
    // table would see old data.
    EXPECT_EQ(again->GetCount(), 0);
    EXPECT_EQ(again->ToString(), "{}");
    // Its block stayed, so refilling it does not allocate.
    EXPECT_GE(again->GetCapacity(), 2);
}

TEST(QVSLTableTest, PoolIsSharedSafelyByThreads)
{
    // Tables (with nested tables and vector boxes) are made on some threads and released on
    // others, as the gameplay, generation and save threads do.
    constexpr int QV_THREADS = 4;
    constexpr int QV_ROUNDS = 2000;
    // One list per thread, all created before the threads start. Each thread appends to its own
    // list and the outer vector never grows, so no lock is needed here.
    std::vector<std::vector<QVSmartReference<QVSLTable>>> handOver(QV_THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < QV_THREADS; ++t)
    {
        // The index is captured by value because the loop goes on changing it. The lists are
        // captured by reference, which holds because the threads are joined before the lists go
        // away.
        threads.emplace_back([t, &handOver] {
            for (int i = 0; i < QV_ROUNDS; ++i)
            {
                QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
                table->SetInt("Round", i);
                table->SetVector("At", QVVector(1, 2, 3));
                table->SetTable("Child", nullptr)->SetInt("Thread", t);
                // Even rounds are handed over, 1000 tables per thread; in odd rounds the last
                // reference ends here, so the table is released on the thread that made it.
                if (i % 2 == 0)
                    handOver[t].push_back(table);
            }
        });
    }
    // The lists may be read only after all the makers have finished; joining also makes their
    // writes visible to the thread that releases.
    for (std::thread& thread : threads)
        thread.join();
    // Released on another thread than the one that filled them.
    std::thread releaser([&handOver] {
        for (auto& list : handOver)
        {
            // The three pairs are "Round", "At" and "Child". Another count would mean that two
            // threads had been given the same table, or one that was not empty.
            for (auto& table : list)
                EXPECT_EQ(table->GetCount(), 3);
            // Drops the last references, so the tables, with their nested tables and vectors, are
            // released on this thread.
            list.clear();
        }
    });
    releaser.join();
}
