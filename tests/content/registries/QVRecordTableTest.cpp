#include "content/registries/QVRecordTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A record with a default value and a Load, as the content records have.
struct QVTestRecord
{
    int32_t mValue = 7;
    void Load(int32_t inValue) { mValue = inValue; }
};

// Whether another thread can take the lock at this moment.
bool IsFreeForOthers(QVMutex& ioLock)
{
    bool free = false;
    std::thread other([&]() {
        free = ioLock.TryLock();
        if (free)
            ioLock.Unlock();
    });
    other.join();
    return free;
}
} // namespace

// A missing name reads as the default record; loads, edits, sets and removals change only the
// name they name, and readers get copies.
TEST(QVRecordTableTest, RecordsAreFiledByNameAndReadAsCopies)
{
    QVRecordTable<QVTestRecord> table;
    EXPECT_EQ(table.Find("Missing").mValue, 7);
    EXPECT_FALSE(table.Has("Missing")) << "a read files nothing";

    table.Load("A", 1);
    table.Change("B", [](QVTestRecord& ioRecord) { ioRecord.mValue += 10; });
    table.Set("C", QVTestRecord{3});
    QVTestRecord copy = table.Find("A");
    copy.mValue = 99;
    EXPECT_EQ(copy.mValue, 99);
    EXPECT_EQ(table.Find("A").mValue, 1) << "the copy is not the stored record";
    EXPECT_EQ(table.Find("B").mValue, 17) << "a new name starts at the default record";
    EXPECT_EQ(table.GetCount(), 3);

    table.Remove("C");
    QVArray<QVEnum> names;
    table.GetNames(names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_TRUE((names[0] == QVEnum("A") && names[1] == QVEnum("B")) || (names[0] == QVEnum("B") && names[1] == QVEnum("A")));
    int32_t sum = 0;
    table.ForEach([&](QVEnum, const QVTestRecord& inRecord) { sum += inRecord.mValue; });
    EXPECT_EQ(sum, 18);

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_FALSE(table.Has("A"));
}

// A table on a shared lock holds that lock (and no other) while it edits, and leaves it free
// between operations: the registrar's handlers and the table exclude each other.
TEST(QVRecordTableTest, ASharedLockGuardsTheEdits)
{
    QVMutex shared;
    QVRecordTable<QVTestRecord> table(shared);
    EXPECT_EQ(&table.GetLock(), &shared);
    bool heldDuringEdit = false;
    table.Change("A", [&](QVTestRecord&) { heldDuringEdit = !IsFreeForOthers(shared); });
    EXPECT_TRUE(heldDuringEdit);
    EXPECT_TRUE(IsFreeForOthers(shared)) << "released after the edit";

    QVRecordTable<QVTestRecord> own;
    bool sharedHeld = true;
    own.Change("A", [&](QVTestRecord&) { sharedHeld = !IsFreeForOthers(shared); });
    EXPECT_FALSE(sharedHeld) << "a table with its own lock leaves the shared one alone";
}
