#include "runtime/core/QVErrorReporter.h"

#include "platform/os/QVOSQuitSignals.h"

#include "runtime/core/QVLog.h"
#include "runtime/core/QVMutex.h"
#include "shell/QVMinidump.h"

#include "platform/os/QVOSDebugger.h"
#include "platform/os/QVOSMessageBox.h"

#include <boost/functional/hash.hpp>

#include <atomic>
#include <cstdio>
#include <unordered_map>

// Locks and blocking. The report lock serialises full reports and is held while their box is
// open, so a report on one thread holds back reports on every other thread until the person has
// answered. That wait cannot turn into a deadlock as long as the holder needs nothing from the
// waiting threads, and the holder takes only the cursor lock and the log lock after it (in that
// order; neither is ever held by code that reports). Three rules keep it so:
// - A report raised on a thread that already holds the report lock (from the script trace, the
//   log, the box code or a test hook) does not wait for the lock: it writes its one-line entry
//   and returns. The lock is never taken twice by one thread.
// - Without a person (answer policy other than ask, or a box that cannot be shown) nothing waits:
//   the box is answered at once.
// - The crash path never waits for the report lock (EnterCrashMode): a crash while another
//   thread's box is open still leaves its evidence.
// Crash files are written after the lock is released, so their own failure reports are full
// reports again.

namespace
{
constexpr const char* kRule = "----------------------------------------\n";

struct ReporterState
{
    QVMutex reportLock;
    // Keyed by the hash of the site key: sites whose keys hash alike share one entry.
    std::unordered_map<uint32_t, bool> silencedSites;
    std::atomic<QVReportAnswer> answer{QVReportAnswer::QV_ANSWER_ASK};
    std::atomic<bool> crashing{false};
    std::atomic<void (*)()> cursorReleaser{nullptr};
    std::atomic<QVLuaStackTraceProvider> luaProvider{nullptr};
    QVMutex hookLock;
    QVErrorReporter::Observer observer;
    QVErrorReporter::BoxAnswerer answerer;
};

ReporterState& GetState()
{
    // Never destroyed: threads and exit handlers may still report.
    static auto* state = new ReporterState();
    return *state;
}

// Set while the calling thread holds the report lock.
thread_local bool tHoldsReportLock = false;

uint32_t HashSiteKey(const QVString& inKey)
{
    return static_cast<uint32_t>(boost::hash<std::string>()(inKey.GetStd()));
}

void NotifyObserver(const QVString& inKey, const QVString& inText)
{
    ReporterState& state = GetState();
    QVErrorReporter::Observer observer;
    {
        QVScopedLock lock(state.hookLock);
        observer = state.observer;
    }
    if (observer)
        observer(inKey, inText);
}

QVOSBoxButtons GetButtons(QVReportBox inBox)
{
    switch (inBox)
    {
    case QVReportBox::QV_BOX_REPORT: return QVOSBoxButtons::QV_OS_BOX_OK_CANCEL;
    case QVReportBox::QV_BOX_REPORT_DEBUGGER: return QVOSBoxButtons::QV_OS_BOX_YES_NO_CANCEL;
    default: return QVOSBoxButtons::QV_OS_BOX_OK;
    }
}

// The short road: one log line, no box. Used for silenced sites and where waiting for the
// report lock could deadlock.
void WriteShortEntry(const QVString& inKey, const QVString& inText)
{
    QVLog::LogError("Error at ", inKey, ": ", inText);
    QVLog::Flush();
}

// Whether AskPerson will show a box (or hand it to a test's answerer) rather than answer from
// the policy at once.
bool WillShowBox()
{
    ReporterState& state = GetState();
    {
        QVScopedLock lock(state.hookLock);
        if (state.answerer)
            return true;
    }
    return state.answer.load() == QVReportAnswer::QV_ANSWER_ASK;
}

// Marks the calling thread as holder of the report lock for the guard's life.
class ReportLockHolder
{
public:
    explicit ReportLockHolder(QVMutex& ioLock) : mrLock(ioLock)
    {
        mrLock.Lock();
        tHoldsReportLock = true;
    }
    ~ReportLockHolder()
    {
        tHoldsReportLock = false;
        mrLock.Unlock();
    }
    ReportLockHolder(const ReportLockHolder&) = delete;
    ReportLockHolder& operator=(const ReportLockHolder&) = delete;

private:
    QVMutex& mrLock;
};
} // namespace

