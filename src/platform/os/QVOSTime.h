#pragma once

#include <cstdint>
#include <string>

// Windows file times on Linux: 100 ns ticks since 1 January 1601, UTC. The engine keeps times
// in this form; conversions to and from the system's clock happen here.

constexpr int64_t QV_OS_TICKS_PER_SECOND = 10000000;
// Ticks from 1601-01-01 to the Unix epoch 1970-01-01.
constexpr int64_t QV_OS_UNIX_EPOCH_TICKS = 116444736000000000;

// The current system time.
int64_t QVOSGetSystemFileTime();
// A Unix time (seconds and nanoseconds since 1970, UTC) as a file time.
int64_t QVOSFileTimeFromUnix(int64_t inSeconds, int64_t inNanoseconds);

enum class QVOSTimeText
{
    QV_OS_SHORT_DATE,      // the user's short date form
    QV_OS_TIME_NO_SECONDS, // the user's time of day form without seconds
};

// Formats inFileTime in local time (the TZ rules) with the user's locale (LC_TIME from the
// environment, "C" when it names none). Returns 0, or an errno value when the time cannot be
// converted or formatted.
int QVOSFormatLocalFileTime(int64_t inFileTime, QVOSTimeText inForm, std::string& outText);
