#include "editor/QVEditorRecordMenu.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGameplayContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

namespace
{
constexpr float kFrameWidth = 510.0f;
} // namespace

QVEditorRecordMenu::QVEditorRecordMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay,
                                       const char* inPrefix, int32_t inCategory, bool inHasPreview,
                                       bool inShowsPreviewImage)
    : QVEditorMenu(ioContent, ioGameplay, inHasPreview)
    , mpPrefix(inPrefix)
    , mCategory(inCategory)
    , mShowsPreviewImage(inShowsPreviewImage)
{
}

void QVEditorRecordMenu::LoadObject(QVEnum inName)
{
    SetTitle(mpPrefix, inName);
    const QVScriptVar table = mrContent.GetDataScript(mCategory, inName);
    if (table.IsTable())
    {
        ReadRecord(&table);
        return;
    }
    // No stored table: the record keeps its defaults under the name it was opened by, so an
    // edit stores it under that name instead of under the empty one.
    ReadRecord(nullptr);
    SetRecordName(inName);
}

void QVEditorRecordMenu::Draw()
{
    bool changed = false;
    // The frames fill the window's height: a window sized by its contents would have none.
    ImGui::SetNextWindowSize(mShowsPreviewImage ? ImVec2(2.0f * kFrameWidth + 24.0f, 540.0f) : ImVec2(kFrameWidth + 16.0f, 400.0f),
                             ImGuiCond_FirstUseEver);
    ImGui::Begin(mTitle.c_str(), &mOpen);
    ImGui::BeginChild("Left Frame", ImVec2(kFrameWidth, 0.0f), false);
    changed = DrawFields();
    if (mWriteBackRefused)
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.3f, 1.0f), "A record without a name is not stored");
    ImGui::EndChild();
    if (mShowsPreviewImage)
    {
        ImGui::SameLine();
        ImGui::BeginChild("Right Frame", ImVec2(kFrameWidth, 0.0f), false);
        DrawPreviewImage();
        ImGui::EndChild();
    }
    ImGui::End();
    if (changed)
        WriteBack();
}

void QVEditorRecordMenu::WriteBack()
{
    QVScript* script = mrGameplay.GetScript();
    mWriteBackRefused = GetRecordName() == QVEnum();
    if (!script || mWriteBackRefused)
        return;
    QVScriptVar table;
    table.CreateTable(*script);
    SaveRecord(table);
    mrContent.SetDataScript(mCategory, table);
}
