/*
 * Turns a source position and a text into an error line in the log and a call to the observer. A
 * positioned report builds its site key, logs under the report lock, releases that lock and then
 * notifies. Reports that carry a title instead of a position skip both the site table and the
 * report lock. The observer has a lock of its own, so replacing it does not wait for a report that
 * is being logged.
 */
#include "runtime/QVErrorReporter.h"

#include "runtime/QVLog.h"
#include "runtime/QVMutex.h"

#include <boost/functional/hash.hpp>

#include <atomic>
#include <cstdio>
#include <unordered_map>

namespace
{
struct ReporterState
{
    QVMutex reportLock;
    // Keyed by the hash of the site key: sites whose keys hash alike share one entry.
    std::unordered_map<uint32_t, bool> silencedSites;
    std::atomic<QVReportAnswer> answer{QVReportAnswer::QV_ANSWER_CONTINUE};
    QVMutex observerLock;
    QVErrorReporter::Observer observer;
};

ReporterState& GetState()
{
    static auto* state = new ReporterState();
    return *state;
}

uint32_t HashSiteKey(const QVString& inKey)
{
    return static_cast<uint32_t>(boost::hash<std::string>()(inKey.GetStd()));
}

void NotifyObserver(const QVString& inKey, const QVString& inText)
{
    ReporterState& state = GetState();
    QVErrorReporter::Observer observer;
    {
        QVScopedLock lock(state.observerLock);
        // The copy lets the callback run after the lock is released, so an observer may itself
        // call SetObserver without meeting a lock its own thread holds.
        observer = state.observer;
    }
    if (observer)
        observer(inKey, inText);
}
} // namespace

QVString QVErrorReporter::MakeSiteKey(const char* inSourceFile, uint32_t inLine)
{
    std::string_view file = inSourceFile ? inSourceFile : "";
    const size_t slash = file.find_last_of("\\/");
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    // Ten digits of a 32-bit line number and the terminator fit. "src/QVID.cpp" with 57 gives
    // "QVID.cpp_57"; a name passed without its extension gives "QVID_57".
    char line[16];
    std::snprintf(line, sizeof(line), "%u", inLine);
    return QVString(std::string(file) + "_" + line);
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
    QVScopedLock lock(state.observerLock);
    state.observer = std::move(inObserver);
}

void QVReportError(const char* inText, const char* inSourceFile, uint32_t inLine)
{
    QVReportError(inSourceFile, inLine, QVString(inText));
}

void QVReportError(const char* inSourceFile, uint32_t inLine, QVString inText)
{
    ReporterState& state = GetState();
    const QVString key = QVErrorReporter::MakeSiteKey(inSourceFile, inLine);
    {
        QVScopedLock lock(state.reportLock);
        QVLog::Flush();
        // The first report of a site inserts it as false. The reference is used only under
        // reportLock, because clearing the table would destroy the entry behind it.
        bool& silenced = state.silencedSites[HashSiteKey(key)];
        if (silenced)
        {
            QVLog::LogError("Error at ", key, ": ", inText);
        }
        else
        {
            QVLog::LogError("Error at ", key, ": ", inText, "\n\n");
            // The report that silences a site is still logged in the long form; later ones lose
            // the two extra line breaks until the table is cleared.
            if (state.answer.load() == QVReportAnswer::QV_ANSWER_SILENCE)
                silenced = true;
        }
        QVLog::Flush();
    }
    NotifyObserver(key, inText);
}

void QVReportErrorWithDump(const char* inTitle, QVString inText)
{
    QVLog::LogError("Error: ", inText);
    QVLog::Flush();
    // The title takes the place of the site key here and does not appear in the log line.
    NotifyObserver(QVString(inTitle ? inTitle : ""), inText);
}

void QVScriptError(QVString inText)
{
    QVReportErrorWithDump("ScriptError", std::move(inText));
}

void QVClearReportedErrors()
{
    ReporterState& state = GetState();
    QVScopedLock lock(state.reportLock);
    state.silencedSites.clear();
}
