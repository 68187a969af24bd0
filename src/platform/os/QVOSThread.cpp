/*
 * Wraps one std::thread together with a shared end flag that the running lambda sets and IsAlive
 * reads. Start and the destructor both pass through Join, so a held thread is let go before
 * another replaces it. The static helpers act on the calling thread.
 */
#include "platform/os/QVOSThread.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <pthread.h>
#include <system_error>

QVOSThread::~QVOSThread()
{
    Join();
}

int QVOSThread::Start(std::function<void()> inBody)
{
    Join();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    try
    {
        mThread = std::thread([body = std::move(inBody), ended]() {
            if (body)
                body();
            // Release pairs with the acquire in IsAlive, so a caller that sees the flag set also
            // sees what the body wrote.
            ended->store(true, std::memory_order_release);
        });
    }
    catch (const std::system_error& error)
    {
        return error.code().value() != 0 ? error.code().value() : EAGAIN;
    }
    // Kept only once the thread exists; a failed start leaves mThread and mpEnded empty.
    mpEnded = std::move(ended);
    return 0;
}

void QVOSThread::Join()
{
    if (!mThread.joinable())
        return;
    if (mThread.get_id() == std::this_thread::get_id())
        mThread.detach();
    else
        mThread.join();
    mpEnded.reset();
}

bool QVOSThread::IsAlive() const
{
    return mThread.joinable() && mpEnded && !mpEnded->load(std::memory_order_acquire);
}

void QVOSThread::SetCurrentName(const char* inName)
{
    // strncpy adds no terminator when 15 characters are copied; the zero-filled last byte serves
    // as one.
    char name[16] = {};
    if (inName)
        std::strncpy(name, inName, sizeof(name) - 1);
    pthread_setname_np(pthread_self(), name);
}

std::string QVOSThread::GetCurrentName()
{
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
        return std::string();
    return std::string(name);
}

void QVOSThread::Sleep(int inMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(inMilliseconds));
}

void QVOSThread::SleepMicroseconds(int64_t inMicroseconds)
{
    if (inMicroseconds > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(inMicroseconds));
}

void QVOSThread::YieldSlice()
{
    std::this_thread::yield();
}

void QVOSRunInForkChildren(void (*inChild)())
{
    pthread_atfork(nullptr, nullptr, inChild);
}
