#include "editor/QVEditorMenuTexture.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <imgui.h>

#include <cstdio>

QVEditorMenuTexture::QVEditorMenuTexture(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenu(ioContent, ioGameplay, false)
{
}

void QVEditorMenuTexture::LoadObject(QVEnum inName)
{
    SetTitle("Texture", inName);
    const QVScriptVar table = mrContent.GetDataScript(QVDataCategory::QV_DATA_TEXTURES, inName);
    mRecord.Load(table.IsTable() ? &table : nullptr);
    mTextureID = QVID();
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_TEXTURE_ID);
    message->AddArgument(mTextureID);
    message->AddArgument(mRecord.mName);
    PostRender(message);
}

QVString QVEditorMenuTexture::FormatDimensions(const QVVector& inDimensions)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d x %d", static_cast<int>(inDimensions.x), static_cast<int>(inDimensions.y));
    return QVString(text);
}

void QVEditorMenuTexture::Draw()
{
    ImGui::Begin(mTitle.c_str(), &mOpen);
    ImGui::PushItemWidth(250.0f);
    ImGui::TextUnformatted("Texture Data");
    ImGui::Text("Initialized: %s", mRecord.mInitialized ? "YES" : "NO");
    ImGui::Text("Path: %s", mRecord.mPath.c_str());
    ImGui::ColorButton("Average Color",
                       ImVec4(mRecord.mAverageColor.x, mRecord.mAverageColor.y, mRecord.mAverageColor.z, 1.0f),
                       ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoPicker);
    ImGui::Text("Dimensions: %s", FormatDimensions(mRecord.mDimensions).c_str());
    ImGui::PopItemWidth();
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(mTextureID.GetValue())),
                 ImVec2(mRecord.mDimensions.x, mRecord.mDimensions.y), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1),
                 ImGui::GetStyleColorVec4(ImGuiCol_Border));
    ImGui::End();
}
