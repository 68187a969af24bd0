#include "runtime/core/QVLog.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVMutex.h"

#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <locale>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>

namespace
{
struct LogState
{
    QVMutex lock;
    std::ofstream stream;
    std::atomic<int64_t> lineCount{0};
    std::atomic<bool> crashing{false};
    // Set on the crash path once the lock could not be had: later lines do not wait again.
    std::atomic<bool> lockAbandoned{false};
    // Lines written since the last flush.
    std::atomic<bool> unflushed{false};
    // The flusher: while the file is open it writes what the stream holds to the file every
    // QV_FLUSH_INTERVAL, so a game that is killed or hangs loses at most that much of its log.
    std::thread flusher;
    std::mutex flusherLock;
    std::condition_variable flusherWake;
    bool flusherStop = false;
};

// Writers do not flush each line (the file would be written a line at a time), but no line waits
// long: an error line is flushed at once, every other line within QV_FLUSH_INTERVAL by the
// flusher, so a game that is killed or hangs keeps its log up to then. The crash path flushes
// too, and closing does.
// How long a line may wait in the stream's buffer before it reaches the file.
constexpr std::chrono::milliseconds QV_FLUSH_INTERVAL(250);

LogState& GetLogState()
{
    // Never destroyed: threads and statics may still write (and drop) lines at exit.
    static auto* state = new LogState();
    return *state;
}

// The time stamps count from the process's static initialisation.
const auto sProcessStart = std::chrono::steady_clock::now();

// Takes the log lock; on the crash path gives up after a while (the dead code may hold it) and
// returns false, and the caller goes on without it.
bool LockForWriting(LogState& ioState)
{
    if (!ioState.crashing.load(std::memory_order_relaxed))
    {
        ioState.lock.Lock();
        return true;
    }
    const int attempts = ioState.lockAbandoned.load() ? 1 : 100;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (ioState.lock.TryLock())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ioState.lockAbandoned.store(true);
    return false;
}

void RunFlusher(LogState& ioState)
{
    std::unique_lock<std::mutex> wait(ioState.flusherLock);
    while (!ioState.flusherStop)
    {
        ioState.flusherWake.wait_for(wait, QV_FLUSH_INTERVAL, [&] { return ioState.flusherStop; });
        if (!ioState.unflushed.exchange(false))
            continue;
        // On the crash path the crash handler flushes without the lock; the flusher keeps out.
        if (ioState.crashing.load() || !ioState.lock.TryLock())
        {
            ioState.unflushed.store(true);
            continue;
        }
        if (ioState.stream.is_open())
            ioState.stream.flush();
        ioState.lock.Unlock();
    }
}

// In a forked child: the flusher and whatever it held are the parent's. The child gets fresh
// locks and no flusher (a log it opens starts its own); the parent's are left as they were.
void ForgetFlusherInChild()
{
    LogState& state = GetLogState();
    new (&state.lock) QVMutex();
    new (&state.flusherLock) std::mutex();
    new (&state.flusherWake) std::condition_variable();
    new (&state.flusher) std::thread();
    state.flusherStop = false;
}

void StartFlusher(LogState& ioState)
{
    static const bool sForkHandled = (QVOSRunInForkChildren(&ForgetFlusherInChild), true);
    (void)sForkHandled;
    if (ioState.flusher.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(ioState.flusherLock);
        ioState.flusherStop = false;
    }
    ioState.flusher = std::thread(&RunFlusher, std::ref(ioState));
}

void StopFlusher(LogState& ioState)
{
    if (!ioState.flusher.joinable() || ioState.flusher.get_id() == std::this_thread::get_id())
        return;
    {
        std::lock_guard<std::mutex> guard(ioState.flusherLock);
        ioState.flusherStop = true;
    }
    ioState.flusherWake.notify_all();
    ioState.flusher.join();
}

// The text as a Windows text stream writes it: every "\n" becomes "\r\n".
void WriteText(std::ofstream& ioStream, std::string_view inText)
{
    size_t start = 0;
    for (size_t at = inText.find('\n'); at != std::string_view::npos; at = inText.find('\n', start))
    {
        ioStream.write(inText.data() + start, static_cast<std::streamsize>(at - start));
        ioStream.write("\r\n", 2);
        start = at + 1;
    }
    ioStream.write(inText.data() + start, static_cast<std::streamsize>(inText.size() - start));
}
} // namespace

