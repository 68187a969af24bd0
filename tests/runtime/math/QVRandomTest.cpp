/*
 * Holds the seeded generator to exact numbers, because generated content follows from them: golden
 * draws, a comparison with std::mt19937, and the formulas that turn one draw into ranged integers,
 * floats, booleans and vectors. Many tests run a second generator with the same seed beside the
 * first and advance it by hand, so they check how many draws an operation consumes as well as its
 * result. The later tests cover seed bookkeeping, the unseeded shared range and the choice of the
 * current generator, which goes through a registered provider and falls back when that provider
 * answers null.
 */
#include "runtime/containers/QVSmartReference.h"
#include "runtime/math/QVRandom.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

// The first draws of known seeds, computed once from boost's mt19937 and uniform integer
// distribution. Generated content depends on these exact numbers: they must never change.
TEST(QVRandom, GoldenDrawsOfKnownSeeds)
{
    struct Case
    {
        int32_t seed;
        int32_t draws[6];
    };
    const Case cases[] = {
        {0, {1178568022, 1273124119, 1535857466, 1813046880, 1294424481, 1842424189}},
        {34053853, {1476597053, 2112293632, 299859891, 293702517, 239024175, 1300444945}},
        {-5, {922166515, 1247056540, 2096990677, 24598835, 1293323217, 1359051050}},
        {12345, {1996335345, 1911592690, 679411342, 280691776, 394962642, 85382868}},
    };
    for (const Case& c : cases)
    {
        // Each row gets a fresh generator, since the six draws are the first six after seeding and
        // any earlier call would shift them.
        QVRandom random(c.seed);
        EXPECT_EQ(random.GetSeed(), c.seed);
        for (int32_t expected : c.draws)
            EXPECT_EQ(random.NextInt(), expected) << "seed " << c.seed;
    }
    QVRandom unseeded;
    EXPECT_EQ(unseeded.GetSeed(), 0);
    EXPECT_EQ(unseeded.NextInt(), 1178568022);
}

TEST(QVRandom, EachDrawIsOneEngineOutputHalved)
{
    // Across two state regenerations (624 outputs each).
    QVRandom random(QVRandom::QV_CONTEXT_SEED);
    std::mt19937 engine(static_cast<uint32_t>(QVRandom::QV_CONTEXT_SEED));
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(random.NextInt(), static_cast<int32_t>(engine() >> 1)) << "draw " << i;
}

// A child seed is the offset plus the first draw of the parent's seed, so it stays the same
// however far the parent has advanced.
TEST(QVRandom, ChildSeeds)
{
    const QVRandom parent(12345);
    // 7 + the first draw of seed 12345.
    EXPECT_EQ(parent.GetChildSeed(7), 7 + 1996335345);
    EXPECT_EQ(parent.GetChildSeed(7), parent.GetChildSeed(7));

    QVRandom advanced(12345);
    advanced.NextInt();
    EXPECT_EQ(advanced.GetChildSeed(7), 7 + 1996335345) << "the child seed comes from the seed, not the state";
    EXPECT_EQ(advanced.NextInt(), 1911592690) << "asking for a child seed does not advance the generator";

    QVRandom child(12345, 7);
    EXPECT_EQ(child.GetSeed(), 7 + 1996335345);
    QVRandom same(7 + 1996335345);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(child.NextInt(), same.NextInt());

    // The offset wraps around 32 bits.
    const QVRandom wrapping(12345, 2147483647);
    // The sum is 4143818992, which wraps to -151148304. It is formed in unsigned arithmetic
    // because signed overflow is undefined.
    EXPECT_EQ(wrapping.GetSeed(), static_cast<int32_t>(2147483647u + 1996335345u));
}

TEST(QVRandom, RangedIntegersUseTheModulo)
{
    // The golden draws of this seed feed the cases in order. 1476597053 % 6 is 5, giving 6, and
    // 2112293632 % 21 is 1, giving -9.
    QVRandom random(34053853);
    EXPECT_EQ(random.NextInt(1, 6), 1 + 1476597053 % 6);
    EXPECT_EQ(random.NextInt(-10, 10), -10 + 2112293632 % 21);
    // A range of one value still consumes a draw: the third, 299859891, is spent here, so the next
    // call sees the fourth.
    EXPECT_EQ(random.NextInt(5, 5), 5);
    EXPECT_EQ(random.NextInt(0, 2147483647), 293702517);
    // The widest range still answers inside it.
    const int32_t wide = random.NextInt(-2147483647 - 1, 2147483647);
    EXPECT_EQ(wide, -2147483647 - 1 + 239024175);
}

