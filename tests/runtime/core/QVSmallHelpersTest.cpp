/*
 * Checks small helpers that share no state: one-dimensional noise, a sorted map, a byte-wise
 * string compare and an integer grid coordinate. The noise values are worked out by hand from the
 * two neighbouring lattice points, then a sweep checks the range. The map is tried with plain
 * values and again with counted references, where a deletion counter shows when a value is let go.
 */
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVSortedMap.h"
#include "runtime/math/QVGridCoord3D.h"
#include "runtime/math/QVSimplexNoise1D.h"
#include "runtime/text/QVCompareString.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(QVSimplexNoise1D, KnownValuesAndRange)
{
    // Lattice points have no contribution: the noise is 0 at every integer.
    for (float x : {0.0f, 1.0f, 7.0f, -3.0f, 255.0f, 256.0f})
        EXPECT_EQ(QVSimplexNoise1D(x), 0.0f) << x;

    // x = 0.5: corners 0 and 1 hash to perm[0] = 151 and perm[1] = 160.
    // 151 & 15 = 7: gradient 8; 160 & 15 = 0: gradient 1. (1 - 0.25)^4 = 0.31640625.
    const float expected = 0.25f * (0.31640625f * 8.0f * 0.5f + 0.31640625f * 1.0f * -0.5f);
    EXPECT_FLOAT_EQ(QVSimplexNoise1D(0.5f), expected);
    // Negative x: corner -1 wraps to perm[255] = 180 (180 & 15 = 4: gradient 5), corner 0 is 151.
    const float negative = 0.25f * (0.31640625f * 5.0f * 0.5f + 0.31640625f * 8.0f * -0.5f);
    EXPECT_FLOAT_EQ(QVSimplexNoise1D(-0.5f), negative);
    // The permutation repeats every 256.
    EXPECT_EQ(QVSimplexNoise1D(0.25f), QVSimplexNoise1D(256.25f));

    // The samples run from about -346 to 345.8, more than a full period of 256. Both bounds start
    // at 0, so the last two checks fail if the noise is flat or stays on one side.
    float lo = 0.0f, hi = 0.0f;
    for (int i = -2000; i < 2000; ++i)
    {
        const float n = QVSimplexNoise1D(i * 0.173f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.3f);
    EXPECT_GT(hi, 0.3f);
}

namespace
{
// Adds one to the caller's counter on destruction. The counter is held by reference, so that int
// must outlive each object.
struct SmallHelpersCounted : QVRefObject
{
    explicit SmallHelpersCounted(int& ioDeleted) : mrDeleted(ioDeleted) {}
    ~SmallHelpersCounted() override { ++mrDeleted; }
    int& mrDeleted;
};
} // namespace

TEST(QVSortedMap, KeepsKeysSortedAndReplacesEqualKeys)
{
    QVSortedMap<float, int> map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.Find(1.0f), nullptr);
    EXPECT_EQ(map.LowerBound(1.0f), 0);
    for (float key : {5.0f, 1.0f, 3.0f, 4.0f, 2.0f})
        map.Set(key, static_cast<int>(key * 10));
    ASSERT_EQ(map.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map.GetKey(i), static_cast<float>(i + 1));
    map.Set(3.0f, 99);
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_EQ(*map.Find(3.0f), 99);
    EXPECT_EQ(map.Find(3.5f), nullptr);
    // 3.5 is not a key; the first key not below it is 4, at index 3. A probe above all keys gives
    // the count, 5.
    EXPECT_EQ(map.LowerBound(3.5f), 3);
    EXPECT_EQ(map.LowerBound(0.0f), 0);
    EXPECT_EQ(map.LowerBound(9.0f), 5);
    EXPECT_TRUE(map.Remove(1.0f));
    EXPECT_FALSE(map.Remove(1.0f));
    EXPECT_EQ(map.GetKey(0), 2.0f);
    EXPECT_EQ(map.IndexOf(5.0f), 3);
}

TEST(QVSortedMap, HoldsAndReleasesCountedReferences)
{
    int deleted = 0;
    auto* first = new SmallHelpersCounted(deleted);
    auto* second = new SmallHelpersCounted(deleted);
    {
        QVSortedMap<float, QVSmartReference<SmallHelpersCounted>> map;
        map.Set(1.5f, QVSmartReference<SmallHelpersCounted>(first));
        // The temporary reference is gone by now, so only the map's own is counted.
        EXPECT_EQ(first->GetRefCount(), 1);
        map.Set(1.5f, QVSmartReference<SmallHelpersCounted>(second));
        EXPECT_EQ(deleted, 1) << "the replaced reference is released";
        map.Set(0.5f, QVSmartReference<SmallHelpersCounted>(new SmallHelpersCounted(deleted)));
        EXPECT_EQ(map.Find(1.5f)->Get(), second);
        EXPECT_EQ(second->GetRefCount(), 1);
    }
    EXPECT_EQ(deleted, 3) << "the map releases every value it holds";
}

TEST(QVCompareString, ThreeWayByteOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // Bytes compare as unsigned: 0xE9 ranks above 'z' (0x7A), where a signed char would be
    // negative and rank below. A null pointer equals the empty text.
    const Case cases[] = {
        {"abc", "abc", 0}, {"abd", "abc", 1}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"", "", 0},
        {"TolvarLog 2024-01-02", "TolvarLog 2023-12-31", 1}, {"Z", "a", -1}, {"\xE9", "z", 1}, {nullptr, "", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVCompareString(c.a, c.b), c.expected) << (c.a ? c.a : "(null)") << " vs " << c.b;
        EXPECT_EQ(QVCompareString(QVString(c.a), QVString(c.b)), c.expected);
    }
    // The explicit length keeps the zero byte inside the text, so the result comes from 'b'
    // against 'c' behind it.
    EXPECT_EQ(QVCompareString(QVString("a\0b", 3), QVString("a\0c", 3)), -1);
}

TEST(QVGridCoord3D, FloorsEachComponent)
{
    // Rounding is towards minus infinity: -0.5 gives -1, where a plain cast to int would give 0.
    const QVGridCoord3D a(1.9f, -0.5f, -2.0f);
    EXPECT_EQ(a, QVGridCoord3D(1, -1, -2));
    EXPECT_EQ(QVGridCoord3D(QVVector(0.0f, 3.0f, -0.001f)), QVGridCoord3D(0, 3, -1));
    EXPECT_EQ(QVGridCoord3D(2.5, -7.25, 0.0), QVGridCoord3D(2, -8, 0));
    EXPECT_EQ(a.ToVector(), QVVector(1.0f, -1.0f, -2.0f));
    EXPECT_EQ(a + QVGridCoord3D(1, 1, 1), QVGridCoord3D(2, 0, -1));
    EXPECT_LT(QVGridCoord3D(0, 5, 5), QVGridCoord3D(1, 0, 0));
}