void QVLog::Open(const QVString& inPath)
{
    LogState& state = GetLogState();
    bool opened = false;
    {
        QVScopedLock lock(state.lock);
        if (state.stream.is_open())
            state.stream.close();
        state.stream.clear();
        // Binary mode: the line breaks are translated by WriteText, the same on every system.
        state.stream.imbue(std::locale::classic());
        state.stream.open(QVOSResolvePath(inPath.GetView()), std::ios::out | std::ios::trunc | std::ios::binary);
        opened = state.stream.is_open();
    }
    if (opened)
        StartFlusher(state);
    // Reported after the lock is released: the report writes to the log itself.
    if (!opened)
        QV_REPORT_ERROR(QVString("QVLog::Open() failed to open file: ") + inPath);
}

void QVLog::Close()
{
    LogState& state = GetLogState();
    StopFlusher(state);
    QVScopedLock lock(state.lock);
    if (state.stream.is_open())
    {
        state.stream.flush();
        state.stream.close();
    }
}

void QVLog::Shutdown()
{
    Close();
}

void QVLog::Flush()
{
    LogState& state = GetLogState();
    const bool locked = LockForWriting(state);
    if (state.stream.is_open())
        state.stream.flush();
    if (locked)
        state.lock.Unlock();
}

void QVLog::FlushUnlocked()
{
    LogState& state = GetLogState();
    if (state.stream.is_open())
        state.stream.flush();
}

bool QVLog::IsOpen()
{
    LogState& state = GetLogState();
    QVScopedLock lock(state.lock);
    return state.stream.is_open();
}

int64_t QVLog::GetLineCount()
{
    return GetLogState().lineCount.load(std::memory_order_relaxed);
}

QVString QVLog::GetStreamLocaleName()
{
    LogState& state = GetLogState();
    QVScopedLock lock(state.lock);
    return QVString(state.stream.getloc().name());
}

void QVLog::EnterCrashMode()
{
    GetLogState().crashing.store(true);
}

void QVLog::WriteLine(const char* inTag, const std::string& inText)
{
    const QVString stamp = QVGetLogTimeStamp();
    LogState& state = GetLogState();
    const bool locked = LockForWriting(state);
    if (state.stream.is_open())
    {
        WriteText(state.stream, stamp.GetView());
        WriteText(state.stream, inTag);
        WriteText(state.stream, inText);
        WriteText(state.stream, "\n");
        state.lineCount.fetch_add(1, std::memory_order_relaxed);
        // An error line reaches the file at once: what follows an error may be the end. The tag
        // is compared by its text: the header's literal may stand at another address in each
        // file that passes it.
        if (std::string_view(inTag) == QV_ERROR_TAG)
            state.stream.flush();
        else
            state.unflushed.store(true);
    }
    if (locked)
        state.lock.Unlock();
}

void QVLog::Append(std::string& ioText, double inValue)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", inValue);
    ioText += buffer;
}

QVString QVFormatLogTimeStamp(int64_t inMilliseconds)
{
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "<%07lld.%03lld>~", static_cast<long long>(inMilliseconds / 1000),
                  static_cast<long long>(inMilliseconds % 1000));
    return QVString(buffer);
}

QVString QVGetLogTimeStamp()
{
    const auto elapsed = std::chrono::steady_clock::now() - sProcessStart;
    return QVFormatLogTimeStamp(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

QVString QVGetCurrentDateTimeString()
{
    static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The asctime form without its trailing line break, in English whatever the locale.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%s %s %2d %02d:%02d:%02d %d", kWeekdays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return QVString(buffer);
}

QVString QVLog::MakeKeptLogName(const QVString& inName, int32_t inYear, int32_t inMonth, int32_t inDay, int32_t inHour,
                                int32_t inMinute, int32_t inSecond)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "_%d-%d-%d_%d.%d.%d.txt", inYear, inMonth, inDay, inHour, inMinute, inSecond);
    return inName + buffer;
}

void QVLog::Init(const QVString& inName)
{
    Init(inName, ".\\");
}
