/*
 * Each Run hands one pass to the current step, reads the game's state, then fails, advances or
 * stays. Success is the index reaching the step count, so an empty list is done at once. Report
 * joins the last state with the trace of step beginnings.
 */
#include "main/QVGameScenario.h"

#include <sstream>
#include <utility>

QVGameScenario& QVGameScenario::Step(std::string inName, Work inWork, int inDeadline)
{
    mSteps.push_back(StepEntry{std::move(inName), std::move(inWork), inDeadline});
    return *this;
}

void QVGameScenario::SetStateReader(std::function<std::string()> inReader)
{
    mStateReader = std::move(inReader);
}

void QVGameScenario::Run(int inPass)
{
    if (IsOver())
        return;
    // The first step never goes through Begin, so its trace line is written here.
    if (mTrace.empty())
        mTrace = "pass " + std::to_string(inPass) + ": " + mSteps[mCurrent].mName + " runs\n";
    mLastPass = inPass;
    const StepEntry& step = mSteps[mCurrent];
    // A step begun at pass 40 sees At() 1 at pass 41; a deadline of 300 falls at pass 340.
    Pass pass(inPass, inPass - mStepStart);
    step.mWork(pass);
    if (mStateReader)
        mLastState = mStateReader();
    // Fail outranks Done, and Done on the deadline pass itself still succeeds.
    if (pass.HasFailed())
    {
        mFailed = true;
        mFailure = "gave up";
    }
    else if (pass.IsDone())
        Begin(mCurrent + 1, inPass);
    else if (step.mDeadline > 0 && pass.At() >= step.mDeadline)
    {
        mFailed = true;
        mFailure = "not done within its " + std::to_string(step.mDeadline) + " passes";
    }
}

void QVGameScenario::Begin(size_t inStep, int inPass)
{
    // Set first, since GetStepName and IsDone below read it.
    mCurrent = inStep;
    mStepStart = inPass;
    mTrace += "pass " + std::to_string(inPass) + ": " + GetStepName() + (IsDone() ? "\n" : " begins\n");
}

bool QVGameScenario::Reached(const std::string& inName) const
{
    // Once done, mCurrent equals the size, hence both bounds.
    for (size_t step = 0; step < mSteps.size() && step <= mCurrent; ++step)
    {
        if (mSteps[step].mName == inName)
            return true;
    }
    return false;
}

std::string QVGameScenario::GetStepName() const
{
    return IsDone() ? std::string("done") : mSteps[mCurrent].mName;
}

std::string QVGameScenario::Report() const
{
    std::ostringstream report;
    if (IsDone())
        report << "every step done";
    else
    {
        report << "stopped at step " << GetStepName() << " (begun at pass " << mStepStart << ", last run at pass "
               << mLastPass << "): " << (mFailed ? mFailure : std::string("the game ended first"));
    }
    if (!mLastState.empty())
        report << "\nlast state seen: " << mLastState;
    report << "\n" << mTrace;
    return report.str();
}
