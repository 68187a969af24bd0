/*
 * Turns the calls of a render sequence into lines of text, so that a test can compare a whole
 * order at once. Commands append to one log, while queries answer from public fields that a test
 * sets before the run. Nothing here empties the log, so a host used for two runs holds the lines
 * of both, one after the other.
 */
#pragma once

#include "content/records/QVDataFog.h"
#include "render/collector/QVRenderSequenceHost.h"
#include "render/passes/QVRenderGeometries.h"

#include <set>
#include <string>
#include <vector>

// A sequence host that draws nothing and writes down what the collector asked of it, one line
// per call: "draw 13 (2)", "copy 37 3>-1", "combine 39 8+3>6", "begin Skybox", "end",
// "mark 38", "portal +1", "clear12", "clear depth", "blur 1", "planet", "fog". Pass-state
// lines are left out unless mWithState is set, so order tests read as the sequence.
class QVRecordingSequenceHost : public QVRenderSequenceHost
{
public:
    std::vector<std::string> mLog;
    // Kinds not in the set are reported as not instanced, so an empty set turns instancing off for
    // all.
    std::set<int32_t> mInstancingKinds;
    bool mWithState = false;
    bool mBlurAllowed = true;
    bool mBloomAllowed = true;
    bool mBlur1 = false;
    bool mBlur2 = false;
    bool mFXAA = false;
    bool mColourRead = false;
    bool mWireframe = false;
    bool mWireframeOnly = false;
    bool mAnnotating = true;
    // The sum of the steps, back at 0 when each step in has been matched by a step out.
    int32_t mPortalDepth = 0;
    // The last view passed in, not owned; null may also mean that the caller cleared it.
    QVPlanetView* mPlanetView = nullptr;
    QVDataFog mFog;

    bool IsInstancing(int32_t inKind) const override { return mInstancingKinds.count(inKind) > 0; }
    void DrawBucket(int32_t inKind, QVRenderGeometries& ioBucket, QVCamera* /*inCamera*/) override
    {
        // The count is taken at the call, so later changes to the bucket don't alter the line.
        mLog.push_back("draw " + std::to_string(inKind) + " (" + std::to_string(ioBucket.GetAll().GetCount()) + ")");
    }
    void Copy(int32_t inKind, int32_t inSource, int32_t inDestination) override
    {
        // Indices are written as passed, negative ones too: kind 37 from 3 to -1 gives "copy 37
        // 3>-1".
        mLog.push_back("copy " + std::to_string(inKind) + " " + std::to_string(inSource) + ">" +
                       std::to_string(inDestination));
    }
    void Combine(int32_t inKind, int32_t inSourceA, int32_t inSourceB, int32_t inDestination) override
    {
        mLog.push_back("combine " + std::to_string(inKind) + " " + std::to_string(inSourceA) + "+" +
                       std::to_string(inSourceB) + ">" + std::to_string(inDestination));
    }
    void ClearTarget12() override { mLog.push_back("clear12"); }
    void ClearDepth() override { mLog.push_back("clear depth"); }
    void ChangePortalDepth(int32_t inStep) override
    {
        mPortalDepth += inStep;
        // The line shows only the direction; the size of the step is seen in mPortalDepth alone.
        mLog.push_back(inStep > 0 ? "portal +1" : "portal -1");
    }
    void SetBlurStep(int32_t inStep) override { mLog.push_back("blur " + std::to_string(inStep)); }
    void SetCameraPlanetView(QVPlanetView* inPlanetView) override
    {
        // Stored before the flag is tested, so a test can check the view without having state
        // lines in its log.
        mPlanetView = inPlanetView;
        if (mWithState)
            mLog.push_back("planet");
    }
    void SetPassState(const QVDataFog& inFog) override
    {
        mFog = inFog;
        if (mWithState)
            mLog.push_back("fog");
    }
    // Only reported, not applied: BeginEvent and EndEvent log even when this is false, so their
    // lines show whether the caller respected the answer.
    bool IsAnnotating() const override { return mAnnotating; }
    void BeginEvent(const char* inName) override { mLog.push_back(std::string("begin ") + inName); }
    void EndEvent() override { mLog.push_back("end"); }
    void MarkGPUTime(int32_t inSection) override { mLog.push_back("mark " + std::to_string(inSection)); }
    // Allowed and active are independent answers: by default blur is allowed while both blurs are
    // off.
    bool IsBlurAllowed() const override { return mBlurAllowed; }
    bool IsBloomAllowed() const override { return mBloomAllowed; }
    bool IsBlur1Active() const override { return mBlur1; }
    bool IsBlur2Active() const override { return mBlur2; }
    bool IsFXAA() const override { return mFXAA; }
    bool IsColourTargetRead() const override { return mColourRead; }
    bool IsWireframe() const override { return mWireframe; }
    bool IsWireframeOnly() const override { return mWireframeOnly; }
    // The shared default rather than a field, so depth fixing in tests uses the same distance as
    // that constant.
    double GetDepthFixDistance() const override { return QVRenderGeometries::QV_DEFAULT_DEPTH_FIX_DISTANCE; }
};
