/*
 * Checks how QVScheduler spreads updates over frames by giving a higher level to the items inside
 * a moving window. Each test registers items, asks GetUpdateLevel which of them are in the window,
 * and calls Advance to go to the next frame. The cases cover wrapping at the end of the list, a
 * window larger than the list, and empty, closed or unregistered input.
 */
#include "runtime/containers/QVRefObject.h"
#include "runtime/context/QVScheduler.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
struct Item : QVRefObject
{
};

// Registers inCount items and returns them; the scheduler sees their addresses only.
std::vector<Item> MakeItems(QVScheduler& ioScheduler, int inCount)
{
    // The vector gets its full size before registration because growing it later would move the
    // items and leave the scheduler with old addresses. Returning it keeps the same storage, so
    // the addresses remain valid.
    std::vector<Item> items(static_cast<size_t>(inCount));
    for (Item& item : items)
        ioScheduler.Register(&item);
    return items;
}

// Tells items apart by their level alone, so the in-window and out-of-window levels must differ
// for the result to mean anything.
std::set<int> InWindow(const QVScheduler& inScheduler, const std::vector<Item>& inItems)
{
    std::set<int> indices;
    for (size_t i = 0; i < inItems.size(); ++i)
    {
        if (inScheduler.GetUpdateLevel(&inItems[i]) == inScheduler.GetInWindowLevel())
            indices.insert(static_cast<int>(i));
    }
    return indices;
}

std::set<int> Range(int inFirst, int inLast)
{
    std::set<int> indices;
    for (int i = inFirst; i <= inLast; ++i)
        indices.insert(i);
    return indices;
}
} // namespace

TEST(QVScheduler, StartsWithOneItemWindowAndLevelsTwoAndOne)
{
    QVScheduler scheduler;
    EXPECT_EQ(scheduler.GetWindowStart(), 0);
    EXPECT_EQ(scheduler.GetWindowSize(), 1);
    EXPECT_EQ(scheduler.GetInWindowLevel(), 2);
    EXPECT_EQ(scheduler.GetOutOfWindowLevel(), 1);
}

// The window starts at 0, 10 and then 20, where it covers 20 to 24 and wraps to 0 to 4. The next
// start is 0 again, not 5, so the pattern repeats every three frames.
TEST(QVScheduler, WindowOfTenWalksTwentyFiveItemsAndWraps)
{
    QVScheduler scheduler;
    scheduler.SetWindowSize(10);
    scheduler.SetInWindowLevel(2);
    scheduler.SetOutOfWindowLevel(0);
    const std::vector<Item> items = MakeItems(scheduler, 25);

    std::set<int> wrapped = Range(20, 24);
    for (int i = 0; i <= 4; ++i)
        wrapped.insert(i);
    const std::set<int> expected[] = {Range(0, 9), Range(10, 19), wrapped, Range(0, 9), Range(10, 19)};
    for (int frame = 0; frame < 5; ++frame)
    {
        EXPECT_EQ(InWindow(scheduler, items), expected[frame]) << "frame " << frame;
        // Item 12 lies only in the window 10 to 19, which comes up in frames 1 and 4.
        EXPECT_EQ(scheduler.GetUpdateLevel(&items[12]), frame % 3 == 1 ? 2 : 0) << "frame " << frame;
        scheduler.Advance();
    }
}

// With three items and a window of ten, the start must stay at 0 however often Advance is called.
TEST(QVScheduler, WindowLargerThanTheListCoversEveryItemEveryFrame)
{
    QVScheduler scheduler;
    scheduler.SetWindowSize(10);
    const std::vector<Item> items = MakeItems(scheduler, 3);
    for (int frame = 0; frame < 4; ++frame)
    {
        EXPECT_EQ(InWindow(scheduler, items), Range(0, 2)) << "frame " << frame;
        scheduler.Advance();
        EXPECT_EQ(scheduler.GetWindowStart(), 0);
    }
}

TEST(QVScheduler, EmptyOrClosedWindowGivesTheOutOfWindowLevel)
{
    Item stranger;
    QVScheduler empty;
    empty.SetWindowSize(10);
    empty.SetOutOfWindowLevel(1);
    EXPECT_EQ(empty.GetUpdateLevel(&stranger), 1);
    empty.Advance();
    EXPECT_EQ(empty.GetUpdateLevel(&stranger), 1);

    QVScheduler closed;
    const std::vector<Item> items = MakeItems(closed, 4);
    for (int size : {0, -3})
    {
        closed.SetWindowSize(size);
        EXPECT_TRUE(InWindow(closed, items).empty()) << "window size " << size;
        closed.Advance(); // must neither divide by zero nor move
        EXPECT_EQ(closed.GetWindowStart(), 0);
    }

    QVScheduler one;
    const std::vector<Item> registered = MakeItems(one, 2);
    // The item's address was never registered, so it gets the lower level even though the
    // scheduler has items and an open window.
    EXPECT_EQ(one.GetUpdateLevel(&stranger), one.GetOutOfWindowLevel()) << "an unregistered item";
}
