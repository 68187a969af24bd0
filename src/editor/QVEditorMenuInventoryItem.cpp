/*
 * Edits an inventory item in a local copy and shows its icon below the fields. The base menu
 * passes tables in through ReadRecord and takes them back through SaveRecord, while DrawFields
 * changes the copy and reports whether anything changed. The icon is separate state: RefreshIcon
 * replaces its identifier, and drawing merely shows the one held.
 */
#include "editor/QVEditorMenuInventoryItem.h"

#include "content/records/QVDataCategory.h"
#include "editor/QVEditorWidgets.h"
#include "runtime/containers/QVTable.h"

#include <imgui.h>

QVEditorMenuInventoryItem::QVEditorMenuInventoryItem(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorRecordMenu(ioContent, ioGameplay, "InventoryItem", QVDataCategory::QV_DATA_INVENTORY_ITEMS, false, false)
{
}

void QVEditorMenuInventoryItem::ReadRecord(const QVTable* inTable)
{
    mItem.Load(inTable);
}

void QVEditorMenuInventoryItem::SaveRecord(QVTable& ioTable) const
{
    mItem.Save(&ioTable);
}

void QVEditorMenuInventoryItem::RefreshIcon()
{
    mIconID = mItem.RenderIcon(mrContent);
}

// Works on a local int, so a refused entry leaves the record alone and the field shows the old
// number again. Both size fields share mSizeRefused: an accepted height also clears the message
// left by a refused width.
bool QVEditorMenuInventoryItem::DrawSquares(const char* inLabel, int32_t& ioValue)
{
    int value = ioValue;
    if (!ImGui::InputInt(inLabel, &value, 1, 100) || value == ioValue)
        return false;
    // Both ends are allowed: 0 and QV_MAX_SQUARES pass, -1 and QV_MAX_SQUARES + 1 are refused.
    mSizeRefused = value < 0 || value > QVDataInventoryItem::QV_MAX_SQUARES;
    if (mSizeRefused)
        return false;
    ioValue = value;
    return true;
}

bool QVEditorMenuInventoryItem::DrawFields()
{
    ImGui::PushItemWidth(150.0f);
    bool changed = DrawSquares("Width", mItem.mWidth);
    changed = DrawSquares("Height", mItem.mHeight) || changed;
    if (mSizeRefused)
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.3f, 1.0f), "Width and height are 0 to %d squares",
                           QVDataInventoryItem::QV_MAX_SQUARES);
    ImGui::Separator();
    ImGui::Separator();
    changed = mModelInput.Draw("Model", mItem.mIconModel) || changed;
    changed = mPaletteInput.Draw("Palette", mItem.mIconPalette) || changed;
    changed = QVEditorWidgets::InputFloat("Camera FOV", mItem.mIconCameraFOV) || changed;
    ImGui::PopItemWidth();
    float position[3] = {mItem.mIconPosition.x, mItem.mIconPosition.y, mItem.mIconPosition.z};
    float rotation[3] = {mItem.mIconRotation.x, mItem.mIconRotation.y, mItem.mIconRotation.z};
    if (ImGui::InputFloat3("Position", position, "%.3f"))
    {
        mItem.mIconPosition = QVVector(position[0], position[1], position[2]);
        changed = true;
    }
    if (ImGui::InputFloat3("Rotation", rotation, "%.3f"))
    {
        mItem.mIconRotation = QVVector(rotation[0], rotation[1], rotation[2]);
        changed = true;
    }
    if (ImGui::Button("Refresh"))
        RefreshIcon();

    // The icon at its size in the inventory: 30 pixels a square.
    const float width = static_cast<float>(mItem.mWidth * QVDataInventoryItem::QV_TILE_PIXELS);
    // An item 2 squares wide and 3 high gets an area of 60 by 90 pixels; a size of 0 gives an area
    // without extent.
    const float height = static_cast<float>(mItem.mHeight * QVDataInventoryItem::QV_TILE_PIXELS);
    if (mIconID.IsValid())
    {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(mIconID.GetValue())), ImVec2(width, height),
                     ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f),
                     ImGui::GetStyleColorVec4(ImGuiCol_Border));
    }
    else
    {
        // No icon yet: its outline only (the identifier 0 names no texture).
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        // AddRect draws without moving the layout cursor, so Dummy reserves the area; the corner
        // has to be read before it.
        ImGui::Dummy(ImVec2(width, height));
        ImGui::GetWindowDrawList()->AddRect(corner, ImVec2(corner.x + width, corner.y + height),
                                            ImGui::GetColorU32(ImGuiCol_Border));
    }
    return changed;
}
