/*
 * Checks date arithmetic, the system clock reading, local-time text and the report made when a
 * time cannot be converted. Dates are counts of 100-nanosecond ticks, and the arithmetic and text
 * cases start from one fixed instant so that results can be written as literals. The text case
 * changes TZ and LC_ALL for the whole process and relies on its guards being destroyed in reverse
 * order.
 */
#include "common/QVTestSupport.h"
#include "platform/os/QVOSError.h"
#include "platform/os/QVOSTime.h"
#include "runtime/core/QVDate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
// 3600 seconds of 10,000,000 ticks each.
constexpr int64_t QV_HOUR = 36000000000LL;

// 2024-01-02 03:04:05 UTC.
const QVDate QV_KNOWN_DATE(QVOSFileTimeFromUnix(1704164645, 0));

int64_t SystemNowTicks()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return QV_OS_UNIX_EPOCH_TICKS + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// Sets an environment variable for one test and puts the old value back.
class QVScopedEnvironment
{
public:
    QVScopedEnvironment(const char* inName, const char* inValue) : mName(inName)
    {
        // Copied before setenv runs, because the pointer from getenv may not survive a change of
        // the environment.
        if (const char* old = std::getenv(inName))
            mOld = old;
        setenv(inName, inValue, 1);
        tzset();
    }
    ~QVScopedEnvironment()
    {
        // An unset variable is not the same as an empty one, so it is removed again, not set to
        // "".
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
        tzset();
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};
} // namespace

TEST(QVDate, DifferencesAreSignedAndInTheirUnits)
{
    const QVDate start(QV_KNOWN_DATE);
    // 36 hours is exact in all four units: 1.5 days, 2160 minutes, 129600 seconds.
    const QVDate later(start.GetTicks() + 36 * QV_HOUR);
    EXPECT_EQ(start.GetDaysUntil(start), 0.0);
    EXPECT_DOUBLE_EQ(start.GetDaysUntil(later), 1.5);
    EXPECT_DOUBLE_EQ(start.GetHoursUntil(later), 36.0);
    EXPECT_DOUBLE_EQ(start.GetMinutesUntil(later), 2160.0);
    EXPECT_DOUBLE_EQ(start.GetSecondsUntil(later), 129600.0);
    EXPECT_DOUBLE_EQ(later.GetDaysUntil(start), -1.5);
    EXPECT_DOUBLE_EQ(QVDate(0).GetSecondsUntil(QVDate(5)), 5e-7);
}

TEST(QVDate, MakeCurrentTakesTheSystemClockInFileTimeTicks)
{
    // The two readings bracket MakeCurrent; the bounds are inclusive because the clock may not
    // advance between calls.
    const int64_t before = SystemNowTicks();
    QVDate now;
    now.MakeCurrent();
    const int64_t after = SystemNowTicks();
    EXPECT_GE(now.GetTicks(), before);
    EXPECT_LE(now.GetTicks(), after);
}

TEST(QVDate, TextsUseLocalTimeAndTheUserForms)
{
    const QVScopedEnvironment zone("TZ", "UTC");
    const QVScopedEnvironment locale("LC_ALL", "C");
    EXPECT_EQ(QV_KNOWN_DATE.GetDateString(), "01/02/24");
    EXPECT_EQ(QV_KNOWN_DATE.GetTimeString(), "03:04");
    EXPECT_EQ(QV_KNOWN_DATE.ToWatch(), "01/02/24 03:04");

    // Local time follows the time-zone rules: UTC-5 all year.
    const QVScopedEnvironment east("TZ", "<-05>5");
    // A TZ offset counts hours west of UTC, so 03:04 becomes 22:04 on the day before and the date
    // changes too.
    EXPECT_EQ(QV_KNOWN_DATE.GetDateString(), "01/01/24");
    EXPECT_EQ(QV_KNOWN_DATE.GetTimeString(), "22:04");
}

TEST(QVDate, AnUnconvertibleTimeIsReported)
{
    QVReportRecorder reports;
    const QVDate ancient(INT64_MIN);
    EXPECT_EQ(ancient.GetDateString(), "");
    EXPECT_EQ(ancient.GetTimeString(), "");
    const auto list = reports.GetReports();
    ASSERT_EQ(list.size(), 2u);
    const std::string reason = QVOSGetErrorText(EOVERFLOW);
    EXPECT_EQ(list[0].text, QVString("GetDateString error:") + reason.c_str());
    EXPECT_EQ(list[1].text, QVString("GetTimeString error:") + reason.c_str());
}
