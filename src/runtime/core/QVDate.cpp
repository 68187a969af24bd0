/*
 * Holds a moment as a tick count, measures the signed gap to another date in several units, and
 * formats the moment as local date and time text through the platform layer.
 */
#include "runtime/core/QVDate.h"

#include "platform/os/QVOSTime.h"
#include "runtime/core/QVWindowsError.h"

#include <string>

namespace
{
// (b - a) as a signed tick count; the subtraction wraps instead of overflowing.
double TicksBetween(int64_t a, int64_t b)
{
    return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(b) - static_cast<uint64_t>(a)));
}

QVString Format(int64_t inTicks, QVOSTimeText inForm, const char* inErrorMessage)
{
    std::string text;
    // A nonzero result is an error code: it is reported under the caller's message, and the caller
    // gets an empty string.
    if (const int error = QVOSFormatLocalFileTime(inTicks, inForm, text))
    {
        QVReportWindowsError(inErrorMessage, error);
        return QVString();
    }
    return QVString(std::move(text));
}
} // namespace

void QVDate::MakeCurrent()
{
    mTicks = QVOSGetSystemFileTime();
}

double QVDate::GetDaysUntil(const QVDate& inOther) const
{
    // Positive when inOther is the later date, negative when it is earlier; fractions are kept, so
    // twelve hours ahead gives 0.5.
    return TicksBetween(mTicks, inOther.mTicks) / QV_TICKS_PER_DAY;
}

double QVDate::GetHoursUntil(const QVDate& inOther) const
{
    return TicksBetween(mTicks, inOther.mTicks) / QV_TICKS_PER_HOUR;
}

double QVDate::GetMinutesUntil(const QVDate& inOther) const
{
    return TicksBetween(mTicks, inOther.mTicks) / QV_TICKS_PER_MINUTE;
}

double QVDate::GetSecondsUntil(const QVDate& inOther) const
{
    return TicksBetween(mTicks, inOther.mTicks) / QV_TICKS_PER_SECOND;
}

QVString QVDate::GetDateString() const
{
    return Format(mTicks, QVOSTimeText::QV_OS_SHORT_DATE, "GetDateString error:");
}

QVString QVDate::GetTimeString() const
{
    return Format(mTicks, QVOSTimeText::QV_OS_TIME_NO_SECONDS, "GetTimeString error:");
}

QVString QVDate::ToWatch() const
{
    // The two halves are formatted and reported separately, so if both fail the result is a single
    // space, not an empty string.
    return GetDateString() + " " + GetTimeString();
}
