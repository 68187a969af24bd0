/*
 * Runs the editor without a real window, feeding it the window messages a user's input would
 * cause. Construction brings up the debug interface and loads the editor data through the
 * gameplay's script. The input helpers hand one message at a time to the interface and then call
 * Frame, so the editor reacts before the next message. FindFieldRow turns the last layout into
 * coordinates for Click, so a frame must have drawn the menu first. The stored-table helpers look
 * past the editor at the content manager's data.
 */
#include "editor/QVEditorTestFixture.h"

#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

QVEditorTestFixture::QVEditorTestFixture()
{
    mPlatform.mWidth = 1280;
    mPlatform.mHeight = 720;
    EXPECT_TRUE(mIntegration.Init(nullptr));
    // A null name stops imgui from reading or writing its settings file, so window positions do
    // not carry over between runs. GetIO needs a current context, hence after Init.
    ImGui::GetIO().IniFilename = nullptr;
    QVScript& script = *mGame.mGameplay.GetScript();
    const QVScriptVar data =
        script.GetGlobals().CallMemberFunction("QVLoadLuaDataFile", QVString("Scripts\\Data\\QVEditorData.lua"), 1);
    EXPECT_TRUE(data.IsTable()) << "the default editor data";
    mContent.LoadDataScripts(data, script);
}

QVEditorTestFixture::~QVEditorTestFixture()
{
    // Menus close while the content manager and the interface still exist; the members themselves
    // are destroyed only after this body.
    mEditor.CloseMenus();
    mContent.Cleanup();
    mIntegration.Shutdown();
}

void QVEditorTestFixture::Frame(int32_t inCount)
{
    for (int32_t i = 0; i < inCount; ++i)
    {
        // The clock advances a sixtieth of a second before the new frame; the integer division
        // drops any remainder.
        mPlatform.mTicks += mPlatform.mFrequency / 60;
        mIntegration.NewFrame();
        mEditor.Update(mGame.mGameplay);
        mIntegration.SendDrawData();
    }
}

void QVEditorTestFixture::Click(float inX, float inY)
{
    // Imgui works out the hovered window at the start of a frame, so the move gets a frame before
    // the press. The casts cut towards zero: 100.7 becomes 100.
    mIntegration.HandleWindowMessage(QV_WM_MOUSEMOVE, 0, QVOSMakeLParam(static_cast<int32_t>(inX), static_cast<int32_t>(inY)));
    Frame();
    mIntegration.HandleWindowMessage(QV_WM_LBUTTONDOWN, 0, QVOSMakeLParam(static_cast<int32_t>(inX), static_cast<int32_t>(inY)));
    Frame();
    mIntegration.HandleWindowMessage(QV_WM_LBUTTONUP, 0, QVOSMakeLParam(static_cast<int32_t>(inX), static_cast<int32_t>(inY)));
    Frame();
}

void QVEditorTestFixture::Type(const std::string& inText)
{
    for (const char character : inText)
    {
        // One message per byte. Without the cast a signed char above 127 would widen to a negative
        // number; byte 0xE9 must arrive as 233.
        mIntegration.HandleWindowMessage(QV_WM_CHAR, static_cast<unsigned char>(character), 0);
        Frame();
    }
}

void QVEditorTestFixture::Key(uint32_t inVirtualKey)
{
    mIntegration.HandleWindowMessage(QV_WM_KEYDOWN, inVirtualKey, 0);
    Frame();
    mIntegration.HandleWindowMessage(QV_WM_KEYUP, inVirtualKey, 0);
    Frame();
}

bool QVEditorTestFixture::FindFieldRow(const QVEditorMenu& inMenu, int32_t inRow, float& outX, float& outY)
{
    // Imgui names a child window parent/name_ID, the ID in hex, so only the part before the ID can
    // be compared.
    const std::string prefix = std::string(inMenu.GetTitle().c_str()) + "/Left Frame_";
    for (ImGuiWindow* window : GImGui->Windows)
    {
        if (std::getenv("QV_EDITOR_TEST_DEBUG"))
            std::fprintf(stderr, "window %s at %g %g start %g %g\n", window->Name, window->Pos.x, window->Pos.y,
                         window->DC.CursorStartPos.x, window->DC.CursorStartPos.y);
        if (std::strncmp(window->Name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const float row = ImGui::GetFrameHeight() + GImGui->Style.ItemSpacing.y;
        outX = window->DC.CursorStartPos.x + 40.0f;
        // With a frame height of 20 and a spacing of 4, row 2 is centred 2 * 24 + 10 = 58 below
        // the start of the content.
        outY = window->DC.CursorStartPos.y + row * static_cast<float>(inRow) + ImGui::GetFrameHeight() * 0.5f;
        return true;
    }
    // The outputs are left untouched when no window matches.
    return false;
}

QVEditorMenu& QVEditorTestFixture::LastMenu() const
{
    // At least one menu must be open, as the index is the count minus one.
    const auto& menus = mEditor.GetMenus();
    return *menus[menus.GetCount() - 1].Get();
}

QVScriptVar QVEditorTestFixture::StoredTable(int32_t inCategory, const char* inName) const
{
    return mContent.GetDataScript(inCategory, QVEnum(inName));
}

void QVEditorTestFixture::MarkStoredTable(int32_t inCategory, const char* inName)
{
    QVScriptVar table = StoredTable(inCategory, inName);
    table.SetTableValue("EditorTestMark", true);
}

bool QVEditorTestFixture::IsStoredTableMarked(int32_t inCategory, const char* inName) const
{
    // A table without the key yields no bool, so testing the type is enough.
    return StoredTable(inCategory, inName).GetTableValue("EditorTestMark").IsBool();
}
