/*
 * Edits a planet's terrain set: the values of the set as a whole and an ordered list of terrains,
 * each in its own region. ReadRecord splits the loaded table into mRecord and the working list
 * mTerrains, DrawFields changes both, and SaveRecord joins them again. Buttons that alter the list
 * just leave a mark, and ApplyMarks carries it out after all terrains are drawn. Texture images
 * need an identifier first, which RequestTextureID creates and posts to the renderer.
 */
#include "editor/QVEditorMenuPlanetTerrains.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "editor/QVEditorWidgets.h"
#include "game/QVGameplayContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

#include <algorithm>
#include <iterator>

namespace
{
// In a child region this flag hands the mouse wheel to the parent window, so the long list scrolls
// even with the pointer over a terrain.
constexpr ImGuiWindowFlags kRegionFlags = ImGuiWindowFlags_NoScrollWithMouse;
// Shows a colour as a swatch without number fields, and HDR lifts the limit of 1 on its
// components.
constexpr ImGuiColorEditFlags kColorFlags = ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoAlpha |
                                            ImGuiColorEditFlags_DisplayHSV | ImGuiColorEditFlags_HDR |
                                            ImGuiColorEditFlags_Float;
constexpr float kImageSize = 100.0f;

// Lets one two-part control edit two separate members, which ImGui needs side by side in an array.
// The members are written only on a change. Equal limits, such as 0 and 0, mean no limits to
// ImGui.
bool DragPair(const char* inLabel, float& ioFirst, float& ioSecond, float inSpeed, float inMin, float inMax,
              const char* inFormat = "%.3f")
{
    float values[2] = {ioFirst, ioSecond};
    if (!ImGui::DragFloat2(inLabel, values, inSpeed, inMin, inMax, inFormat))
        return false;
    ioFirst = values[0];
    ioSecond = values[1];
    return true;
}
} // namespace

QVEditorMenuPlanetTerrains::QVEditorMenuPlanetTerrains(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorRecordMenu(ioContent, ioGameplay, "PlanetTerrains", QVDataCategory::QV_DATA_PLANET_TERRAINS, false, false)
    , mTextureNames(1)
{
}

// The texture names are gathered again on each load, so the combos offer the textures known at
// that moment.
void QVEditorMenuPlanetTerrains::LoadObject(QVEnum inName)
{
    QVEditorRecordMenu::LoadObject(inName);
    mTextureNames.Clear();
    mrContent.GetDataScriptNames(QVDataCategory::QV_DATA_TEXTURES, mTextureNames);
}

void QVEditorMenuPlanetTerrains::ReadRecord(const QVTable* inTable)
{
    // Starting from a default record keeps values of the previous one out; with a null table, or
    // one that is not a script variable, the set stays at its defaults.
    mRecord = QVDataPlanetTerrains();
    if (const auto* table = dynamic_cast<const QVScriptVar*>(inTable))
        mRecord.Load(*table);
    // From here on the terrains are edited in this list, while the ones inside mRecord stay as
    // they were read.
    mTerrains.clear();
    for (int32_t i = 0; i < mRecord.GetCount(); ++i)
        mTerrains.push_back(mRecord.GetTerrain(i));
}

void QVEditorMenuPlanetTerrains::SaveRecord(QVTable& ioTable) const
{
    auto* table = dynamic_cast<QVScriptVar*>(&ioTable);
    QVScript* script = mrGameplay.GetScript();
    if (!table || !script)
        return;
    // The set's own keys, then the terrains as the menu holds them.
    mRecord.Save(*table, *script);
    // Set after mRecord.Save, because mRecord does not know of terrains added, moved or deleted in
    // the menu; the count and the list both have to come from mTerrains.
    table->SetInt("NumTerrains", static_cast<int32_t>(mTerrains.size()));
    QVScriptVar terrains = script->NewTable();
    for (size_t i = 0; i < mTerrains.size(); ++i)
    {
        QVScriptVar terrain = script->NewTable();
        mTerrains[i].Save(terrain);
        // Script keys start at 1: three terrains, at 0 to 2 here, are stored under 1 to 3, with
        // NumTerrains 3.
        terrains.SetTableValue(static_cast<int32_t>(i) + 1, terrain);
    }
    table->SetTableValue("Terrains", terrains);
}

// A lookup that adds nothing to the map; a name not requested yet gives QVID::None().
QVID QVEditorMenuPlanetTerrains::GetTextureID(QVEnum inName) const
{
    const auto found = mTextureIDs.find(inName);
    return found != mTextureIDs.end() ? found->second : QVID::None();
}

// Gives a texture name an identifier and asks the renderer to register the texture under it. The
// empty name is skipped, and so is a name already in the map, which makes it cheap to call in each
// frame.
void QVEditorMenuPlanetTerrains::RequestTextureID(QVEnum inName)
{
    if (inName == QVEnum() || mTextureIDs.count(inName))
        return;
    const QVID id;
    // Entered before the message is posted, so the identifier can be used for drawing in this same
    // frame and the next call sends no second request.
    mTextureIDs[inName] = id;
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_TEXTURE_ID);
    message->AddArgument(id);
    message->AddArgument(inName);
    PostRender(message);
}

