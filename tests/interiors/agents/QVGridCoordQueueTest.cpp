#include "interiors/agents/QVGridCoordQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
QVGridCoord3D Cell(int32_t i)
{
    return QVGridCoord3D(i, -i, i * 2);
}
} // namespace

// Pops and pushes move the head and tail round the ring; growing while wrapped must keep the
// head-to-tail order.
TEST(QVGridCoordQueueTest, OrderSurvivesWrapAndGrowth)
{
    struct
    {
        int32_t reserve;
        int32_t firstPushes;
        int32_t firstPops;
        int32_t secondPushes;
    } const cases[] = {
        {4, 3, 2, 3},   // tail wraps to slot 2 of 4 with no growth
        {4, 4, 3, 6},   // wrapped, then grown to 8 with the head in the middle
        {0, 1, 0, 9},   // from no slots: 1, 2, 4, 8, 16
        {2048, 5, 5, 4} // emptied: head and tail back at 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.reserve << "/" << c.firstPushes << "/" << c.firstPops << "/"
                                        << c.secondPushes);
        QVGridCoordQueue queue;
        queue.Reserve(c.reserve);
        std::vector<QVGridCoord3D> expected;
        int32_t next = 0;
        for (int32_t i = 0; i < c.firstPushes; ++i, ++next)
        {
            queue.Push(Cell(next));
            expected.push_back(Cell(next));
        }
        QVGridCoord3D popped;
        for (int32_t i = 0; i < c.firstPops; ++i)
        {
            ASSERT_TRUE(queue.Pop(popped));
            EXPECT_EQ(popped, expected.front());
            expected.erase(expected.begin());
        }
        if (expected.empty())
        {
            EXPECT_EQ(queue.GetHead(), 0);
            EXPECT_EQ(queue.GetTail(), 0);
        }
        for (int32_t i = 0; i < c.secondPushes; ++i, ++next)
        {
            queue.Push(Cell(next));
            expected.push_back(Cell(next));
        }
        EXPECT_EQ(queue.GetCount(), static_cast<int32_t>(expected.size()));
        EXPECT_GE(queue.GetCapacity(), queue.GetCount());
        for (const QVGridCoord3D& cell : expected)
        {
            ASSERT_TRUE(queue.Pop(popped));
            EXPECT_EQ(popped, cell);
        }
        popped = Cell(99);
        EXPECT_FALSE(queue.Pop(popped));
        EXPECT_EQ(popped, Cell(99));
    }
}

TEST(QVGridCoordQueueTest, GrowsByDoublingFromOne)
{
    QVGridCoordQueue queue;
    EXPECT_EQ(queue.GetCapacity(), 0);
    const int32_t capacities[] = {1, 2, 4, 4, 8};
    for (int32_t i = 0; i < 5; ++i)
    {
        queue.Push(Cell(i));
        EXPECT_EQ(queue.GetCapacity(), capacities[i]);
    }
    queue.Reserve(3); // never shrinks
    EXPECT_EQ(queue.GetCapacity(), 8);
}
