#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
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

// Threads that meet the same new names at once, each in its own order, agree on every index
// and text (each thread keeps its own copy of the lookups it made), and each name is
// registered once.
TEST(QVEnum, ThreadsMeetingTheSameNamesAtOnceAgreeOnEveryIndex)
{
    constexpr int kNames = 500;
    constexpr int kThreads = 4;
    const int32_t before = QVEnum::GetNameCount();
    std::vector<std::vector<int32_t>> indices(kThreads, std::vector<int32_t>(kNames, -1));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &indices] {
            // Twice each: the second lookup is answered from the thread's own copy.
            for (int pass = 0; pass < 2; ++pass)
            {
                for (int n = 0; n < kNames; ++n)
                {
                    const int i = t % 2 == 0 ? n : kNames - 1 - n;
                    const QVString text = QVString("QVEnumTest_shared_") + QVString(i);
                    const QVEnum name(text);
                    EXPECT_EQ(name.GetString(), text);
                    if (pass == 0)
                        indices[t][i] = name.GetIndex();
                    else
                        EXPECT_EQ(name.GetIndex(), indices[t][i]);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32_t> distinct;
    for (int i = 0; i < kNames; ++i)
    {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(indices[t][i], indices[0][i]) << i;
        distinct.insert(indices[0][i]);
        EXPECT_EQ(QVEnum(QVString("QVEnumTest_shared_") + QVString(i)).GetIndex(), indices[0][i]);
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), kNames);
    EXPECT_EQ(QVEnum::GetNameCount(), before + kNames);
}

// A name made from a buffer that is then reused for another name stays its own: the lookups a
// thread keeps hold the table's copy of each text, never the caller's.
TEST(QVEnum, ANameFromAReusedBufferIsNotTakenForTheLastOne)
{
    std::string buffer = "QVEnumTest_buffer_a";
    const QVEnum first(buffer.c_str());
    buffer.back() = 'b';
    const QVEnum second(buffer.c_str());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.GetString(), "QVEnumTest_buffer_a");
    EXPECT_EQ(second.GetString(), "QVEnumTest_buffer_b");
    buffer.back() = 'a';
    EXPECT_EQ(QVEnum(buffer.c_str()), first);
}

// The ID counter is process-wide, so its cases run in one test in a fixed order.
TEST(QVID, CounterRules)
{
    QVReportRecorder recorder;
    QVID::SetNextValue(1);
    EXPECT_EQ(QVID().GetValue(), 1u);
    QVID given(41);
    EXPECT_EQ(given.GetValue(), 41u);
    EXPECT_EQ(QVID::GetNextValue(), 42u);
    QVID(5);
    EXPECT_EQ(QVID().GetValue(), 42u);
    QVID(0xFFFFFFFFu);
    EXPECT_EQ(QVID::GetNextValue(), 43u) << "the largest value does not wrap the counter";
    EXPECT_EQ(recorder.GetCount(), 0u);

    QVID(4294967294u);
    EXPECT_EQ(QVID::GetNextValue(), 0xFFFFFFFFu);
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].text, "Maximum ID number reached.");

    // Exhausted: no identifier is handed out twice.
    EXPECT_FALSE(QVID().IsValid());
    EXPECT_FALSE(QVID().IsValid());
    EXPECT_EQ(QVID::GetNextValue(), 0xFFFFFFFFu);

    QVID::SetNextValue(1000);
    std::set<uint32_t> seen;
    std::vector<std::thread> threads;
    std::mutex lock;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
            {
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
