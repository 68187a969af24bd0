#pragma once

#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstdint>
#include <string>

// The process-wide text log. Every line is the time stamp, a tag, the streamed arguments and a
// line break, written under one lock, so lines from different threads never interleave.
// Lines written while the log is not open are dropped. The file is a Windows text file: every
// line break is written as "\r\n". Writers do not flush; the error reporter and the crash path
// do, and closing does.
class QVLog
{
public:
    static constexpr const char* QV_LOG_TAG = "<LOG>\t: ";
    static constexpr const char* QV_ERROR_TAG = "<ERROR>\t: ";
    // At most this many kept logs of earlier runs stay: a start that finds this many deletes one.
    static constexpr int32_t QV_KEPT_LOG_LIMIT = 10;

    // Keeps the previous log ".\<name>.txt" under a name made from its date and time, deletes
    // the first kept log in byte order when ten or more are there, and opens a fresh
    // ".\<name>.txt". Runs on the main thread before any other thread exists.
    static void Init(const QVString& inName);
    // The same in another folder (a logical folder name ending with a separator).
    static void Init(const QVString& inName, const QVString& inFolder);
    // Opens the log file at inPath, truncating it; a failure is reported.
    static void Open(const QVString& inPath);
    // Flushes and closes the file; later lines are dropped.
    static void Close();
    // Exit handler: flushes and closes the file when it is still open.
    static void Shutdown();
    static void Flush();
    // Flushes without taking the lock (crash path: the crashing thread may hold it).
    static void FlushUnlocked();
    static bool IsOpen();
    // Lines written since the process started.
    static int64_t GetLineCount();
    // The name of the locale the log's file stream formats with.
    static QVString GetStreamLocaleName();
    // The crash path: from now on a writer waits a bounded time for the lock and then writes
    // without it, since the dead code may hold it.
    static void EnterCrashMode();

    // The kept-log name of a log created at the local time given (year, month 1-12, day, hour,
    // minute, second): name + "_" + "Y-M-D_h.m.s" + ".txt", numbers without leading zeros.
    static QVString MakeKeptLogName(const QVString& inName, int32_t inYear, int32_t inMonth, int32_t inDay,
                                    int32_t inHour, int32_t inMinute, int32_t inSecond);

    // One "<LOG>" line made of the arguments in order (texts, strings, integers, floats).
    template <typename... Args>
    static void Write(const Args&... inArgs)
    {
        std::string text;
        (Append(text, inArgs), ...);
        WriteLine(QV_LOG_TAG, text);
    }

    // One "<ERROR>" line.
    template <typename... Args>
    static void LogError(const Args&... inArgs)
    {
        std::string text;
        (Append(text, inArgs), ...);
        WriteLine(QV_ERROR_TAG, text);
    }

    static void WriteLine(const char* inTag, const std::string& inText);

    // How each argument kind is written: texts as they are, integers in decimal, floats with
    // six significant digits (the stream's default form).
    static void Append(std::string& ioText, const char* inValue) { ioText += inValue ? inValue : ""; }
    static void Append(std::string& ioText, char inValue) { ioText += inValue; }
    static void Append(std::string& ioText, const std::string& inValue) { ioText += inValue; }
    static void Append(std::string& ioText, std::string_view inValue) { ioText += inValue; }
    static void Append(std::string& ioText, const QVString& inValue) { ioText += inValue.GetStd(); }
    static void Append(std::string& ioText, const QVWString& inValue) { ioText += QVString(inValue).GetStd(); }
    static void Append(std::string& ioText, bool inValue) { ioText += inValue ? "1" : "0"; }
    static void Append(std::string& ioText, int inValue) { ioText += std::to_string(inValue); }
    static void Append(std::string& ioText, unsigned inValue) { ioText += std::to_string(inValue); }
    static void Append(std::string& ioText, long inValue) { ioText += std::to_string(inValue); }
    static void Append(std::string& ioText, unsigned long inValue) { ioText += std::to_string(inValue); }
    static void Append(std::string& ioText, long long inValue) { ioText += std::to_string(inValue); }
    static void Append(std::string& ioText, unsigned long long inValue) { ioText += std::to_string(inValue); }
    static void Append(std::string& ioText, double inValue);
    static void Append(std::string& ioText, float inValue) { Append(ioText, static_cast<double>(inValue)); }
    template <size_t N>
    static void Append(std::string& ioText, const char (&inValue)[N]) { ioText += inValue; }
};

// "<" + seconds since start (7 digits) + "." + milliseconds (3 digits) + ">~".
QVString QVGetLogTimeStamp();
// The time stamp of a point inMilliseconds after the start.
QVString QVFormatLogTimeStamp(int64_t inMilliseconds);
// Local date and time in the fixed 24-character form "Www Mmm dd hh:mm:ss yyyy".
QVString QVGetCurrentDateTimeString();