TEST(QVRandom, EmptyRangeIsReportedAndGivesTheLowerEnd)
{
    QVRandom random(1);
    // The recorder has to exist before the call whose report it is to count.
    QVReportRecorder reports;
    EXPECT_EQ(random.NextInt(10, 3), 10);
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.Contains("NextInt called with an empty range: 10 to 3"));
}

// A draw is converted to float and then multiplied by 2^-31. Floats just below 2^31 lie 128 apart,
// so 2147483583 rounds down to 2147483520, while 2147483584 is a tie that rounds up to 2^31 and
// yields exactly 1. The upper end is therefore reachable.
TEST(QVRandom, UnitFloatsAndTheirEdges)
{
    EXPECT_EQ(4.656613e-10f, 0x1p-31f);
    EXPECT_EQ(QVRandom::DrawToUnitFloat(0), 0.0f);
    EXPECT_EQ(QVRandom::DrawToUnitFloat(1073741824), 0.5f);
    EXPECT_LT(QVRandom::DrawToUnitFloat(2147483583), 1.0f);
    EXPECT_EQ(QVRandom::DrawToUnitFloat(2147483584), 1.0f) << "rounded to float first";
    EXPECT_EQ(QVRandom::DrawToUnitFloat(2147483647), 1.0f);

    QVRandom random(0);
    QVRandom reference(0);
    EXPECT_EQ(random.NextFloat(), static_cast<float>(reference.NextInt()) * 0x1p-31f);
    EXPECT_EQ(random.NextFloat(2.0f, 2.0f), 2.0f);
    // Skips the draw that the equal-ended range above consumed although its result was fixed.
    reference.NextInt();
    const float f = QVRandom::DrawToUnitFloat(reference.NextInt());
    EXPECT_EQ(random.NextFloat(-1.0f, 3.0f), -1.0f + 4.0f * f);
}

TEST(QVRandom, Booleans)
{
    QVRandom random(99);
    QVRandom reference(99);
    for (int i = 0; i < 500; ++i)
    {
        // A chance of 0 is false because no unit float is below 0, yet it still takes a draw,
        // which the reference mirrors on the next line.
        EXPECT_FALSE(random.NextBool(0.0f));
        reference.NextInt();
        const float f = QVRandom::DrawToUnitFloat(reference.NextInt());
        // A chance of 1 is not a guaranteed true: a draw that rounds to 1.0 fails the strict
        // comparison.
        EXPECT_EQ(random.NextBool(1.0f), 1.0f > f);
        EXPECT_EQ(random.NextBool(), QVRandom::DrawToUnitFloat(reference.NextInt()) < 0.5f);
    }
}

TEST(QVRandom, VectorsTakeThreeDrawsInOrder)
{
    QVRandom random(5);
    QVRandom reference(5);
    auto next = [&reference] { return QVRandom::DrawToUnitFloat(reference.NextInt()); };

    const QVVector scaled = random.NextVector(QVVector(2.0f, 10.0f, -4.0f));
    // Separate declarators run in order. Calling next() three times inside the constructor's
    // arguments would leave the order of the draws unspecified.
    const float f1 = next(), f2 = next(), f3 = next();
    EXPECT_EQ(scaled, QVVector(2.0f * f1, 10.0f * f2, -4.0f * f3));

    const QVVector symmetric = random.NextVectorSymmetric(QVVector(1.0f, 3.0f, 0.0f));
    const float g1 = next(), g2 = next(), g3 = next();
    EXPECT_EQ(symmetric, QVVector(-1.0f + 2.0f * 1.0f * g1, -3.0f + 2.0f * 3.0f * g2, 0.0f * g3));

    const QVPreciseVector precise = random.NextPreciseVectorSymmetric(QVPreciseVector(1e6, 1.0, 0.0));
    // The precise form divides by 2147483647 in double, so only the largest possible draw reaches
    // the upper end, unlike the float form.
    const double d1 = reference.NextInt(), d2 = reference.NextInt();
    // The z extent is 0 but its draw is still taken; line up the reference before the final
    // comparison.
    reference.NextInt();
    EXPECT_EQ(precise.x, -1e6 + (d1 / 2147483647.0) * 2e6);
    EXPECT_EQ(precise.y, -1.0 + (d2 / 2147483647.0) * 2.0);
    EXPECT_EQ(precise.z, 0.0);
    EXPECT_EQ(random.NextInt(), reference.NextInt());

    for (int i = 0; i < 200; ++i)
    {
        const QVVector v = random.NextVectorSymmetric(QVVector(1.0f, 1.0f, 1.0f));
        EXPECT_LE(std::fabs(v.x), 1.0f);
        const QVVector u = random.NextVector(1.0f, 1.0f, 1.0f);
        EXPECT_GE(u.y, 0.0f);
        EXPECT_LE(u.y, 1.0f);
    }
}

