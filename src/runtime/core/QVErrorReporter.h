#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The three error entry points. A report never stops the program: it logs the entry, shows the
// box when a person is there, and the caller always carries on.
//
// Full report: the log entry "Error at " + site key + ": " + text with the script stack trace,
// then a box with the native call stack. Answering Cancel silences the site for the rest of the
// run: later reports from it write only the one-line entry. Reports are serialised by one report
// lock, held while the box is open.
void QVReportError(const char* inText, const char* inSourceFile, uint32_t inLine);
void QVReportError(const char* inSourceFile, uint32_t inLine, QVString inText);
// Logs "Error: " + title + " - " + text, shows the text in a box with OK only and, without a
// debugger, writes a crash file named by the title. Takes no lock and is never silenced.
void QVReportErrorWithDump(const char* inTitle, QVString inText);
// QVReportErrorWithDump with the title "ScriptError".
void QVScriptError(QVString inText);
// Empties the table of silenced report sites.
void QVClearReportedErrors();

// The calling thread's native call stack, one frame a line, beginning at the caller of this
// function; runs of script-interpreter frames show as one "----- In Lua -----" line.
QVString QVGetNativeStackTrace();
// "Lua stack trace:\n\n" + the levels of the script stack of the calling thread's current
// context + "\n"; empty when the thread has no context or runs no script code.
QVString QVGetLuaStackTrace();
// Installs the source of the script stack levels: it returns the level lines of the calling
// thread's current context, or empty when there is no context or no script code running. The
// context code installs it; without one every script trace is empty.
using QVLuaStackTraceProvider = QVString (*)();
void QVSetLuaStackTraceProvider(QVLuaStackTraceProvider inProvider);
// The text of a COM-style result code (the graphics layer's results): the known system texts,
// "IDispatch error #n" for interface errors, else "Unknown error 0x" + the code in hex.
QVString QVGetHResultText(int32_t inResult);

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

// How a report's box is answered. QV_ANSWER_ASK shows the real box; the others answer at once
// for runs without a person, so no report ever blocks.
enum class QVReportAnswer
{
    QV_ANSWER_ASK,      // show the real box and wait for the person (the default)
    QV_ANSWER_CONTINUE, // log the report and go on: "No" (tests, headless runs)
    QV_ANSWER_SILENCE,  // as if Cancel was pressed: the site is silenced
    QV_ANSWER_ACCEPT,   // as if OK (or Yes) was pressed: a crash file, or a break in a debugger
};

// The kinds of box the reporter and the crash path show.
enum class QVReportBox
{
    QV_BOX_REPORT,          // a full report: OK and Cancel
    QV_BOX_REPORT_DEBUGGER, // a full report with a debugger attached: Yes, No and Cancel
    QV_BOX_DUMP,            // a report with dump or a script error: OK
    QV_BOX_CRASH,           // the crash box: OK
};

// Settings of the reporter for runs without a person, and hooks for tests and other subsystems.
class QVErrorReporter
{
public:
    // How boxes are answered. A box that cannot be shown (no display) answers
    // QV_ANSWER_CONTINUE and its text goes to the standard error stream.
    static void SetAnswerPolicy(QVReportAnswer inAnswer);
    static QVReportAnswer GetAnswerPolicy();

    // Called for every report (site key, or the title of a report with dump, and the text) after
    // it was logged; null removes it.
    using Observer = std::function<void(const QVString& inSiteKey, const QVString& inText)>;
    static void SetObserver(Observer inObserver);

    // A stand-in for the person at the box (tests): it gets the box text and kind and answers in
    // place of the policy; null removes it. Called with the report lock held: it must not
    // report.
    using BoxAnswerer = std::function<QVReportAnswer(const QVString& inBoxText, QVReportBox inBox)>;
    static void SetBoxAnswerer(BoxAnswerer inAnswerer);

    // Shows the cursor and releases its clip before a box opens (installed by the window code).
    static void SetCursorReleaser(void (*inReleaser)());

    // The crash path: from now on reports only write their log entry, without lock or box.
    static void EnterCrashMode();

    // Shows a box as the policy says and returns the answer (also used by the crash box).
    static QVReportAnswer AskPerson(const QVString& inBoxText, QVReportBox inBox);
    // Shows the cursor for a box (the installed releaser, when any).
    static void ReleaseCursor();

    // The site key: the file name after its last backslash or slash, "_", the line in decimal.
    static QVString MakeSiteKey(const char* inSourceFile, uint32_t inLine);
    // The text of a full report's box: key, text, native trace, script trace and the choices.
    static QVString BuildBoxText(const QVString& inSiteKey, const QVString& inText, const QVString& inNativeTrace,
                                 const QVString& inScriptTrace, bool inWithDebugger);
};

// Reports from the calling source file and line.
#define QV_REPORT_ERROR(text) \
    ::QVReportError(::QVString(::QVSourceFileName(__FILE__)).c_str(), static_cast<uint32_t>(__LINE__), ::QVString(text))
