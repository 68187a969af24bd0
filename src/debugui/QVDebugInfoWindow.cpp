/*
 * Draws a two-tab window: one tab lists named debug values, the other edits switches and factors
 * in a script table. The window keeps no values of its own. Each option is read from the table,
 * shown in a widget and written back, so changes made to the table elsewhere appear in the next
 * drawing. The buttons and blur controls are callbacks from the input, run while the tab is being
 * drawn.
 */
#include "debugui/QVDebugInfoWindow.h"

#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
constexpr float kLabelWidth = 150.0f;

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // The casts matter because tolower is undefined for negative values, which a plain char can
    // hold. Names that differ only in case compare as equal.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void Check(QVScriptVar& ioOptions, const char* inKey, const char* inLabel, bool inDefault)
{
    // A key missing from the table shows the default, and the write below then files that default
    // even when the box was not clicked.
    bool value = ioOptions.GetBool(inKey, inDefault);
    ImGui::Checkbox(inLabel, &value);
    ioOptions.SetBool(inKey, value);
}

void Slide(QVScriptVar& ioOptions, const char* inKey, const char* inLabel)
{
    // A missing factor starts at 0; the slider runs from 0 to 1.
    float value = ioOptions.GetFloat(inKey, 0.0f);
    ImGui::SliderFloat(inLabel, &value, 0.0f, 1.0f);
    ioOptions.SetFloat(inKey, value);
}
} // namespace

std::vector<std::pair<std::string, std::string>> QVDebugInfoWindow::GetStatRows(const QVDebugInfoInput& inInput)
{
    std::vector<std::string> names;
    // A name is added once for each copy that has it, so duplicates stay in the list.
    for (const auto* copy : {&inInput.mGameplay, &inInput.mRender, &inInput.mGeneration})
        for (const auto& entry : *copy)
            names.push_back(entry.first.GetString().GetStd());
    // The stable sort keeps names that differ only in case in the order they were gathered:
    // gameplay, render, generation.
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(names.size());
    for (const std::string& name : names)
    {
        const QVEnum key(name.c_str());
        const QVString* value = nullptr;
        // The value is looked up again by name and the first copy that has it wins. With "Count"
        // at 5 in the gameplay copy and 7 in the render copy, both "Count" rows show 5.
        for (const auto* copy : {&inInput.mGameplay, &inInput.mRender, &inInput.mGeneration})
        {
            const auto found = copy->find(key);
            if (found != copy->end())
            {
                // Points into the input's map, so the text is copied only once, when the row is
                // made.
                value = &found->second;
                break;
            }
        }
        rows.emplace_back(name, value ? value->GetStd() : std::string());
    }
    return rows;
}

void QVDebugInfoWindow::Show(const QVDebugInfoInput& inInput, QVScriptVar& ioOptions)
{
    // First use: in the top-left corner, narrow enough to leave the profiler (centred right of
    // the middle, half the display wide) in view, two thirds of the display high; its rows
    // scroll.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
    // The width is capped at 370: a display 1920 wide would allow 556.8 and gets 370, while one
    // 1000 wide gets 290.
    ImGui::SetNextWindowSize(ImVec2(std::min(370.0f, 0.29f * display.x), 0.66f * display.y), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug Info", nullptr, ImGuiWindowFlags_NoTitleBar) &&
        ImGui::BeginTabBar("DebugInfoTabs"))
    {
        if (ImGui::BeginTabItem("Stats"))
        {
            ShowStats(inInput);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Options"))
        {
            ShowOptions(inInput, ioOptions);
            ImGui::EndTabItem();
        }
        // EndTabBar belongs inside the branch because ImGui allows it only after BeginTabBar
        // returned true, whereas End below has to follow Begin in either case.
        ImGui::EndTabBar();
    }
    ImGui::End();
}

void QVDebugInfoWindow::ShowStats(const QVDebugInfoInput& inInput)
{
    // A negative width makes the items stop 150 pixels short of the right edge, which leaves that
    // room for their labels. The pop at the end has to match this push.
    ImGui::PushItemWidth(-kLabelWidth);
    if (inInput.mHasEntity)
    {
        ImGui::TextUnformatted(inInput.mEntityName.c_str());
        ImGui::Separator();
        // The value goes through "%s" so that a percent sign in it is not read as a format.
        for (const auto& row : GetStatRows(inInput))
            ImGui::LabelText(row.first.c_str(), "%s", row.second.c_str());
    }
    ImGui::PopItemWidth();
}

void QVDebugInfoWindow::ShowOptions(const QVDebugInfoInput& inInput, QVScriptVar& ioOptions)
{
    ImGui::PushItemWidth(-kLabelWidth);
    // The key names the table entry and the label only the box, so the two may differ, as they do
    // for "Debug PhysicsEffect".
    Check(ioOptions, "FreeCam", "FreeCam", false);
    Check(ioOptions, "Wireframe", "Wireframe", false);
    Check(ioOptions, "WireframeOnly", "WireframeOnly", false);
    Check(ioOptions, "DebugPhysicsEffect", "Debug PhysicsEffect", false);
    ImGui::Separator();
    // Unlike the other switches, the two blurs count as on while the table has no entry for them.
    Check(ioOptions, "Blur1", "Blur 1", true);
    Check(ioOptions, "Blur2", "Blur 2", true);
    // An empty std::function throws when called, so it is tested first; its widgets land in this
    // tab.
    if (inInput.mBlurControls)
        inInput.mBlurControls();
    ImGui::Separator();
    Check(ioOptions, "RenderOption1", "Render Option 1", false);
    Check(ioOptions, "RenderOption2", "Render Option 2", false);
    Check(ioOptions, "RenderOption3", "Render Option 3", false);
    Check(ioOptions, "RenderOption4", "Render Option 4", false);
    Slide(ioOptions, "RenderOptionFactor1", "Render Option Factor 1");
    Slide(ioOptions, "RenderOptionFactor2", "Render Option Factor 2");
    Slide(ioOptions, "RenderOptionFactor3", "Render Option Factor 3");
    ImGui::Separator();
    if (inInput.mInspectPlayer && ImGui::Button("Inspect Player"))
        inInput.mInspectPlayer();
    ImGui::Separator();
    ImGui::LabelText("Console Entity", "%s", inInput.mConsoleEntityName.c_str());
    // The test comes before the button, so without a callback the button is not even drawn.
    if (inInput.mInspectConsoleEntity && ImGui::Button(("Inspect " + inInput.mConsoleEntityName).c_str()))
        inInput.mInspectConsoleEntity();
    ImGui::PopItemWidth();
}
