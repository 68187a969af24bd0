/*
 * Draws one floor of a named bounds grid as coloured cells. LoadObject only remembers the name and
 * CreatePreview looks the record up, so Draw reports the bounds as missing until both have run in
 * that order. The floor typed in the left frame passes through GetShownLayer, which decides
 * whether the right frame has a layer to draw.
 */
#include "editor/QVEditorInteriorBoundsMenu.h"

#include "content/manager/QVContentManager.h"
#include "editor/QVEditorGridDisplay.h"
#include "interiors/bounds/QVInteriorBounds.h"

#include <imgui.h>

namespace
{
constexpr float kFrameSize = 500.0f;
constexpr float kGridSize = 480.0f;

// Inside blue, solid red, outside white, any other value black.
void CellColor(char inValue, float* outRGB)
{
    static const float kColors[4][3] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    // A value in the enumerated range serves as the row index itself, so the rows must keep the
    // enumeration's order; anything else takes row 3.
    const int32_t index = inValue >= QVInteriorBounds::QV_INSIDE && inValue <= QVInteriorBounds::QV_OUTSIDE ? inValue : 3;
    for (int32_t c = 0; c < 3; ++c)
        outRGB[c] = kColors[index][c];
}
} // namespace

QVEditorInteriorBoundsMenu::QVEditorInteriorBoundsMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenu(ioContent, ioGameplay, false)
{
}

QVEditorInteriorBoundsMenu::~QVEditorInteriorBoundsMenu() = default;

void QVEditorInteriorBoundsMenu::AppendHeldBounds(const QVContentManager& inContent, QVArray<QVEnum>& ioNames)
{
    QVArray<QVEnum> held(1);
    inContent.GetInteriorBoundsNames(held);
    for (const QVEnum name : held)
    {
        if (!ioNames.Contains(name))
            ioNames.Add(name);
    }
}

void QVEditorInteriorBoundsMenu::LoadObject(QVEnum inName)
{
    SetTitle("Interior Bounds", inName);
    mBoundsName = inName;
}

void QVEditorInteriorBoundsMenu::CreatePreview()
{
    const QVSmartReference<QVRefObject> found = mrContent.FindInteriorBounds(mBoundsName);
    // The cast gives null when nothing was found or the record is of another type, and both cases
    // leave mBounds empty.
    mBounds = QVSmartReference<QVInteriorBounds>(dynamic_cast<QVInteriorBounds*>(found.Get()));
}

int32_t QVEditorInteriorBoundsMenu::GetShownLayer() const
{
    if (!mBounds)
        return -1;
    const QVGridCoord3D& size = mBounds->GetDimensions();
    // Floors count from the origin cell, so negative ones can be valid. With origin z 2 and size.z
    // 5, floor 0 is layer 2, floor -2 is layer 0, and floor 3 gives 5, which is outside.
    const int32_t layer = mFloor + mBounds->GetOriginIndex().z;
    return size.x > 0 && size.y > 0 && layer >= 0 && layer < size.z ? layer : -1;
}

void QVEditorInteriorBoundsMenu::Draw()
{
    ImGui::Begin(mTitle.c_str(), &mOpen);
    if (ImGui::BeginChild("Left Frame", ImVec2(kFrameSize, kFrameSize), true))
    {
        ImGui::PushItemWidth(-150.0f);
        int floor = mFloor;
        if (ImGui::InputInt("Floor", &floor, 1, 100))
            mFloor = floor;
        ImGui::PopItemWidth();
        if (!mBounds)
            ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.3f, 1.0f), "The content holds no interior bounds named %s",
                               mBoundsName.c_str());
        else
            ImGui::Text("%d x %d cells, %d floors", mBounds->GetDimensions().x, mBounds->GetDimensions().y,
                        mBounds->GetDimensions().z);
    }
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("Display Frame", ImVec2(kFrameSize, kFrameSize), true))
    {
        // A layer of 0 or more implies that mBounds is set, so it can be dereferenced below
        // without another test.
        const int32_t layer = GetShownLayer();
        if (layer >= 0)
        {
            const QVInteriorBounds& bounds = *mBounds.Get();
            QVEditorGridDisplay::Draw(bounds.GetDimensions().x, bounds.GetDimensions().y, kGridSize, kGridSize,
                                      [&bounds, layer](int32_t inColumn, int32_t inRow, float* outRGB) {
                                          CellColor(bounds.GetCell(inColumn, inRow, layer), outRGB);
                                      });
        }
        else if (mBounds)
        {
            ImGui::TextUnformatted("This floor lies outside the grid");
        }
    }
    ImGui::EndChild();
    ImGui::End();
}
