#pragma once

#include <cstdint>
#include <memory>

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"

// The engine's seeded generator: boost's mt19937 with boost's uniform integer distribution
// over [0, 2147483647], so one seed gives the same sequence on every machine. Procedural
// content depends on the exact draws: every operation below costs a fixed number of draws and
// turns them into numbers in a fixed way. Each execution context owns one generator; it is
// not locked and is used by one thread.
class QVRandom : public QVRefObject
{
public:
    // The largest basic draw.
    static constexpr int32_t QV_DRAW_MAX = 2147483647;
    // The seed each execution context's generator starts with.
    static constexpr int32_t QV_CONTEXT_SEED = 34053853;

    // Seed 0.
    QVRandom();
    explicit QVRandom(int32_t inSeed);
    // Seeds with inSeed, draws d, then reseeds with inOffset + d (32-bit wrap-around), which
    // becomes the seed.
    QVRandom(int32_t inSeed, int32_t inOffset);
    ~QVRandom() override;
    QVRandom(const QVRandom&) = delete;
    QVRandom& operator=(const QVRandom&) = delete;

    int32_t GetSeed() const { return mSeed; }
    // inOffset + the first draw of a fresh generator seeded with this seed; this generator
    // does not advance.
    int32_t GetChildSeed(int32_t inOffset) const;

    // One basic draw d in [0, 2147483647].
    int32_t NextInt();
    // a + d modulo (b - a + 1). Callers keep a <= b with a range that fits 32 bits; other
    // ranges give a (reported misuse).
    int32_t NextInt(int32_t inA, int32_t inB);
    // d x 2^-31 computed in float: [0, 1], the largest draws giving exactly 1.
    float NextFloat();
    // a + (b - a) x NextFloat().
    float NextFloat(float inA, float inB);
    // NextFloat() < 0.5.
    bool NextBool();
    // inProbability > NextFloat().
    bool NextBool(float inProbability);
    // (x f1, y f2, z f3) with three successive unit floats.
    QVVector NextVector(const QVVector& inScale);
    QVVector NextVector(float inX, float inY, float inZ) { return NextVector(QVVector(inX, inY, inZ)); }
    // (-x + 2x f1, ...): each component in [-c, c].
    QVVector NextVectorSymmetric(const QVVector& inScale);
    // Each component -c + (d / 2147483647.0) x 2c in double.
    QVPreciseVector NextPreciseVectorSymmetric(const QVPreciseVector& inScale);

    // The unit float of a basic draw.
    static float DrawToUnitFloat(int32_t inDraw);

private:
    struct Engine;

    void Reseed(int32_t inSeed);

    int32_t mSeed = 0;
    std::unique_ptr<Engine> mpEngine;
};

// A seed not yet in ioUsedSeeds, appended to it: inSeed itself when free, else the first draw
// a of a generator seeded with inSeed plus 1, 2, ... until one is free.
int32_t QVAddUniqueSeed(QVArray<int32_t>& ioUsedSeeds, int32_t inSeed);

// a + (b - a) x ((r modulo 32767) / 32767) with r from the process-wide C library generator
// (0 to 32767). Not reproducible across runs; for effects that need no seed.
float QVRandomRangeShared(float inA, float inB);
// The name other parts of the engine use for QVRandomRangeShared.
inline float QVRandRange(float inA, float inB) { return QVRandomRangeShared(inA, inB); }

// The generator of the calling thread's execution context. Until a provider is installed
// (the execution contexts install theirs), each thread gets a generator of its own seeded
// with QVRandom::QV_CONTEXT_SEED.
QVRandom& QVGetCurrentRandom();
using QVRandomProvider = QVRandom* (*)();
// Installs the function that finds the current context's generator; null (or a provider that
// answers null) falls back to the thread's own generator.
void QVSetRandomProvider(QVRandomProvider inProvider);
