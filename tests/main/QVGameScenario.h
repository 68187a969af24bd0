#pragma once

// A real-game test's scenario: named steps that run one after the other, a pass of the frame loop
// at a time. The test calls Run at every pass (after it has found what the steps use); the
// current step's work runs and says when the step is done, and the next step begins at the next
// pass. A step may have a deadline in passes: a step that is not done by then (or that gives up
// by itself) ends the scenario as failed, and Report names that step, when it began and the
// game's state it saw last, from the state reader the test gives.

#include <functional>
#include <string>
#include <vector>

class QVGameScenario
{
public:
    // What a step's work is told at each pass, and how it ends the step.
    class Pass
    {
    public:
        Pass(int inNumber, int inAt) : mNumber(inNumber), mAt(inAt) {}

        // The pass of the frame loop.
        int Number() const { return mNumber; }
        // The passes since the step before ended (the first step counts from pass 0): a step's
        // first pass is 1.
        int At() const { return mAt; }
        // The step is done: the next one begins at the next pass.
        void Done() { mDone = true; }
        // The step cannot succeed any more: the scenario ends here as failed.
        void Fail() { mFailed = true; }

        bool IsDone() const { return mDone; }
        bool HasFailed() const { return mFailed; }

    private:
        int mNumber = 0;
        int mAt = 0;
        bool mDone = false;
        bool mFailed = false;
    };
    using Work = std::function<void(Pass&)>;

    // Adds a step; with inDeadline above 0, the step fails when it is not done at its pass
    // inDeadline (counted as Pass::At counts).
    QVGameScenario& Step(std::string inName, Work inWork, int inDeadline = 0);
    // What the report says of the game's state; read at every pass the scenario runs, while the
    // game is there to read.
    void SetStateReader(std::function<std::string()> inReader);

    // Runs the current step's work for the pass; nothing once the scenario is over.
    void Run(int inPass);

    // Every step is done.
    bool IsDone() const { return mCurrent >= mSteps.size(); }
    // Done, or failed: the test may end the game.
    bool IsOver() const { return IsDone() || mFailed; }
    // The step of the name began (it may be running still, or done).
    bool Reached(const std::string& inName) const;
    // The current step's name ("done" once every step is).
    std::string GetStepName() const;
    // Where the scenario stands, for a failed check's message: the step it stopped at, when that
    // began, whether it ran past its deadline, the last state read, and when each step began.
    std::string Report() const;

private:
    struct StepEntry
    {
        std::string mName;
        Work mWork;
        int mDeadline = 0;
    };

    void Begin(size_t inStep, int inPass);

    std::vector<StepEntry> mSteps;
    std::function<std::string()> mStateReader;
    size_t mCurrent = 0;
    int mStepStart = 0;
    int mLastPass = 0;
    bool mFailed = false;
    std::string mFailure;
    std::string mLastState;
    std::string mTrace;
};
