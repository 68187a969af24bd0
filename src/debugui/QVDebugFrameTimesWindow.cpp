/*
 * Records frame times and per-context timings and draws them as a plot with rows of bars. Show
 * first runs Update, which moves the histories by one frame, and then Draw, which only reads them.
 * The generation timings advance by their own frame number, so a table that stays published over
 * several gameplay frames is counted once.
 */
#include "debugui/QVDebugFrameTimesWindow.h"

#include "debugui/QVTimingBar.h"

#include <imgui.h>

#include <algorithm>
#include <numeric>

namespace
{
constexpr float kColumn = 125.0f;

void TimingRow(const char* inTitle, const QVTimingHistory& inHistory)
{
    ImGui::TextUnformatted(inTitle);
    ImGui::SameLine(kColumn);
    // The group makes the second bar start at the column too, under the first, and not at the
    // window's left edge.
    ImGui::BeginGroup();
    QVTimingBar::Draw(inHistory.GetMean());
    QVTimingBar::Draw(inHistory.GetWorst());
    ImGui::EndGroup();
}
} // namespace

QVDebugFrameTimesWindow::QVDebugFrameTimesWindow()
{
    // Starts the plot level at about 60 frames per second, matching the initial latest and mean
    // times.
    mFrameTimes.fill(16.666f);
}

void QVDebugFrameTimesWindow::Update(const QVFrameTimesInput& inInput)
{
    // Written as a negation so that a NaN is turned away together with zero and negative times.
    if (!(inInput.mFrameSeconds > 0.0f))
        return;
    // Rotating moves the oldest time to the back, where the new one overwrites it, so the plot
    // runs from oldest to newest.
    std::rotate(mFrameTimes.begin(), mFrameTimes.begin() + 1, mFrameTimes.end());
    mLatest = inInput.mFrameSeconds * 1000.0f;
    mFrameTimes.back() = mLatest;
    // The starting values count too: a first frame of 20 ms gives (399 * 16.666 + 20) / 400, about
    // 16.67 ms.
    mMean = std::accumulate(mFrameTimes.begin(), mFrameTimes.end(), 0.0f) / static_cast<float>(kFrames);
    mGameplay.Push(inInput.mGameplay);
    mRender.Push(inInput.mRender);
    mGPU.Push(inInput.mGPU);
    // The generation context has frames of its own pace: only a newly published one counts.
    if (inInput.mGenerationFrame != mLastGenerationFrame)
    {
        mLastGenerationFrame = inInput.mGenerationFrame;
        mGeneration.Push(inInput.mGeneration);
    }
}

void QVDebugFrameTimesWindow::Show(const QVFrameTimesInput& inInput)
{
    Update(inInput);
    Draw(inInput);
}

void QVDebugFrameTimesWindow::Draw(const QVFrameTimesInput& inInput)
{
    if (!mPlaced)
    {
        // The pivot of 0.5 centres the window on this point: on a display 1920 wide the centre is
        // 1056, and the width of 960 reaches from 576 to 1536. This is done once, so the window
        // can be moved afterwards.
        ImGui::SetNextWindowPos(ImVec2(0.55f * inInput.mDisplayWidth, 0.0f), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
        mPlaced = true;
    }
    // A height of 0 lets ImGui fit the window to its rows.
    ImGui::SetNextWindowSize(ImVec2(0.5f * inInput.mDisplayWidth, 0.0f));
    if (ImGui::Begin("Debug Frame Times", nullptr, ImGuiWindowFlags_NoTitleBar))
    {
        ImGui::TextUnformatted("Framerate:");
        ImGui::SameLine(kColumn);
        ImGui::BeginGroup();
        // FLT_MAX for both limits makes ImGui scale the plot to the smallest and largest time in
        // it.
        ImGui::PlotLines("", mFrameTimes.data(), kFrames, 0, nullptr, FLT_MAX, FLT_MAX, ImVec2(500.0f, 0.0f));
        ImGui::SameLine(510.0f);
        ImGui::Text("%.1fms", static_cast<double>(mLatest));
        ImGui::SameLine(576.0f);
        ImGui::Text("%.1fms", static_cast<double>(mMean));
        ImGui::EndGroup();
        TimingRow("Gameplay Context:", mGameplay);
        TimingRow("Render Context:", mRender);
        TimingRow("GPU:", mGPU);
        TimingRow("Generation:", mGeneration);
    }
    // ImGui needs End after each Begin, even one that returned false.
    ImGui::End();
}