QVString QVErrorReporter::MakeSiteKey(const char* inSourceFile, uint32_t inLine)
{
    std::string_view file = inSourceFile ? inSourceFile : "";
    const size_t slash = file.find_last_of("\\/");
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    char line[16];
    std::snprintf(line, sizeof(line), "%u", inLine);
    return QVString(std::string(file) + "_" + line);
}

QVString QVErrorReporter::BuildBoxText(const QVString& inSiteKey, const QVString& inText, const QVString& inNativeTrace,
                                       const QVString& inScriptTrace, bool inWithDebugger)
{
    QVString text = inSiteKey + "\n";
    text += kRule;
    text += inText + "\n";
    text += kRule;
    text += "C++ stack trace:\n\n";
    text += inNativeTrace;
    text += kRule;
    text += inScriptTrace;
    if (inWithDebugger)
        text += "YES to break and debug\nNO to continue\nCANCEL to suppress this error in the future";
    else
        text += "OK to create minidump and continue\nCANCEL to suppress this error in the future";
    return text;
}

void QVErrorReporter::SetAnswerPolicy(QVReportAnswer inAnswer)
{
    GetState().answer.store(inAnswer);
}

QVReportAnswer QVErrorReporter::GetAnswerPolicy()
{
    return GetState().answer.load();
}

void QVErrorReporter::SetObserver(Observer inObserver)
{
    ReporterState& state = GetState();
    QVScopedLock lock(state.hookLock);
    state.observer = std::move(inObserver);
}

void QVErrorReporter::SetBoxAnswerer(BoxAnswerer inAnswerer)
{
    ReporterState& state = GetState();
    QVScopedLock lock(state.hookLock);
    state.answerer = std::move(inAnswerer);
}

void QVErrorReporter::SetCursorReleaser(void (*inReleaser)())
{
    GetState().cursorReleaser.store(inReleaser);
}

void QVErrorReporter::EnterCrashMode()
{
    GetState().crashing.store(true);
}

void QVErrorReporter::ReleaseCursor()
{
    if (void (*releaser)() = GetState().cursorReleaser.load())
        releaser();
}

QVReportAnswer QVErrorReporter::AskPerson(const QVString& inBoxText, QVReportBox inBox)
{
    ReporterState& state = GetState();
    BoxAnswerer answerer;
    {
        QVScopedLock lock(state.hookLock);
        answerer = state.answerer;
    }
    if (answerer)
    {
        const QVReportAnswer answer = answerer(inBoxText, inBox);
        return answer == QVReportAnswer::QV_ANSWER_ASK ? QVReportAnswer::QV_ANSWER_CONTINUE : answer;
    }
    const QVReportAnswer policy = state.answer.load();
    if (policy != QVReportAnswer::QV_ANSWER_ASK)
        return policy;

    // A game asked to end (SIGTERM, SIGINT) asks nobody: a box would hold it until someone
    // answers, and the request would never reach the frame loop.
    if (QVOSIsQuitRequested())
    {
        std::fprintf(stderr, "Error\n%s\n", inBoxText.c_str());
        return QVReportAnswer::QV_ANSWER_CONTINUE;
    }
    switch (QVOSShowMessageBox("Error", inBoxText.c_str(), GetButtons(inBox)))
    {
    case QVOSBoxAnswer::QV_OS_ANSWER_OK:
    case QVOSBoxAnswer::QV_OS_ANSWER_YES:
        return QVReportAnswer::QV_ANSWER_ACCEPT;
    case QVOSBoxAnswer::QV_OS_ANSWER_CANCEL:
        return QVReportAnswer::QV_ANSWER_SILENCE;
    case QVOSBoxAnswer::QV_OS_ANSWER_NO:
        return QVReportAnswer::QV_ANSWER_CONTINUE;
    case QVOSBoxAnswer::QV_OS_ANSWER_FAILED:
        break;
    }
    // Nobody can be asked (no display): whoever watches the terminal gets the text, and the
    // program goes on.
    std::fprintf(stderr, "Error\n%s\n", inBoxText.c_str());
    std::fflush(stderr);
    return QVReportAnswer::QV_ANSWER_CONTINUE;
}