// A catalogue of what one seed produces through the mixed operations, in one fixed order.
TEST(QVRandom, GoldenMixedSequence)
{
    QVRandom random(QVRandom::QV_CONTEXT_SEED);
    // The calls use up the six golden draws of seed 34053853 one by one: 1476597053 % 100 + 1 is
    // 54, and the third, about 0.14 as a unit float, makes the boolean true.
    EXPECT_EQ(random.NextInt(1, 100), 54);
    EXPECT_FLOAT_EQ(random.NextFloat(), 0.98361337f);
    EXPECT_TRUE(random.NextBool());
    const QVVector v = random.NextVector(QVVector(10.0f, 10.0f, 10.0f));
    EXPECT_FLOAT_EQ(v.x, 1.367659f);
    EXPECT_FLOAT_EQ(v.y, 1.1130431f);
    EXPECT_FLOAT_EQ(v.z, 6.0556688f);
    EXPECT_EQ(random.GetChildSeed(1000), 1476598053);
}

TEST(QVRandom, UniqueSeeds)
{
    QVArray<int32_t> used;
    EXPECT_EQ(QVAddUniqueSeed(used, 12345), 12345);
    EXPECT_EQ(used.GetCount(), 1);
    const int32_t first = 1996335345; // first draw of seed 12345
    // A taken seed is replaced by its child seeds at offsets 1, 2 and so on until one is free; the
    // chosen seed is appended to the array.
    EXPECT_EQ(QVAddUniqueSeed(used, 12345), first + 1);
    EXPECT_EQ(QVAddUniqueSeed(used, 12345), first + 2);
    used.Add(first + 3);
    EXPECT_EQ(QVAddUniqueSeed(used, 12345), first + 4);
    EXPECT_EQ(used.GetCount(), 5);
    EXPECT_EQ(used[4], first + 4);
}

TEST(QVRandom, SharedRangeAndItsAlias)
{
    for (int i = 0; i < 200; ++i)
    {
        const float r = QVRandomRangeShared(-2.0f, 3.0f);
        EXPECT_GE(r, -2.0f);
        // The upper end is excluded here, unlike in the seeded ranges, where 1.0 can be drawn.
        EXPECT_LT(r, 3.0f);
        const float s = QVRandRange(10.0f, 10.5f);
        EXPECT_GE(s, 10.0f);
        EXPECT_LT(s, 10.5f);
    }
    EXPECT_EQ(QVRandRange(4.0f, 4.0f), 4.0f);
}

namespace
{
QVRandom* gProvided = nullptr;
QVRandom* Provide()
{
    return gProvided;
}
} // namespace

TEST(QVRandom, CurrentGeneratorFallsBackPerThread)
{
    int32_t firstDraw = 0;
    // A new thread has a generator nobody has drawn from, so its first number is predictable
    // whatever earlier tests did on this one.
    std::thread worker([&firstDraw] { firstDraw = QVGetCurrentRandom().NextInt(); });
    worker.join();
    EXPECT_EQ(firstDraw, 1476597053) << "a thread without a context draws from the context seed";

    QVSmartReference<QVRandom> mine(new QVRandom(12345));
    // Only a borrowed pointer: the smart reference keeps the generator alive while the provider
    // hands it out.
    gProvided = mine.Get();
    QVSetRandomProvider(&Provide);
    EXPECT_EQ(&QVGetCurrentRandom(), mine.Get());
    EXPECT_EQ(QVGetCurrentRandom().NextInt(), 1996335345);
    gProvided = nullptr;
    EXPECT_NE(&QVGetCurrentRandom(), mine.Get()) << "a provider answering null falls back";
    QVSetRandomProvider(nullptr);
}
