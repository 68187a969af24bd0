/*
 * Writes time-stamped, tagged lines to one shared file stream. The header's templates join their
 * arguments into a single string through the Append overloads and hand it to WriteLine, which adds
 * the stamp and the line break. Opening, closing and writing take the same lock, so the file can
 * be replaced while other threads log.
 */
#include "runtime/QVLog.h"

#include "runtime/QVErrorReporter.h"
#include "runtime/QVMutex.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

namespace
{
struct LogState
{
    QVMutex lock;
    std::ofstream stream;
    // Atomic so that GetLineCount can read it without taking the lock.
    std::atomic<int64_t> lineCount{0};
};

LogState& GetState()
{
    // Never destroyed: threads and statics may still write (and drop) lines at exit.
    static auto* state = new LogState();
    return *state;
}

const auto sProcessStart = std::chrono::steady_clock::now();
} // namespace

void QVLog::Open(const QVString& inPath)
{
    LogState& state = GetState();
    bool opened = false;
    {
        QVScopedLock lock(state.lock);
        if (state.stream.is_open())
            state.stream.close();
        // Binary mode: every line ends in "\n" exactly as written.
        state.stream.open(inPath.GetStd(), std::ios::out | std::ios::trunc | std::ios::binary);
        opened = state.stream.is_open();
    }
    // Reported after the lock is released: the reporter flushes and writes this same log, which
    // would take the lock again on this thread.
    if (!opened)
        QV_REPORT_ERROR(QVString("QVLog::Open() failed to open file: ") + inPath);
}

void QVLog::Close()
{
    LogState& state = GetState();
    QVScopedLock lock(state.lock);
    if (state.stream.is_open())
    {
        state.stream.flush();
        state.stream.close();
    }
}

void QVLog::Flush()
{
    LogState& state = GetState();
    QVScopedLock lock(state.lock);
    if (state.stream.is_open())
        state.stream.flush();
}

void QVLog::FlushUnlocked()
{
    LogState& state = GetState();
    if (state.stream.is_open())
        state.stream.flush();
}

bool QVLog::IsOpen()
{
    LogState& state = GetState();
    QVScopedLock lock(state.lock);
    return state.stream.is_open();
}

int64_t QVLog::GetLineCount()
{
    return GetState().lineCount.load(std::memory_order_relaxed);
}

void QVLog::WriteLine(const char* inTag, const std::string& inText)
{
    // Stamped before waiting for the lock, so under contention a line can follow one with a
    // slightly later stamp.
    const QVString stamp = QVGetLogTimeStamp();
    LogState& state = GetState();
    QVScopedLock lock(state.lock);
    // A dropped line is not counted either.
    if (!state.stream.is_open())
        return;
    state.stream << stamp.GetStd() << inTag << inText << '\n';
    state.lineCount.fetch_add(1, std::memory_order_relaxed);
}

void QVLog::Append(std::string& ioText, double inValue)
{
    char buffer[64];
    // Six significant digits: 0.5 gives "0.5", while 1234567.0 gives "1.23457e+06".
    std::snprintf(buffer, sizeof(buffer), "%g", inValue);
    ioText += buffer;
}

QVString QVGetLogTimeStamp()
{
    const auto elapsed = std::chrono::steady_clock::now() - sProcessStart;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    char buffer[48];
    // 12345 ms splits into 12 and 345 and gives "<0000012.345>~"; seven digits is a minimum width,
    // not a limit.
    std::snprintf(buffer, sizeof(buffer), "<%07lld.%03lld>~", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return QVString(buffer);
}

QVString QVGetCurrentDateTimeString()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, where localtime would return a buffer shared between threads.
    localtime_r(&now, &local);
    char buffer[64];
    // The asctime form without its trailing line break.
    std::strftime(buffer, sizeof(buffer), "%a %b %e %H:%M:%S %Y", &local);
    return QVString(buffer);
}

void QVLog::Init(const QVString& inName)
{
    Open(inName + ".txt");
}
