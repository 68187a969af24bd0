/*
 * Checks the table of registered names and the identifier counter, both of which are process-wide
 * and outlive a single test. The name cases therefore compare counts before and after and use
 * names found nowhere else. The counter case sets its own start value, runs the counter to its
 * end, then restarts it and lets several threads draw values at once.
 */
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

QV_ENUM(QV_TEST_CONSTANT);

TEST(QVEnum, EmptyAndNullNamesAreIndexZero)
{
    EXPECT_EQ(QVEnum("").GetIndex(), 0);
    EXPECT_EQ(QVEnum(static_cast<const char*>(nullptr)).GetIndex(), 0);
    EXPECT_EQ(QVEnum(""), QVEnum());
    EXPECT_EQ(QVEnum().GetString(), "");
}

TEST(QVEnum, NamesAreCaseSensitiveAndRegisteredOnFirstUse)
{
    EXPECT_NE(QVEnum("Data"), QVEnum("data"));
    // Read after "Data" and "data" are in the table, so the next new name alone must raise it by
    // one.
    const int32_t before = QVEnum::GetNameCount();
    const QVEnum fresh("QVEnumTest_never_seen_before");
    EXPECT_EQ(QVEnum::GetNameCount(), before + 1);
    EXPECT_EQ(QVEnum("QVEnumTest_never_seen_before"), fresh);
    EXPECT_EQ(QVEnum::GetNameCount(), before + 1);
    EXPECT_EQ(fresh.GetString(), "QVEnumTest_never_seen_before");
    EXPECT_EQ(QV_TEST_CONSTANT, QVEnum("QV_TEST_CONSTANT"));
}

TEST(QVEnum, TextsStayValidWhileOtherThreadsRegister)
{
    const QVEnum first("QVEnumTest_first");
    // Held by reference on purpose: the text must stay in place while four threads add 8,000 names
    // to the table.
    const QVString& text = first.GetString();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([t] {
            for (int i = 0; i < 2000; ++i)
            {
                const QVEnum name(QVString("QVEnumTest_") + t + "_" + QVString(i));
                EXPECT_EQ(name.GetString(), QVString("QVEnumTest_") + t + "_" + QVString(i));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(text, "QVEnumTest_first");
}

// The ID counter is process-wide, so its cases run in one test in a fixed order.
TEST(QVID, CounterRules)
{
    QVReportRecorder recorder;
    QVID::SetNextValue(1);
    EXPECT_EQ(QVID().GetValue(), 1u);
    // A given value pushes the counter just past itself, 41 to 42; the lower value 5 below leaves
    // it alone.
    QVID given(41);
    EXPECT_EQ(given.GetValue(), 41u);
    EXPECT_EQ(QVID::GetNextValue(), 42u);
    QVID(5);
    EXPECT_EQ(QVID().GetValue(), 42u);
    QVID(0xFFFFFFFFu);
    EXPECT_EQ(QVID::GetNextValue(), 43u) << "the largest value does not wrap the counter";
    EXPECT_EQ(recorder.GetCount(), 0u);

    // This is 0xFFFFFFFE, so the counter moves to 0xFFFFFFFF, its end mark, and that step makes
    // the single report.
    QVID(4294967294u);
    EXPECT_EQ(QVID::GetNextValue(), 0xFFFFFFFFu);
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].text, "Maximum ID number reached.");

    // Exhausted: no identifier is handed out twice.
    EXPECT_FALSE(QVID().IsValid());
    EXPECT_FALSE(QVID().IsValid());
    EXPECT_EQ(QVID::GetNextValue(), 0xFFFFFFFFu);

    // Setting the value also brings the counter back from its exhausted state.
    QVID::SetNextValue(1000);
    std::set<uint32_t> seen;
    std::vector<std::thread> threads;
    std::mutex lock;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
            {
                // Drawn outside the lock so that the threads really compete for the counter; the
                // lock protects the set alone. A duplicate would make insert return false.
                const uint32_t value = QVID().GetValue();
                std::lock_guard guard(lock);
                EXPECT_TRUE(seen.insert(value).second);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(seen.size(), 4000u);
    EXPECT_EQ(*seen.begin(), 1000u);
}
