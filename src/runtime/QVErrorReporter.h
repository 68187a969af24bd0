#pragma once

#include "runtime/QVString.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The three error entry points. A report never stops the program: it logs the entry, shows the
// box when a person is there, and the caller always carries on.
void QVReportError(const char* inText, const char* inSourceFile, uint32_t inLine);
void QVReportError(const char* inSourceFile, uint32_t inLine, QVString inText);
void QVReportErrorWithDump(const char* inTitle, QVString inText);
void QVScriptError(QVString inText);
// Empties the table of silenced report sites.
void QVClearReportedErrors();

// The base name of a source path without folders or extension: "src/runtime/QVID.cpp" → "QVID".
// Report sites are keyed by it, so a site key reads "QVID_57".
constexpr std::string_view QVSourceFileName(std::string_view inPath)
{
    const size_t slash = inPath.find_last_of("/\\");
    if (slash != std::string_view::npos)
        inPath.remove_prefix(slash + 1);
    const size_t dot = inPath.rfind('.');
    return dot == std::string_view::npos ? inPath : inPath.substr(0, dot);
}

// How a report's box is answered when nobody is there to answer it.
enum class QVReportAnswer
{
    QV_ANSWER_ASK,      // show the real box and wait for the person
    QV_ANSWER_CONTINUE, // log the report and go on (tests, headless runs)
    QV_ANSWER_SILENCE,  // as if Cancel was pressed: the site is silenced
};

// Settings of the reporter for runs without a person, and an observer for tests.
class QVErrorReporter
{
public:
    // What a report's box answers. Headless runs and tests set QV_ANSWER_CONTINUE.
    static void SetAnswerPolicy(QVReportAnswer inAnswer);
    static QVReportAnswer GetAnswerPolicy();

    // Called for every report (site key and text) after it was logged; null removes it.
    using Observer = std::function<void(const QVString& inSiteKey, const QVString& inText)>;
    static void SetObserver(Observer inObserver);

    // The site key: the file name after its last backslash or slash, "_", the line in decimal.
    static QVString MakeSiteKey(const char* inSourceFile, uint32_t inLine);
};

// Reports from the calling source file and line.
#define QV_REPORT_ERROR(text) \
    ::QVReportError(::QVString(::QVSourceFileName(__FILE__)).c_str(), static_cast<uint32_t>(__LINE__), ::QVString(text))
