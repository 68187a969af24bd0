#include "planets/QVHeightfieldPoolFiller.h"
#include "planets/QVHeightfieldRender.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

namespace
{
// Heightfields of each common size made since a snapshot.
struct Counts
{
    int32_t mMade17 = 0;
    int32_t mMade33 = 0;
};

class PoolSnapshot
{
public:
    PoolSnapshot()
    {
        QVHeightfieldRender::CleanupPools();
        mCreated17 = QVHeightfieldRender::GetCreatedCount17();
        mCreated33 = QVHeightfieldRender::GetCreatedCount33();
    }
    ~PoolSnapshot() { QVHeightfieldRender::CleanupPools(); }

    Counts Made() const
    {
        return Counts{QVHeightfieldRender::GetCreatedCount17() - mCreated17,
                      QVHeightfieldRender::GetCreatedCount33() - mCreated33};
    }

private:
    int32_t mCreated17 = 0;
    int32_t mCreated33 = 0;
};

// Takes every pooled heightfield of the level out, expects each once (none pooled twice) and
// the pool empty afterwards, and gives them back.
void ExpectEachPooledOnce(int32_t inLevel, int32_t inSize)
{
    const int32_t pooled = QVHeightfieldRender::GetPooledCount(inSize);
    std::vector<QVSmartReference<QVHeightfieldRender>> taken;
    std::set<const QVHeightfieldRender*> distinct;
    for (int32_t i = 0; i < pooled; ++i)
    {
        taken.emplace_back(QVHeightfieldRender::TakeFromPool(inLevel));
        distinct.insert(taken.back().Get());
    }
    EXPECT_EQ(static_cast<int32_t>(distinct.size()), pooled) << "size " << inSize;
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(inSize), 0) << "size " << inSize;
}

// The fill's thread makes the two common sizes while this thread takes heightfields of both
// and gives them back: every heightfield made ends in its pool, once, and the fill made the
// start-up's counts (the takers, holding two at a time, made at most two more of a size).
TEST(QVHeightfieldPoolThreads, AFillBesideTakersLeavesEveryHeightfieldInItsPoolOnce)
{
    PoolSnapshot snapshot;
    {
        QVHeightfieldPoolFiller filler;
        for (int32_t round = 0; round < 2000; ++round)
        {
            QVSmartReference<QVHeightfieldRender> small(QVHeightfieldRender::TakeFromPool(4));
            QVSmartReference<QVHeightfieldRender> first(QVHeightfieldRender::TakeFromPool(5));
            QVSmartReference<QVHeightfieldRender> second(QVHeightfieldRender::TakeFromPool(5));
            ASSERT_NE(first.Get(), second.Get());
            EXPECT_EQ(first->GetSize(), 33);
            EXPECT_EQ(small->GetSize(), 17);
        }
        filler.Wait();
    }
    const Counts made = snapshot.Made();
    EXPECT_GE(made.mMade17, QVHeightfieldRender::QV_PREFILL_17);
    EXPECT_LE(made.mMade17, QVHeightfieldRender::QV_PREFILL_17 + 1);
    EXPECT_GE(made.mMade33, QVHeightfieldRender::QV_PREFILL_33);
    EXPECT_LE(made.mMade33, QVHeightfieldRender::QV_PREFILL_33 + 2);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(17), made.mMade17);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(33), made.mMade33);
    ExpectEachPooledOnce(4, 17);
    ExpectEachPooledOnce(5, 33);
}

// A filler destroyed at once (a game that shuts down during its start) stops the fill and
// waits for its thread: what it made is pooled, and nothing is made afterwards.
TEST(QVHeightfieldPoolThreads, AFillerDestroyedAtOnceStopsAndLeavesWhatItMadePooled)
{
    PoolSnapshot snapshot;
    {
        QVHeightfieldPoolFiller filler;
    }
    const Counts made = snapshot.Made();
    EXPECT_LE(made.mMade33, QVHeightfieldRender::QV_PREFILL_33);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(17), made.mMade17);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(33), made.mMade33);
    // The thread has ended: the counts stay.
    const Counts later = snapshot.Made();
    EXPECT_EQ(later.mMade17, made.mMade17);
    EXPECT_EQ(later.mMade33, made.mMade33);
}

// The fill itself, on this thread: a stop set beforehand makes nothing, none makes the
// start-up's counts.
TEST(QVHeightfieldPool, AFillMakesTheCommonSizesUnlessStopped)
{
    struct Case
    {
        bool stopped;
        int32_t made17;
        int32_t made33;
    };
    const Case cases[] = {{true, 0, 0}, {false, QVHeightfieldRender::QV_PREFILL_17, QVHeightfieldRender::QV_PREFILL_33}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stopped ? "stopped" : "not stopped");
        PoolSnapshot snapshot;
        const std::atomic<bool> stop{c.stopped};
        QVHeightfieldRender::FillPools(&stop);
        EXPECT_EQ(snapshot.Made().mMade17, c.made17);
        EXPECT_EQ(snapshot.Made().mMade33, c.made33);
        EXPECT_EQ(QVHeightfieldRender::GetPooledCount(17), c.made17);
        EXPECT_EQ(QVHeightfieldRender::GetPooledCount(33), c.made33);
    }
}
} // namespace
