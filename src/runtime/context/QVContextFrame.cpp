#include "runtime/context/QVContext.h"

#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

// The frame step of a context, its pacing and garbage collection, the owner's side of the
// render lock-step, the profiler and the debug values.

namespace
{
// The profile section that the owner's frame gives the gameplay context while it waits for
// (or runs) the render frame.
constexpr int32_t QV_SECTION_OWNER_RENDER = 78;
constexpr int32_t QV_SECTION_BEGIN = 0;
constexpr int32_t QV_SECTION_MESSAGES = 1;
constexpr int32_t QV_SECTION_UPDATE = 2;
constexpr int32_t QV_SECTION_SCRIPT_REFRESH = 74;
constexpr int32_t QV_SECTION_GARBAGE = 75;
constexpr int32_t QV_SECTION_PACING = 76;
constexpr int32_t QV_SECTION_AFTER_FRAME = 77;
} // namespace

// --- frames ---

void QVContext::RunFrame(bool inWait)
{
    {
        QVScopedLock lock(mHandOverLock);
        mFrameGo = false;
        mFrameDone = false;
    }

    mTimer.Update();
    const double frequency = static_cast<double>(mTimer.GetFrequency());
    mFrameDelta = static_cast<float>(static_cast<double>(mTimer.GetDelta()) / frequency);
    // The elapsed time adds the unclamped deltas.
    mElapsedTime += static_cast<float>(static_cast<double>(mTimer.GetRawDelta()) / frequency);

    PreProcessMessages();
    mGarbageCollectionStep = GetOption("CollectGarbageAmount").AsInt(QV_DEFAULT_COLLECT_GARBAGE_AMOUNT);

    const int64_t workStart = QVTimer::Now();
    SetProfileSection(QV_SECTION_MESSAGES);
    ProcessMessages();
    SetProfileSection(QV_SECTION_UPDATE);
    Update();
    mFrameWorkTime = static_cast<float>(static_cast<double>(QVTimer::Now() - workStart) / frequency);

    SetProfileSection(QV_SECTION_SCRIPT_REFRESH);
    UpdateScriptRefresh();
    mpTimeTracker->Update();
    UpdateDebugInfo();

    {
        QVScopedLock lock(mDebugLock);
        mDisplayedDebugTexts = mWorkingDebugTexts;
    }
    mpTimeTracker->ClearMeasurements();

    SetProfileSection(QV_SECTION_GARBAGE);
    CollectGarbage();
    SetProfileSection(QV_SECTION_PACING);
    LimitFrameRate();

    {
        QVScopedLock lock(mHandOverLock);
        mFrameDone = true;
        ++mFinishedFrames;
    }
    SignalHandOver();
    SetProfileSection(QV_SECTION_AFTER_FRAME);

    if (!inWait)
        return;
    if (mWakesOnMessages && HasPendingWork())
        return;
    // Work of its own that falls due later wakes the thread at that time; until then it sleeps
    // unless a message arrives.
    const int64_t workTime = mWakesOnMessages ? GetPendingWorkTime() : 0;
    WaitForHandOver(*this, [this, workTime] {
        if (mFrameGo || mStop || !mRunning.load(std::memory_order_acquire))
            return true;
        if (!mWakesOnMessages)
            return false;
        if (workTime != 0 && QVTimer::Now() >= workTime)
            return true;
        // Posters look at this flag after adding their message (SignalMessageArrived); the
        // fence orders the flag before the look at the inbox, as theirs orders the message
        // before the look at the flag, so one of the two always sees the other.
        mWaitingForMessages.store(true, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return mpInboxNewest.load(std::memory_order_relaxed) != nullptr;
    }, workTime);
    mWaitingForMessages.store(false, std::memory_order_relaxed);
}

template <class Ready>
void QVContext::WaitForHandOver(QVContext& ioRelaxer, Ready inReady, int64_t inWakeTime)
{
    std::unique_lock<QVMutex> lock(mHandOverLock);
    while (!inReady())
    {
        std::chrono::microseconds slice = std::chrono::milliseconds(QV_HAND_OVER_WAIT_MILLISECONDS);
        if (inWakeTime != 0)
        {
            const double frequency = static_cast<double>(mTimer.GetFrequency() > 0 ? mTimer.GetFrequency() : 1);
            const double left = static_cast<double>(inWakeTime - QVTimer::Now()) / frequency;
            // Rounded up, so the wake-up never comes before the time and finds it not yet due.
            slice = std::min(slice, std::chrono::microseconds(std::max<int64_t>(
                                        1, static_cast<int64_t>(std::ceil(left * 1e6)))));
        }
        if (mHandOverSignal.wait_for(lock, slice) == std::cv_status::timeout && ioRelaxer.mpScript)
        {
            // The collector step runs without the hand-over lock: it may run finalisers.
            lock.unlock();
            ioRelaxer.mpScript->CollectGarbageStep(ioRelaxer.mGarbageCollectionStep);
            lock.lock();
        }
    }
}

double QVContext::GetFrameLimitSeconds()
{
    const double limit = GetOption("MaxFramerate").AsDouble(QV_DEFAULT_MAX_FRAMERATE);
    // A limit of 0 or below (or not a number) would make the target frame time infinite: it
    // means no limit.
    return limit > 0.0 ? 1.0 / limit : 0.0;
}

void QVContext::LimitFrameRate()
{
    if (!mLimitFrameRate)
        return;
    const double frameSeconds = GetFrameLimitSeconds();
    if (!(frameSeconds > 0.0))
        return;
    const double frequency = static_cast<double>(mTimer.GetFrequency());
    // The wait gives the Lua collector one step, as a relaxing pass did.
    if (mpScript)
        mpScript->CollectGarbageStep(mGarbageCollectionStep);
    // Measured from the timer's step at the start of this frame, so the frame as a whole, not
    // only its work, lasts at least 1 / limit. Most of the wait is slept; the last fraction of
    // a millisecond gives away time slices, so a late wake-up never makes the frame late.
    for (;;)
    {
        const double left = frameSeconds - static_cast<double>(QVTimer::Now() - mTimer.GetLastCounter()) / frequency;
        if (!(left > 0.0))
            return;
        if (left > QV_PACING_SPIN_SECONDS)
            QVOSThread::SleepMicroseconds(static_cast<int64_t>((left - QV_PACING_SPIN_SECONDS) * 1e6));
        else
            QVOSThread::YieldSlice();
    }
}

void QVContext::RelaxCPU()
{
    RelaxCPUStep(IsRelaxCPUUsageOn());
}

bool QVContext::IsRelaxCPUUsageOn()
{
    return GetOption("RelaxCPUUsage").AsBool(false);
}

void QVContext::RelaxCPUStep(bool inSleep)
{
    if (mpScript)
        mpScript->CollectGarbageStep(mGarbageCollectionStep);
    if (inSleep)
        QVOSThread::Sleep(1);
    else
        QVOSThread::YieldSlice();
}

void QVContext::CollectGarbage()
{
    if (!mpScript)
        return;
    for (int32_t step = 0; step < QV_MAX_COLLECT_STEPS; ++step)
    {
        const int32_t before = mpScript->GetMemoryKilobytes();
        mpScript->CollectGarbageStep(mGarbageCollectionStep);
        if (mpScript->GetMemoryKilobytes() == before)
            return;
    }
}

void QVContext::SetFrameGo()
{
    {
        QVScopedLock lock(mHandOverLock);
        mFrameGo = true;
    }
    SignalHandOver();
}

bool QVContext::IsFrameDone()
{
    QVScopedLock lock(mHandOverLock);
    return mFrameDone;
}

uint64_t QVContext::GetFinishedFrameCount()
{
    QVScopedLock lock(mHandOverLock);
    return mFinishedFrames;
}

bool QVContext::IsIdleBetweenFrames()
{
    // A frame takes its inbox at its start and sets its done flag at its end, both before the
    // next frame clears the flag: with the flag set and the inbox empty, whatever was posted
    // earlier was taken and handled by a frame that has ended.
    QVScopedLock lock(mHandOverLock);
    return mFrameDone && mpInboxNewest.load(std::memory_order_acquire) == nullptr;
}

// --- the owner's side of the render lock-step ---

void QVContext::WaitForFrameDone(QVContext& ioRelaxer)
{
    // A thread that has already left its loop will never finish another frame.
    WaitForHandOver(ioRelaxer, [this] {
        return mFrameDone || !mRunning.load(std::memory_order_acquire) || !mThread.HasThread();
    });
}

void QVContext::RunFrameHere()
{
    QVScopedCurrentContext current(this);
    BeginFrame();
    RunFrame(false);
    EndFrame();
}

void QVContext::ReleaseNextFrame()
{
    TakeIncomingMessages();
    {
        QVScopedLock lock(mHandOverLock);
        mFrameGo = true;
        mFrameDone = false;
    }
    SignalHandOver();
}

void QVContext::HandOverRenderFrame(QVContext& ioGameplay, QVContext& ioRender)
{
    ioGameplay.SetProfileSection(QV_SECTION_OWNER_RENDER);
    if (ioRender.HasThread())
        ioRender.WaitForFrameDone(ioGameplay);
    else
        ioRender.RunFrameHere();
    ioGameplay.EndFrame();
    // Everything posted to the render context up to here is handled by its next frame; what
    // is posted from now on waits for the frame after.
    ioRender.ReleaseNextFrame();
}

void QVContext::RunOwnerFrame(QVContext& ioGameplay, QVContext& ioRender)
{
    ioGameplay.BeginFrame();
    ioGameplay.RunFrame(false);
    HandOverRenderFrame(ioGameplay, ioRender);
}

// --- profile and debug values ---

void QVContext::BeginFrame()
{
    SetProfileSection(QV_SECTION_BEGIN);
}

void QVContext::EndFrame()
{
    SetProfileSection(QV_PROFILE_NONE);
    if (mKind != QV_KIND_GENERATION)
        PublishProfileTimes();
}

void QVContext::SetProfileSection(int32_t inSection)
{
    if (!mDebugInfoOn)
        return;
    if (mCurrentProfileSection.index != QV_PROFILE_NONE)
    {
        const int64_t now = QVTimer::Now();
        const double ticksPerMillisecond = static_cast<double>(mTimer.GetFrequency()) / 1000.0;
        const float milliseconds =
            static_cast<float>(static_cast<double>(now - mCurrentProfileSection.start) / ticksPerMillisecond);
        mProfileAccumulators[mCurrentProfileSection.index] += milliseconds;
        mProfileAccumulators[QV_PROFILE_NONE] += milliseconds;
    }
    mCurrentProfileSection = ProfileSection();
    if (inSection < 0 || inSection >= QV_PROFILE_SECTION_COUNT)
        return;
    mCurrentProfileSection.index = inSection;
    if (inSection != QV_PROFILE_NONE)
        mCurrentProfileSection.start = QVTimer::Now();
}

void QVContext::PublishProfileTimes()
{
    if (!mDebugInfoOn)
        return;
    SetProfileSection(QV_PROFILE_NONE);
    {
        QVScopedLock lock(mDebugLock);
        ++mPublicationCounter;
        for (int32_t i = 0; i < QV_PROFILE_SECTION_COUNT; ++i)
            mPublishedProfileTimes[i] = mProfileAccumulators[i];
    }
    for (float& accumulator : mProfileAccumulators)
        accumulator = 0.0f;
}

int32_t QVContext::GetProfileTimes(float* outTimes)
{
    QVScopedLock lock(mDebugLock);
    for (int32_t i = 0; i < QV_PROFILE_SECTION_COUNT; ++i)
        outTimes[i] = mPublishedProfileTimes[i];
    return mPublicationCounter;
}

void QVContext::SetDebugInfoOn(bool inOn)
{
    if (inOn && !mDebugInfoOn)
    {
        // A section left open when the profiler was switched off would otherwise be charged
        // with all the time it was off.
        mCurrentProfileSection = ProfileSection();
        for (float& accumulator : mProfileAccumulators)
            accumulator = 0.0f;
    }
    mDebugInfoOn = inOn;
}

void QVContext::SetDebugInfo(const char* inName, const QVString& inText)
{
    if (mDebugInfoOn)
        mWorkingDebugTexts[QVEnum(inName)] = inText;
}

void QVContext::SetDebugInfo(const char* inName, int32_t inValue)
{
    if (mDebugInfoOn)
        mWorkingDebugTexts[QVEnum(inName)] = QVString(inValue);
}

void QVContext::SetDebugInfo(const char* inName, double inValue)
{
    if (mDebugInfoOn)
        mWorkingDebugTexts[QVEnum(inName)] = QVString(inValue);
}

void QVContext::GetDebugInfo(std::unordered_map<QVEnum, QVString>& outTexts)
{
    QVScopedLock lock(mDebugLock);
    outTexts = mDisplayedDebugTexts;
}
