#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>

// A point in time as a Windows file time: 100 ns ticks since 1 January 1601, UTC. Used by
// scripts and by the content index; differences come in days, hours, minutes and seconds.
class QVDate
{
public:
    static constexpr double QV_TICKS_PER_DAY = 8.64e11;
    static constexpr double QV_TICKS_PER_HOUR = 3.6e10;
    static constexpr double QV_TICKS_PER_MINUTE = 6e8;
    static constexpr double QV_TICKS_PER_SECOND = 1e7;

    QVDate() = default;
    explicit QVDate(int64_t inTicks) : mTicks(inTicks) {}

    int64_t GetTicks() const { return mTicks; }
    void SetTicks(int64_t inTicks) { mTicks = inTicks; }

    // The current system time (UTC).
    void MakeCurrent();

    // (other - this) in ticks as a signed count, divided by the ticks of the unit.
    double GetDaysUntil(const QVDate& inOther) const;
    double GetHoursUntil(const QVDate& inOther) const;
    double GetMinutesUntil(const QVDate& inOther) const;
    double GetSecondsUntil(const QVDate& inOther) const;

    // The date in local time, in the user's short date form; on failure a report
    // "GetDateString error:" + the system's text, and an empty string.
    QVString GetDateString() const;
    // The local time of day in the user's form without seconds; on failure a report
    // "GetTimeString error:" + the system's text, and an empty string.
    QVString GetTimeString() const;
    // GetDateString + " " + GetTimeString (script debug watches).
    QVString ToWatch() const;

    friend bool operator==(const QVDate& a, const QVDate& b) { return a.mTicks == b.mTicks; }
    friend auto operator<=>(const QVDate& a, const QVDate& b) { return a.mTicks <=> b.mTicks; }

private:
    int64_t mTicks = 0;
};