// Does not request the identifier itself: callers run RequestTextureID first, or a new name would
// be drawn with identifier 0.
void QVEditorMenuPlanetTerrains::DrawTexture(QVEnum inName, float inSize)
{
    // The empty name is drawn with identifier 0, under which no texture is registered.
    const QVID id = GetTextureID(inName);
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(id.GetValue())), ImVec2(inSize, inSize),
                 ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1), ImGui::GetStyleColorVec4(ImGuiCol_Border));
}

bool QVEditorMenuPlanetTerrains::TextureCombo(const char* inLabel, QVEnum& ioName)
{
    // The callback holds ioName by reference, so it is valid only during this call.
    return EditorNameCombo(inLabel, ioName, mTextureNames, [&ioName](int32_t, QVEnum inName) { ioName = inName; });
}

// Notes a new terrain for ApplyMarks. inPosition is the index it will have, and inSource the
// terrain to copy, with -1 for one with default values. A second request in the same frame
// replaces the first.
void QVEditorMenuPlanetTerrains::RequestInsert(int32_t inPosition, int32_t inSource)
{
    mMarks.mInsertAt = inPosition;
    mMarks.mInsertSource = inSource;
}

// Deletion is put off as well, since the terrain is still being drawn when its button is pressed.
void QVEditorMenuPlanetTerrains::RequestDelete(int32_t inIndex)
{
    mMarks.mDelete = inIndex;
}

void QVEditorMenuPlanetTerrains::RequestMove(int32_t inIndex, bool inUp)
{
    (inUp ? mMarks.mMoveUp : mMarks.mMoveDown) = inIndex;
}

bool QVEditorMenuPlanetTerrains::DrawFields()
{
    ImGui::PushItemWidth(200.0f);
    bool changed = DrawSet();
    ImGui::Indent();
    for (int32_t i = 0; i < static_cast<int32_t>(mTerrains.size()); ++i)
        changed = DrawTerrain(i) || changed;
    // The other add buttons belong to a terrain, so an empty set needs one of its own; it inserts
    // a default terrain at 0.
    if (mTerrains.empty())
    {
        ImGui::BeginChild("AddKey", ImVec2(340.0f, 100.0f), true, kRegionFlags);
        if (ImGui::Button("+##New"))
            RequestInsert(0, -1);
        ImGui::EndChild();
    }
    // Runs after the loop, because inserting or erasing earlier would invalidate the reference
    // DrawTerrain holds and shift the indices still to be drawn. It stands left of || so that
    // marks are applied even if a field has changed too.
    changed = ApplyMarks() || changed;
    ImGui::Unindent();
    ImGui::PopItemWidth();
    return changed;
}

