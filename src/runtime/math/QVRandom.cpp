/*
 * Produces repeatable random numbers from a seed, plus an unseeded helper built on the C library.
 * The member draws all go through NextInt(), so adding, dropping or reordering one shifts
 * everything drawn later from that generator. Child seeds come from the stored seed rather than
 * the current position, so they do not depend on how much was drawn. QVGetCurrentRandom asks the
 * installed provider first and otherwise uses a per-thread generator.
 */
#include "runtime/math/QVRandom.h"

#include <atomic>
#include <cstdlib>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/variate_generator.hpp>

#include "runtime/core/QVErrorReporter.h"

// The engine and the distribution bound to it. Every draw goes through the bound generator,
// which for the range [0, 2147483647] takes one engine output o and answers o / 2.
struct QVRandom::Engine
{
    using Distribution = boost::random::uniform_int_distribution<int32_t>;

    // Must be declared before mGenerator, which keeps a reference to it; that reference is also
    // why reseeding the twister alone is enough.
    boost::random::mt19937 mTwister;
    boost::variate_generator<boost::random::mt19937&, Distribution> mGenerator{mTwister,
                                                                               Distribution(0, QV_DRAW_MAX)};
};

namespace
{
// 32-bit wrap-around addition (seeds and offsets are plain 32-bit words).
int32_t WrapAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined, so the sum is made unsigned: 2147483647 + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

std::atomic<QVRandomProvider> gRandomProvider{nullptr};
} // namespace

QVRandom::QVRandom() : QVRandom(0)
{
}

QVRandom::QVRandom(int32_t inSeed) : mpEngine(std::make_unique<Engine>())
{
    Reseed(inSeed);
}

// The draw is evaluated before the second Reseed runs, so the final seed equals
// GetChildSeed(inOffset) of a generator seeded with inSeed.
QVRandom::QVRandom(int32_t inSeed, int32_t inOffset) : mpEngine(std::make_unique<Engine>())
{
    Reseed(inSeed);
    Reseed(WrapAdd(inOffset, NextInt()));
}

QVRandom::~QVRandom() = default;

// Keeps mSeed and the twister in step, as GetChildSeed rebuilds a generator from mSeed.
void QVRandom::Reseed(int32_t inSeed)
{
    mSeed = inSeed;
    mpEngine->mTwister.seed(static_cast<uint32_t>(inSeed));
}

int32_t QVRandom::GetChildSeed(int32_t inOffset) const
{
    QVRandom fresh(mSeed);
    return WrapAdd(inOffset, fresh.NextInt());
}

int32_t QVRandom::NextInt()
{
    return mpEngine->mGenerator();
}

int32_t QVRandom::NextInt(int32_t inA, int32_t inB)
{
    // Drawn before the range is checked, so an empty range costs one draw too.
    const int32_t d = NextInt();
    // The range in 64 bits, so a span wider than 31 bits still gives a value in [a, b].
    const int64_t range = static_cast<int64_t>(inB) - inA + 1;
    if (range <= 0)
    {
        QV_REPORT_ERROR(QVString("NextInt called with an empty range: ") + inA + " to " + inB);
        return inA;
    }
    // For 3 to 7 the range is 5, and a draw of 13 gives 3 + 3 = 6.
    return static_cast<int32_t>(inA + d % range);
}

float QVRandom::DrawToUnitFloat(int32_t inDraw)
{
    // The draw is rounded to float first, so draws from 2147483584 on give exactly 1.
    return static_cast<float>(inDraw) * 0x1p-31f;
}

float QVRandom::NextFloat()
{
    return DrawToUnitFloat(NextInt());
}

float QVRandom::NextFloat(float inA, float inB)
{
    return inA + (inB - inA) * NextFloat();
}

bool QVRandom::NextBool()
{
    return NextFloat() < 0.5f;
}

bool QVRandom::NextBool(float inProbability)
{
    // The comparison is strict, so probability 0 is never true.
    return inProbability > NextFloat();
}

QVVector QVRandom::NextVector(const QVVector& inScale)
{
    // Separate statements fix the order x, y, z; the evaluation order of constructor arguments is
    // unspecified.
    const float f1 = NextFloat();
    const float f2 = NextFloat();
    const float f3 = NextFloat();
    return QVVector(inScale.x * f1, inScale.y * f2, inScale.z * f3);
}

QVVector QVRandom::NextVectorSymmetric(const QVVector& inScale)
{
    const float f1 = NextFloat();
    const float f2 = NextFloat();
    const float f3 = NextFloat();
    return QVVector(-inScale.x + 2.0f * inScale.x * f1, -inScale.y + 2.0f * inScale.y * f2,
                    -inScale.z + 2.0f * inScale.z * f3);
}

QVPreciseVector QVRandom::NextPreciseVectorSymmetric(const QVPreciseVector& inScale)
{
    auto component = [this](double c) { return -c + (NextInt() / 2147483647.0) * (2.0 * c); };
    const double x = component(inScale.x);
    const double y = component(inScale.y);
    const double z = component(inScale.z);
    return QVPreciseVector(x, y, z);
}

int32_t QVAddUniqueSeed(QVArray<int32_t>& ioUsedSeeds, int32_t inSeed)
{
    int32_t candidate = inSeed;
    int32_t offset = 1;
    if (ioUsedSeeds.Contains(candidate))
    {
        const QVRandom base(inSeed);
        do
        {
            // Successive offsets give different candidates, so the search gets past a finite list
            // of used seeds.
            candidate = base.GetChildSeed(offset);
            ++offset;
        } while (ioUsedSeeds.Contains(candidate));
    }
    ioUsedSeeds.Add(candidate);
    return candidate;
}

float QVRandomRangeShared(float inA, float inB)
{
    const int r = std::rand();
    // The remainder is at most 32766, so the factor stays below 1.
    return inA + (inB - inA) * (static_cast<float>(r % 32767) / 32767.0f);
}

QVRandom& QVGetCurrentRandom()
{
    // Acquire pairs with the release in QVSetRandomProvider, so whatever was written before
    // installing the provider is visible here.
    if (const QVRandomProvider provider = gRandomProvider.load(std::memory_order_acquire))
        if (QVRandom* random = provider())
            return *random;
    // Built once per thread on first use; later calls continue its sequence.
    thread_local QVRandom threadRandom(QVRandom::QV_CONTEXT_SEED);
    return threadRandom;
}

void QVSetRandomProvider(QVRandomProvider inProvider)
{
    gRandomProvider.store(inProvider, std::memory_order_release);
}
