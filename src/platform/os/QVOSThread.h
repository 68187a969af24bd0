#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// One thread of the engine's own (a context thread, a background task). The owner starts it,
// may ask whether its body is still running (the zero-length wait of a Windows thread handle),
// and waits for its end. A thread is always joined: the destructor waits for a thread that the
// owner did not join, so a thread never outlives the object that holds it.
class QVOSThread
{
public:
    QVOSThread() = default;
    ~QVOSThread();
    QVOSThread(const QVOSThread&) = delete;
    QVOSThread& operator=(const QVOSThread&) = delete;

    // Runs inBody on a new thread. A thread still held is joined first. Returns 0, or an errno
    // value when the system could not make a thread (nothing runs then).
    int Start(std::function<void()> inBody);
    // Waits until the held thread has ended and lets go of it; nothing happens without one.
    // Called on the thread itself it cannot wait, so it only lets go.
    void Join();
    // A thread was started and not yet joined.
    bool HasThread() const { return mThread.joinable(); }
    // A thread is held and its body has not returned yet.
    bool IsAlive() const;

    // Names the calling thread for debuggers, profilers and /proc; Linux keeps 15 characters,
    // so a longer name is cut.
    static void SetCurrentName(const char* inName);
    // The calling thread's name as the system keeps it.
    static std::string GetCurrentName();
    static void Sleep(int inMilliseconds);
    // Sleeps for about inMicroseconds (the system may wake the thread a little later).
    static void SleepMicroseconds(int64_t inMicroseconds);
    // Gives up the rest of the calling thread's time slice.
    static void YieldSlice();

private:
    std::thread mThread;
    // Set by the thread as its last act; shared so that it outlives a Join from either side.
    std::shared_ptr<std::atomic<bool>> mpEnded;
};

// Has inChild run in the child process of every later fork, on its one thread, before fork
// returns there: for state that the parent's other threads may have held at the fork (a lock, a
// thread handle the child does not have). inChild may only reset memory.
void QVOSRunInForkChildren(void (*inChild)());
