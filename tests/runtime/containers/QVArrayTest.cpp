/*
 * Checks the growable array from the outside: how capacity grows and shrinks, what happens to
 * slots that elements leave, and how element lifetimes follow. Lifetimes show through reference
 * counts and a deletion counter, so an element released too late or twice changes a number.
 * Several tests read past the count through GetItems(), which works because the block stays
 * allocated up to the capacity.
 */
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/text/QVString.h"

#include <gtest/gtest.h>

namespace
{
// The counter is optional: with null the deletion goes uncounted. A counter that is passed must
// outlive every instance.
struct Counted : QVRefObject
{
    explicit Counted(int* ioDeleted = nullptr) : mpDeleted(ioDeleted) {}
    ~Counted() override { if (mpDeleted) ++*mpDeleted; }
    int* mpDeleted;
};

// Only the sign matters to the sort. The difference has to fit in an int, which holds for the
// small values used here.
int Ascending(const int* a, const int* b) { return *a - *b; }
} // namespace

TEST(QVArray, GrowsByDoublingFromOne)
{
    QVArray<int> array;
    EXPECT_EQ(array.Add(7), 0);
    EXPECT_EQ(array.GetCapacity(), 1);
    std::vector<int> capacities;
    // The first Add left a capacity of 1, so counts 2, 3, 4 and 5 need 2, 4, 4 and 8.
    for (int i = 1; i < 5; ++i)
    {
        array.Add(i);
        capacities.push_back(array.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{2, 4, 4, 8}));

    QVArray<int> three(3);
    for (int i = 0; i < 4; ++i)
        three.Add(i);
    EXPECT_EQ(three.GetCapacity(), 6);
}

TEST(QVArray, SetCapacityTruncatesAndReleases)
{
    int deleted = 0;
    QVArray<QVSmartReference<Counted>> array;
    for (int i = 0; i < 4; ++i)
        array.Add(new Counted(&deleted));
    QVSmartReference<Counted>* before = array.GetItems();
    array.SetCapacity(4);
    EXPECT_EQ(array.GetItems(), before) << "same capacity keeps the block";
    // The array holds the only references, so cutting off two elements must delete exactly two
    // objects.
    array.SetCapacity(2);
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(deleted, 2);
    array.Clear();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(QVArray, RemoveTakesEveryCopyAndKeepsOrder)
{
    int a = 0, b = 0, c = 0;
    QVArray<int*> array;
    for (int* p : {&a, &b, &a, &c, &a})
        array.Add(p);
    array.Remove(&a);
    ASSERT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array[0], &b);
    EXPECT_EQ(array[1], &c);
    EXPECT_EQ(array.GetItems()[2], nullptr) << "vacated slots are reset";
}

TEST(QVArray, RemoveAtReleasesExactlyOneReference)
{
    QVSmartReference<Counted> held(new Counted());
    QVArray<QVSmartReference<Counted>> array;
    array.Add(held);
    array.Add(held);
    EXPECT_EQ(held->GetRefCount(), 3);
    array.RemoveAt(0);
    EXPECT_EQ(held->GetRefCount(), 2);
    // The survivor moved down to slot 0. A reference left behind in slot 1 would keep its object
    // alive.
    EXPECT_TRUE(array.GetItems()[1].IsNull());
    QVSmartReference<Counted> popped = array.Pop();
    EXPECT_EQ(popped.Get(), held.Get());
    // The array's reference passed to popped, leaving held and popped.
    EXPECT_EQ(held->GetRefCount(), 2);
    EXPECT_EQ(array.GetCount(), 0);
}

TEST(QVArray, InsertAndCopies)
{
    QVArray<QVString> array;
    array.Add("a");
    array.Add("c");
    array.Insert(1, "b");
    // Shifting a, b, c to make room moves the argument's own slot, yet the old "c" must arrive in
    // front.
    array.Insert(0, array[2]); // a value that lives in the array itself
    QVArray<QVString> copy;
    copy = array;
    ASSERT_EQ(copy.GetCount(), 4);
    EXPECT_EQ(copy[0], "c");
    EXPECT_EQ(copy[1], "a");
    EXPECT_EQ(copy[2], "b");
    EXPECT_EQ(copy[3], "c");
    copy = copy;
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_TRUE(copy.Contains("b"));
    copy.Reset();
    EXPECT_EQ(copy.GetCount(), 0);
    // Reset keeps the block for reuse, whereas Clear gives it up.
    EXPECT_EQ(copy.GetCapacity(), 4);
}

TEST(QVArray, QuickSort)
{
    struct Case
    {
        std::vector<int> input;
        std::vector<int> sorted;
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 3}},
        {{5, 5, 1, 5, 0}, {0, 1, 5, 5, 5}},
        {{9}, {9}},
        {{4, 3, 2, 1, 0, -1, 8, 7}, {-1, 0, 1, 2, 3, 4, 7, 8}},
    };
    for (const Case& c : cases)
    {
        QVArray<int> array;
        for (int v : c.input)
            array.Add(v);
        // Both bounds are inclusive, hence the count minus one.
        array.QuickSort(0, array.GetCount() - 1, Ascending);
        EXPECT_EQ(std::vector<int>(array.begin(), array.end()), c.sorted);
    }
    QVArray<int> untouched;
    untouched.Add(2);
    untouched.Add(1);
    // A low bound above the high one is an empty range, so nothing moves.
    untouched.QuickSort(1, 0, Ascending);
    EXPECT_EQ(untouched[0], 2);
}