bool QVEditorMenuPlanetTerrains::DrawSet()
{
    bool changed = false;
    ImGui::BeginChild("Terrain", ImVec2(500.0f, 300.0f), true, kRegionFlags);
    changed = QVEditorWidgets::InputFloat("Altitude Noise Scale", mRecord.mHeightNoiseScale) || changed;
    changed = QVEditorWidgets::InputFloat("Latitude Noise Scale", mRecord.mLatitudeNoiseScale) || changed;
    changed = TextureCombo("Planet Texture", mRecord.mPlanetTexture) || changed;
    // ImGui hides the text from ## on but uses it for the control's identity, which keeps the
    // several "Scale" and "Blend" fields apart.
    changed = QVEditorWidgets::InputFloat("Scale##Planet", mRecord.mPlanetTextureScale) || changed;
    changed = ImGui::DragFloat("Blend##Planet", &mRecord.mPlanetTextureBlend, 0.01f, 0.0f, 0.0f, "%.3f") || changed;
    changed = QVEditorWidgets::Checkbox("Planet Tex 2", mRecord.mPlanetTexture2Enabled) || changed;
    // The second layer's values are hidden while it is off, but they stay in the record.
    if (mRecord.mPlanetTexture2Enabled)
    {
        changed = QVEditorWidgets::InputFloat("Scale##Planet2", mRecord.mPlanetTexture2Scale) || changed;
        changed = ImGui::DragFloat("Blend##Planet2", &mRecord.mPlanetTexture2Blend, 0.01f, 0.0f, 0.0f, "%.3f") || changed;
    }
    // The planet texture, which both planet-texture layers use.
    RequestTextureID(mRecord.mPlanetTexture);
    DrawTexture(mRecord.mPlanetTexture, kImageSize);
    ImGui::EndChild();
    return changed;
}

