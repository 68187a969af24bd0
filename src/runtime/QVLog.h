#pragma once

#include "runtime/QVString.h"
#include "runtime/QVWString.h"

#include <cstdint>
#include <string>

// The process-wide text log. Every line is the time stamp, a tag, the streamed arguments and a
// line break, written under one lock, so lines from different threads never interleave.
// Lines written while the log is not open are dropped.
class QVLog
{
public:
    static constexpr const char* QV_LOG_TAG = "<LOG>\t: ";
    static constexpr const char* QV_ERROR_TAG = "<ERROR>\t: ";

    // Keeps the previous log under its date name, prunes kept logs, opens ".\<name>.txt".
    static void Init(const QVString& inName);
    // Opens the log file at inPath, truncating it; a failure is reported.
    static void Open(const QVString& inPath);
    // Flushes and closes the file; later lines are dropped.
    static void Close();
    static void Flush();
    // Flushes without taking the lock (crash path: the crashing thread may hold it).
    static void FlushUnlocked();
    static bool IsOpen();
    // Lines written since the process started.
    static int64_t GetLineCount();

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
// Local date and time in the fixed 24-character form "Www Mmm dd hh:mm:ss yyyy".
QVString QVGetCurrentDateTimeString();