void QVSetLuaStackTraceProvider(QVLuaStackTraceProvider inProvider)
{
    GetState().luaProvider.store(inProvider);
}

QVString QVGetLuaStackTrace()
{
    const QVLuaStackTraceProvider provider = GetState().luaProvider.load();
    if (!provider)
        return QVString();
    const QVString levels = provider();
    if (levels.IsEmpty())
        return QVString();
    return "Lua stack trace:\n\n" + levels + "\n";
}

void QVReportError(const char* inText, const char* inSourceFile, uint32_t inLine)
{
    QVReportError(inSourceFile, inLine, QVString(inText));
}

void QVReportError(const char* inSourceFile, uint32_t inLine, QVString inText)
{
    ReporterState& state = GetState();
    const QVString key = QVErrorReporter::MakeSiteKey(inSourceFile, inLine);
    if (tHoldsReportLock || state.crashing.load())
    {
        WriteShortEntry(key, inText);
        NotifyObserver(key, inText);
        return;
    }

    bool dumpDue = false;
    {
        ReportLockHolder holder(state.reportLock);
        QVLog::Flush();
        // A reference into a node of the map stays valid while other keys are added.
        bool& silenced = state.silencedSites[HashSiteKey(key)];
        if (silenced)
        {
            WriteShortEntry(key, inText);
        }
        else
        {
            QVErrorReporter::ReleaseCursor();
            // The native trace goes to the box only: a run that answers without a box skips the
            // stack walk, which costs a symbol lookup per frame.
            const bool boxShown = WillShowBox();
            const QVString nativeTrace = boxShown ? QVGetNativeStackTrace() : QVString();
            const QVString scriptTrace = QVGetLuaStackTrace();
            QVLog::LogError("Error at ", key, ": ", inText, "\n\n", scriptTrace);
            QVLog::Flush();

            const bool withDebugger = QVOSIsDebuggerPresent();
            const QVReportBox box = withDebugger ? QVReportBox::QV_BOX_REPORT_DEBUGGER : QVReportBox::QV_BOX_REPORT;
            const QVReportAnswer answer =
                boxShown ? QVErrorReporter::AskPerson(
                               QVErrorReporter::BuildBoxText(key, inText, nativeTrace, scriptTrace, withDebugger), box)
                         : state.answer.load();
            if (answer == QVReportAnswer::QV_ANSWER_SILENCE)
            {
                silenced = true;
            }
            else if (answer == QVReportAnswer::QV_ANSWER_ACCEPT)
            {
                // Yes breaks at once; OK breaks when a debugger was attached while the box was
                // open, and otherwise asks for a crash file.
                if (withDebugger || QVOSIsDebuggerPresent())
                    QVOSBreakIntoDebugger();
                else
                    dumpDue = true;
            }
        }
    }
    if (dumpDue)
        QVCreateMinidump(key, nullptr);
    NotifyObserver(key, inText);
}

void QVReportErrorWithDump(const char* inTitle, QVString inText)
{
    const QVString title(inTitle ? inTitle : "");
    QVLog::LogError("Error: ", title, " - ", inText);
    QVLog::Flush();
    if (!GetState().crashing.load())
    {
        QVErrorReporter::ReleaseCursor();
        // The box has OK only. Without a person nobody has seen the text, and a crash file per
        // script error in a headless run would only pile up: the file is written when the box
        // was really answered (or the policy accepts).
        const QVReportAnswer answer = QVErrorReporter::AskPerson(inText, QVReportBox::QV_BOX_DUMP);
        if (answer == QVReportAnswer::QV_ANSWER_ACCEPT && !QVOSIsDebuggerPresent())
            QVCreateMinidump(title, nullptr);
    }
    NotifyObserver(title, inText);
}

void QVScriptError(QVString inText)
{
    QVReportErrorWithDump("ScriptError", std::move(inText));
}

void QVClearReportedErrors()
{
    ReporterState& state = GetState();
    // Not from inside a report on this thread: the report still holds an entry of the table.
    if (tHoldsReportLock)
        return;
    QVScopedLock lock(state.reportLock);
    state.silencedSites.clear();
}