bool QVEditorMenuPlanetTerrains::DrawTerrain(int32_t inIndex)
{
    QVDataPlanetTerrain& terrain = mTerrains[static_cast<size_t>(inIndex)];
    // There is one name input for each position in the list. Growing here, before the input is
    // used, covers terrains added by a load or an insert.
    if (mNameInputs.size() < mTerrains.size())
        mNameInputs.resize(mTerrains.size());
    // Taken before the checkboxes are drawn, so the region's height and the rows inside it agree
    // within a frame: 915 with a feature set, 870 without. Ticking the first box therefore opens
    // its row in the next frame.
    const bool anyMult = std::any_of(std::begin(terrain.mFeatureMult), std::end(terrain.mFeatureMult),
                                     [](bool inSet) { return inSet; });
    // Hides the add button once the set is full; ApplyMarks checks the limit again.
    const bool canAdd = static_cast<int32_t>(mTerrains.size()) < QV_MAX_ADDED_TERRAINS;
    bool changed = false;
    // All terrains use the same labels, and the set's region is called "Terrain" too, so the index
    // is what keeps their controls apart.
    ImGui::PushID(inIndex);
    // The region fills the indented width of the frame; the textures stand below the fields.
    ImGui::BeginChild("Terrain", ImVec2(0.0f, (anyMult ? 725.0f : 680.0f) + 190.0f), true, kRegionFlags);
    if (canAdd && ImGui::Button("+"))
        RequestInsert(inIndex, inIndex);
    if (canAdd)
        ImGui::SameLine();
    if (ImGui::Button("Move Up"))
        RequestMove(inIndex, true);

    changed = QVEditorWidgets::Checkbox("Enabled", terrain.mEnabled) || changed;
    changed = mNameInputs[static_cast<size_t>(inIndex)].Draw("Feature Name", terrain.mName) || changed;
    ImGui::SameLine(315.0f);
    changed = ImGui::ColorEdit3("Debug Color", terrain.mDebugColor, kColorFlags) || changed;
    changed = ImGui::ColorEdit3("Specular Color", terrain.mSpecularColor, kColorFlags) || changed;
    changed = ImGui::ColorEdit3("Backside Color", terrain.mBacksideColor, kColorFlags) || changed;
    changed = ImGui::ColorEdit3("Diffuse Color", terrain.mDiffuseColor, kColorFlags) || changed;
    ImGui::PushItemWidth(80.0f);
    changed = ImGui::DragFloat("Specular Hardness", &terrain.mSpecularHardness, 0.05f, 0.0f, 1000.0f, "%.0f") || changed;
    ImGui::SameLine(252.0f);
    changed = ImGui::DragFloat("Emissive", &terrain.mEmitValue, 0.05f, 0.0f, 100.0f, "%.2f") || changed;
    ImGui::PopItemWidth();
    changed = DragPair("Color Altitude Range", terrain.mColorBlendGround, terrain.mColorBlendSpace, 0.01f, 0.0f, 1.0f) ||
              changed;
    ImGui::Separator();
    changed = DrawTerrainTextures(terrain) || changed;
    ImGui::Separator();
    changed = DragPair("Normal Edge / Fade##", terrain.mNormalEdge, terrain.mNormalFade, 0.1f, -90.0f, 90.0f) || changed;
    // The two members are copied to an array for the control and written back only when it reports
    // a change.
    float height[2] = {terrain.mHeightEdge, terrain.mHeightFade};
    if (ImGui::InputFloat2("Height Edge / Fade", height, "%.0f"))
    {
        terrain.mHeightEdge = height[0];
        terrain.mHeightFade = height[1];
        changed = true;
    }
    changed = QVEditorWidgets::InputFloat("(Noise Mult)##1", terrain.mHeightNoiseMult) || changed;
    changed = DragPair("Latitude Edge / Fade", terrain.mLatitudeEdge, terrain.mLatitudeFade, 0.1f, 0.0f, 90.0f) || changed;
    changed = ImGui::DragFloat("(Noise Mult)##2", &terrain.mLatitudeNoiseMult, 0.001f, 0.0f, 0.0f, "%.3f") || changed;
    ImGui::Separator();

    // The feature bands: a checkbox per feature value, and its edge and blend while it is set.
    ImGui::TextUnformatted("Feature Mult");
    // These tables have four entries each, so QV_FEATURE_COUNT must not exceed 4 without extending
    // them.
    static const char* const kMultLabels[] = {"1##MultEnable", "2##MultEnable", "3##MultEnable", "4##MultEnable"};
    static const char* const kEdgeLabels[] = {"Edge##FeaturesMax1", "##FeaturesMax2", "##FeaturesMax3", "##FeaturesMax4"};
    static const char* const kBlendLabels[] = {"Blend##FeaturesMin1", "##FeaturesMin2", "##FeaturesMin3", "##FeaturesMin4"};
    static const float kMultX[] = {0.0f, 100.0f, 200.0f, 300.0f};
    static const float kDragX[] = {0.0f, 100.0f, 190.0f, 280.0f};
    for (int32_t f = 0; f < QVDataPlanetTerrain::QV_FEATURE_COUNT; ++f)
    {
        if (f > 0)
            ImGui::SameLine(kMultX[f]);
        changed = QVEditorWidgets::Checkbox(kMultLabels[f], terrain.mFeatureMult[f]) || changed;
    }
    if (anyMult)
    {
        ImGui::PushItemWidth(75.0f);
        // Draws two rows, edges and then blends, with the same code; the array pointer tells which
        // labels belong to the row.
        for (float* values : {terrain.mFeaturesEdge, terrain.mFeaturesBlend})
        {
            const char* const* labels = values == terrain.mFeaturesEdge ? kEdgeLabels : kBlendLabels;
            // Each row starts on a line of its own; a drag after the first column stands at its x.
            bool onLine = false;
            for (int32_t f = 0; f < QVDataPlanetTerrain::QV_FEATURE_COUNT; ++f)
            {
                if (!terrain.mFeatureMult[f])
                    continue;
                if (f > 0)
                {
                    // SameLine returns to the line of the last item, so a row whose first column
                    // is unset needs an empty item to open its line. With features 2 and 4 set,
                    // Dummy opens the line, the first drag goes to x 100 and the second to x 280.
                    if (!onLine)
                        ImGui::Dummy(ImVec2(0.0f, 0.0f));
                    ImGui::SameLine(kDragX[f]);
                }
                onLine = true;
                changed = ImGui::DragFloat(labels[f], &values[f], 0.01f, 0.0f, 0.0f, "%.3f") || changed;
            }
        }
        ImGui::PopItemWidth();
    }

    // The same limit as canAdd. The copy of this terrain goes in right after it: from index 2 it
    // is inserted at 3.
    if (static_cast<int32_t>(mTerrains.size()) <= QV_MAX_ADDED_TERRAINS - 1 && ImGui::Button("+##Below"))
        RequestInsert(inIndex + 1, inIndex);
    if (static_cast<int32_t>(mTerrains.size()) <= QV_MAX_ADDED_TERRAINS - 1)
        ImGui::SameLine();
    if (ImGui::Button("Move Down"))
        RequestMove(inIndex, false);
    if (ImGui::Button("Delete Feature"))
        ImGui::OpenPopup("Delete?");
    // The popup is opened and begun under the same pushed index, so each terrain has its own
    // dialog. EndPopup belongs inside the branch, since it may be called only when the popup was
    // begun.
    if (ImGui::BeginPopupModal("Delete?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::TextUnformatted("Are you sure you want to delete this planet feature?\n");
        ImGui::Separator();
        if (ImGui::Button("OK", ImVec2(120.0f, 0.0f)))
        {
            RequestDelete(inIndex);
            ImGui::CloseCurrentPopup();
        }
        ImGui::SetItemDefaultFocus();
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(120.0f, 0.0f)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // ImGui requires EndChild whatever BeginChild returned, and the region is closed before the
    // index that identifies it is popped.
    ImGui::EndChild();
    ImGui::PopID();
    return changed;
}

// Draws the four texture layers of a terrain, then their images. The images read the names after
// the combos have run, so a texture picked in this frame is requested and shown at once.
bool QVEditorMenuPlanetTerrains::DrawTerrainTextures(QVDataPlanetTerrain& ioTerrain)
{
    bool changed = TextureCombo("Detail Texture", ioTerrain.mDetailTexture);
    changed = QVEditorWidgets::InputFloat("Scale##333", ioTerrain.mDetailTextureScale) || changed;
    changed = ImGui::DragFloat("Blend##Detail", &ioTerrain.mDetailTextureBlend, 0.01f, 0.0f, 0.0f, "%.3f") || changed;
    changed = TextureCombo("Texture", ioTerrain.mTexture) || changed;
    changed = QVEditorWidgets::InputFloat("Scale##111", ioTerrain.mTextureScale) || changed;
    changed = ImGui::DragFloat("Blend##111", &ioTerrain.mTextureBlend, 0.01f, 0.0f, 0.0f, "%.3f") || changed;
    changed = TextureCombo("Distant Texture", ioTerrain.mDistantTexture) || changed;
    changed = QVEditorWidgets::InputFloat("Scale##222", ioTerrain.mDistantTextureScale) || changed;
    changed = ImGui::DragFloat("Blend##Distant", &ioTerrain.mDistantTextureBlend, 0.01f, 0.0f, 0.0f, "%.3f") || changed;
    changed = TextureCombo("Very Dist. Texture", ioTerrain.mVeryDistantTexture) || changed;
    changed = QVEditorWidgets::InputFloat("Scale##VeryDistant", ioTerrain.mVeryDistantTextureScale) || changed;
    changed = DragPair("Blend Range##VeryDistant", ioTerrain.mVeryDistantTextureBlendClose,
                       ioTerrain.mVeryDistantTextureBlendFar, 0.01f, 0.0f, 0.0f) ||
              changed;

    // The four textures side by side, each with the button that takes its average colour as
    // the terrain's diffuse colour (black for a name without a texture record).
    const QVEnum textures[] = {ioTerrain.mDetailTexture, ioTerrain.mTexture, ioTerrain.mDistantTexture,
                               ioTerrain.mVeryDistantTexture};
    const char* const buttons[] = {"Use Color##Detail", "Use Color##Texture", "Use Color##Distant", "Use Color##Planet"};
    for (int32_t t = 0; t < 4; ++t)
    {
        RequestTextureID(textures[t]);
        // The group makes image and button count as one item, so SameLine places the next pair
        // beside both of them.
        ImGui::BeginGroup();
        DrawTexture(textures[t], kImageSize);
        if (ImGui::Button(buttons[t]))
        {
            const QVVector average = mrContent.GetTextureData(textures[t]).mAverageColor;
            ioTerrain.mDiffuseColor[0] = average.x;
            ioTerrain.mDiffuseColor[1] = average.y;
            ioTerrain.mDiffuseColor[2] = average.z;
            changed = true;
        }
        ImGui::EndGroup();
        // No SameLine after the last pair, or the separator that follows would join its line.
        if (t < 3)
            ImGui::SameLine();
    }
    return changed;
}

// Carries out at most one list change per frame, in the order delete, insert, move up, move down,
// and returns whether the list changed. A mark that fails its check ends the call without trying
// the others.
bool QVEditorMenuPlanetTerrains::ApplyMarks()
{
    const Marks marks = mMarks;
    // Cleared before the checks, so a refused mark is not tried again in the next frame.
    mMarks = Marks();
    const int32_t count = static_cast<int32_t>(mTerrains.size());
    // Each index is checked against the set as it is now: a mark may name a terrain that a
    // load or an earlier edit took away.
    if (marks.mDelete >= 0)
    {
        if (marks.mDelete >= count)
            return false;
        mTerrains.erase(mTerrains.begin() + marks.mDelete);
        return true;
    }
    if (marks.mInsertAt >= 0)
    {
        // A position equal to count is valid and appends: with 3 terrains, 0 to 3 are accepted. A
        // negative source passes, as it stands for a default terrain.
        if (marks.mInsertAt > count || count >= QV_MAX_ADDED_TERRAINS || marks.mInsertSource >= count)
            return false;
        // Copied before the list shifts or reallocates. For terrains A and B, inserting at 1 with
        // source 0 gives A, A, B.
        const QVDataPlanetTerrain terrain =
            marks.mInsertSource >= 0 ? mTerrains[static_cast<size_t>(marks.mInsertSource)] : QVDataPlanetTerrain();
        mTerrains.insert(mTerrains.begin() + marks.mInsertAt, terrain);
        return true;
    }
    if (marks.mMoveUp >= 0)
    {
        // The first terrain has no neighbour above to swap with.
        if (marks.mMoveUp == 0 || marks.mMoveUp >= count)
            return false;
        std::swap(mTerrains[static_cast<size_t>(marks.mMoveUp) - 1], mTerrains[static_cast<size_t>(marks.mMoveUp)]);
        return true;
    }
    if (marks.mMoveDown >= 0)
    {
        // The last terrain cannot go lower: with 3 terrains, index 2 is refused and index 1 swaps
        // with 2.
        if (marks.mMoveDown >= count - 1)
            return false;
        std::swap(mTerrains[static_cast<size_t>(marks.mMoveDown)], mTerrains[static_cast<size_t>(marks.mMoveDown) + 1]);
        return true;
    }
    return false;
}
