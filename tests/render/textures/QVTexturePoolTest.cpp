// The texture pool and render textures.
#include "render/textures/QVRenderTexture.h"
#include "render/textures/QVTexturePool.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{
// Counts its deletions, so the pool's ownership shows.
class QVCountedTexture : public QVTexture
{
public:
    // The counter is borrowed and written in the destructor, so it has to outlive the texture. The
    // tests therefore declare it outside the block that holds the pool.
    explicit QVCountedTexture(int* ioDeleted) : mpDeleted(ioDeleted) {}
    ~QVCountedTexture() override { ++*mpDeleted; }

private:
    int* mpDeleted;
};

// Gives Init a body that stores the size and ignores the renderer, so the flags can be tested
// without one.
class QVTestRenderTexture : public QVRenderTexture
{
public:
    void Init(QVRenderer&, const QVVector& inSize) override { SetSize(inSize); }
};
} // namespace

TEST(QVTexturePool, KeepsTexturesBySizeUntilItDies)
{
    int deleted = 0;
    {
        QVTexturePool pool;
        QVTexture* small1 = new QVCountedTexture(&deleted);
        QVTexture* small2 = new QVCountedTexture(&deleted);
        QVTexture* large = new QVCountedTexture(&deleted);
        pool.ReturnTexture(256, small1);
        pool.ReturnTexture(256, small2);
        pool.ReturnTexture(1024, large);
        // A null return must not count as a texture, so size 1024 stays at 1 below.
        pool.ReturnTexture(1024, nullptr);
        EXPECT_EQ(pool.GetCount(256), 2);
        EXPECT_EQ(pool.GetCount(1024), 1);
        EXPECT_EQ(pool.GetCount(512), 0);

        // Of the two textures under 256, the one returned first comes out first.
        EXPECT_EQ(pool.TakeTexture(256), small1);
        EXPECT_EQ(pool.TakeTexture(512), nullptr);
        EXPECT_EQ(pool.GetCount(256), 1);
        // Taken means owned by the taker again.
        delete small1;
        EXPECT_EQ(deleted, 1);
    }
    // One deleted by hand above, two (small2 and large) by the pool's destructor.
    EXPECT_EQ(deleted, 3);
}

TEST(QVRenderTexture, ReadyFlagFollowsDrawing)
{
    QVTestRenderTexture texture;
    EXPECT_FALSE(texture.IsReady());
    // The argument is not the flag's value: passing 0 still makes the texture ready.
    texture.SetReady(0);
    EXPECT_TRUE(texture.IsReady());
    texture.ClearReady();
    EXPECT_FALSE(texture.IsReady());
    EXPECT_FALSE(texture.IsSpecialTexture());
    EXPECT_EQ(texture.GetSpecialData(), nullptr);
}

// Planet textures are released on any thread: returns and takes from several threads at once
// lose and duplicate nothing.
TEST(QVTexturePoolThreads, ReturnsAndTakesFromManyThreadsKeepEveryTexture)
{
    int deleted = 0;
    {
        QVTexturePool pool;
        constexpr int kThreads = 4;
        constexpr int kRounds = 500;
        // One list per thread, sized before the threads start, so each thread appends to its own
        // list without a lock.
        std::vector<std::vector<QVTexture*>> taken(kThreads);
        std::vector<QVTexture*> all;
        for (int i = 0; i < kThreads * kRounds; ++i)
            all.push_back(new QVCountedTexture(&deleted));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&, t]() {
                for (int i = 0; i < kRounds; ++i)
                {
                    // Thread t returns its own block of 500, so each texture goes in once. For t =
                    // 2 and i = 3 that is index 1003 under size 0, followed by a take from size 1.
                    pool.ReturnTexture(i % 3, all[static_cast<size_t>(t * kRounds + i)]);
                    if (auto* texture = static_cast<QVTexture*>(pool.TakeTexture((i + 1) % 3)))
                        taken[static_cast<size_t>(t)].push_back(texture);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        size_t takenCount = 0;
        std::set<QVTexture*> distinct;
        for (const auto& list : taken)
        {
            takenCount += list.size();
            distinct.insert(list.begin(), list.end());
        }
        // A texture handed out twice would appear once in the set but twice in the count.
        EXPECT_EQ(distinct.size(), takenCount);
        EXPECT_EQ(takenCount + static_cast<size_t>(pool.GetCount(0) + pool.GetCount(1) + pool.GetCount(2)), all.size());
        // Taken textures belong to the test; those left go with the pool at the end of the block.
        for (QVTexture* texture : distinct)
            delete texture;
    }
    EXPECT_EQ(deleted, 4 * 500);
}
