/*
 * Runs the editor's windows from one Update call per frame: the menu bar, the object window, the
 * opened record menus and the entity inspectors. The chosen kind and its name list are the shared
 * state: SelectObjectType fills the list from the content manager, the list rows pass a name to
 * OpenObject, and AddObject stores a record and selects the kind again. The list is a snapshot, so
 * code that changes the records has to reselect the kind to show it. Refusals and reports go
 * through one message, which the object window draws.
 */
#include "editor/QVEditor.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "editor/QVEditorInspector.h"
#include "editor/QVEditorInteriorBoundsMenu.h"
#include "editor/QVEditorInteriorGenMenu.h"
#include "editor/QVEditorMenu.h"
#include "editor/QVEditorNameInput.h"
#include "editor/QVEditorObjectKinds.h"
#include "editor/QVEditorWidgets.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

namespace
{
// The script classes of the interior generators and the hull models whose bounds the bounds menu
// shows: listed with the registered names of their kinds.
const char* const kGeneratorNames[] = {"QVVanguardInteriorGen", "QVXenoOutpostInteriorGen",
                                       "QVXenoBuildingInteriorGen", "QVXenoBuildingInteriorGen5x5",
                                       "QVXenoBuildingInteriorGenV", "QVXenoBuildingInteriorGenT",
                                       "QVXenoBuildingInteriorGenCross", "QVXenoBuildingInteriorGenCrossWide"};
const char* const kBoundsNames[] = {"XenoBuildings.Mine.qvm", "XenoBuildings.Building3x3.qvm",
                                    "XenoBuildings.Building5x5.qvm", "XenoBuildings.BuildingV.qvm",
                                    "XenoBuildings.BuildingT.qvm", "XenoBuildings.BuildingCross.qvm",
                                    "XenoBuildings.BuildingCrossWide.qvm"};

// Decides whether a kind's records are reached by category number or by the kind's own name.
// SelectObjectType and AddObject must both decide by this test, or a new record could be stored in
// one place and listed from the other.
bool IsNumbered(int32_t inCategory)
{
    return inCategory >= 0 && inCategory < QVEditorObjectKinds::QV_REGISTERED_CATEGORY;
}
} // namespace

QVEditor::QVEditor(QVContentManager& ioContent) : mrContent(ioContent), mObjectNames(1), mMenus(1), mInspectorIDs(1) {}

// Defined here because the header only forward-declares QVEditorMenu, whose references the menu
// array releases.
QVEditor::~QVEditor() = default;

std::unique_ptr<QVEditorInterface> QVEditor::Create(QVContentManager& ioContent)
{
    return std::make_unique<QVEditor>(ioContent);
}

// Closing the editor only stops the drawing: the record menus stay in mMenus and come back when it
// is reopened. The inspectors are drawn even while it is closed.
void QVEditor::Update(QVGameplayContext& ioContext)
{
    if (mOpen)
    {
        DrawMainMenu(ioContext);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 1.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
        // Tested again because "Close Editor" in the menu bar may just have cleared it. The two
        // style pushes stay outside the test so that the pop of 2 below always matches.
        if (mOpen)
            DrawObjectWindow(ioContext);
        for (int32_t i = 0; mOpen && i < mMenus.GetCount(); ++i)
        {
            mMenus[i]->Draw();
            mMenus[i]->UpdatePreview();
        }
        ImGui::PopStyleVar(2);
        // Closed menus are removed only after the drawing loop, and from the back, so that a
        // removal does not shift the entries still to be visited.
        for (int32_t i = mMenus.GetCount() - 1; i >= 0; --i)
        {
            if (!mMenus[i]->IsOpen())
                mMenus.RemoveAt(i);
        }
    }
    DrawInspectors(ioContext);
}

void QVEditor::CloseMenus()
{
    mMenus.Clear();
}

// An entity already listed is not added again: its id is the window's title, and ImGui would merge
// two windows of one title into one.
void QVEditor::AddInspector(QVID inEntity)
{
    if (!mInspectorIDs.Contains(inEntity))
        mInspectorIDs.Add(inEntity);
}

void QVEditor::DrawMainMenu(QVGameplayContext& ioContext)
{
    // ImGui wants EndMainMenuBar only after a BeginMainMenuBar that answered true, hence the early
    // return. The same holds for BeginMenu and EndMenu below.
    if (!ImGui::BeginMainMenuBar())
        return;
    if (ImGui::BeginMenu("File"))
    {
        if (ImGui::MenuItem("Export Data"))
            ExportData(ioContext);
        else if (ImGui::MenuItem("Close Editor"))
            mOpen = false;
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Edit"))
    {
        // The last argument disables the item. The shortcut is display text only; ImGui does not
        // act on the keys.
        ImGui::MenuItem("Undo", "CTRL+Z", false, false);
        ImGui::MenuItem("Redo", "CTRL+Y", false, false);
        ImGui::Separator();
        ImGui::MenuItem("Cut", "CTRL+X", false, false);
        ImGui::MenuItem("Copy", "CTRL+C", false, false);
        ImGui::MenuItem("Paste", "CTRL+V", false, false);
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

void QVEditor::DrawObjectWindow(QVGameplayContext& ioContext)
{
    const ImGuiIO& io = ImGui::GetIO();
    const float menuBarHeight = ImGui::GetFrameHeight();
    // The position applies only until ImGui has a stored one, while the size is set again each
    // time the window appears. On a display 720 high with a bar of 20, the window starts at 34 and
    // is 670 high, which leaves 16 px free below.
    ImGui::SetNextWindowPos(ImVec2(0.0f, menuBarHeight + 14.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(700.0f, io.DisplaySize.y - menuBarHeight - 30.0f), ImGuiCond_Appearing);
    ImGui::Begin("Object Window", nullptr, ImGuiWindowFlags_NoTitleBar);

    ImGui::BeginChild("Types", ImVec2(150.0f, 0.0f), true);
    int32_t count = 0;
    const QVEditorObjectKinds::Kind* kinds = QVEditorObjectKinds::GetKinds(count);
    const char* group = nullptr;
    bool groupOpen = true;
    for (int32_t i = 0; i < count; ++i)
    {
        const QVEditorObjectKinds::Kind& kind = kinds[i];
        // Groups are compared by pointer, not by text: the kinds of a group must stand next to
        // each other and share one string, or the header is drawn again. A kind without a group
        // shows its button whatever the last header's state.
        if (kind.mGroup && kind.mGroup != group)
            groupOpen = ImGui::CollapsingHeader(kind.mGroup);
        group = kind.mGroup;
        if (kind.mGroup && !groupOpen)
            continue;
        // The choice takes effect at once, so the object list further down already shows the new
        // kind in this frame.
        if (ImGui::Button(kind.mButton))
            SelectObjectType(kind.mKind);
    }
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::BeginChild("Objects", ImVec2(0.0f, 0.0f), true);
    DrawTopRow(ioContext);
    // The message stays until another replaces it or a successful add clears it; choosing another
    // kind leaves it. It can contain a typed name, so it is passed through "%s" and a percent sign
    // in it is not read as a format.
    if (!mMessage.IsEmpty())
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "%s", mMessage.c_str());
    ImGui::Separator();
    DrawObjectList(ioContext);
    ImGui::EndChild();
    ImGui::End();
}

// Textures and the shader cache get reload buttons and return early, so the row for adding a
// record by name is offered only for the other kinds.
void QVEditor::DrawTopRow(QVGameplayContext& ioContext)
{
    if (mObjectType == QV_OBJECT_TYPE_TEXTURES)
    {
        if (ImGui::Button("Reload Texture Data"))
        {
            // The old records are cleared before the scan, and the kind is selected last because
            // the name list does not follow the content manager by itself.
            mrContent.ClearDataScripts(QVDataCategory::QV_DATA_TEXTURES);
            mrContent.ScanTextures();
            SelectObjectType(QV_OBJECT_TYPE_TEXTURES);
        }
        return;
    }
    if (mObjectType == QV_OBJECT_TYPE_SHADER_CACHE)
    {
        if (ImGui::Button("Reload Shader Cache Files"))
        {
            mrContent.ClearDataScripts(QVDataCategory::QV_DATA_SHADER_CACHE);
            mrContent.ScanShaderCache();
            SelectObjectType(QV_OBJECT_TYPE_SHADER_CACHE);
        }
        if (ImGui::Button("Recompile All Shaders"))
            ImGui::OpenPopup("Recompile Shaders?");
        // Called on every frame, not just after the click, since an open popup has to be submitted
        // each frame. It must stay at the same ImGui ID level as OpenPopup, or the popup is not
        // found.
        if (ImGui::BeginPopupModal("Recompile Shaders?", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        {
            ImGui::Spacing();
            ImGui::TextUnformatted("Compiling all shaders can take several minutes. Begin?\n");
            ImGui::Spacing();
            ImGui::Separator();
            if (ImGui::Button("OK", ImVec2(120.0f, 0.0f)))
            {
                mrContent.ClearDataScripts(QVDataCategory::QV_DATA_SHADER_CACHE);
                SelectObjectType(QV_OBJECT_TYPE_SHADER_CACHE);
                // Compiling is left to the render context, which is asked by message. Without one,
                // only the cache records are cleared.
                if (QVContext* render = ioContext.GetRenderContext())
                    render->PostMessage(QVMessage::Acquire(QV_RELOAD_SHADERS));
                ImGui::CloseCurrentPopup();
            }
            ImGui::SetItemDefaultFocus();
            ImGui::SameLine();
            if (ImGui::Button("Cancel", ImVec2(120.0f, 0.0f)))
                ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    QVEditorWidgets::InputText("##NewObjectName", mNewObjectName);
    ImGui::SameLine();
    // The result can be ignored: a refusal that needs explaining is in mMessage, which is drawn
    // right after this row.
    if (ImGui::Button("Add"))
        AddObject(ioContext, mNewObjectName);
}

void QVEditor::DrawObjectList(QVGameplayContext& ioContext)
{
    ImGui::Columns(3, "ObjectCoumns", true);
    // The name column is at least 100 wide: an item width of 300 puts the borders at 300 and 400,
    // one of 80 puts them at 100 and 200.
    const float first = ImGui::CalcItemWidth() > 100.0f ? ImGui::CalcItemWidth() : 100.0f;
    ImGui::SetColumnOffset(1, first);
    ImGui::SetColumnOffset(2, first + 100.0f);
    ImGui::TextUnformatted("Name");
    ImGui::NextColumn();
    ImGui::TextUnformatted("References");
    ImGui::NextColumn();
    ImGui::TextUnformatted("Delete");
    ImGui::NextColumn();
    ImGui::Separator();
    // An empty list is reported only once a kind has been chosen. The three NextColumn calls
    // complete the row.
    if (mObjectNames.IsEmpty() && mObjectType != QVEnum())
    {
        const QVEditorObjectKinds::Kind* kind = QVEditorObjectKinds::Find(mObjectType);
        ImGui::Text("No %s records", kind ? kind->mButton : mObjectType.c_str());
        ImGui::NextColumn();
        ImGui::NextColumn();
        ImGui::NextColumn();
    }
    // A row opened this frame changes nothing of the list being walked: the menu is made after.
    QVEnum opened;
    for (int32_t i = 0; i < mObjectNames.GetCount(); ++i)
    {
        const QVEnum name = mObjectNames[i];
        // Each row has an "X" button with the same label, so the row index keeps their ImGui
        // identities apart.
        ImGui::PushID(i);
        if (ImGui::Selectable(name.c_str(), false, ImGuiSelectableFlags_SpanAllColumns))
            opened = name;
        ImGui::NextColumn();
        // One is taken off the count, so a count of 4 shows 3 and a count of 1 leaves the cell
        // blank.
        const int32_t references = mrContent.GetNameReferenceCount(name) - 1;
        if (references > 0)
            ImGui::Text("%d", references);
        ImGui::NextColumn();
        // Deleting records is not offered: the button is there, and does nothing.
        ImGui::SmallButton("X");
        ImGui::NextColumn();
        ImGui::PopID();
    }
    ImGui::Columns(1);
    if (opened != QVEnum())
        OpenObject(ioContext, opened);
}

// Rebuilds the name list from nothing, so selecting the current kind again serves as a refresh.
// Typed text, message and opened menus are untouched.
void QVEditor::SelectObjectType(QVEnum inKind)
{
    mObjectType = inKind;
    mObjectNames.Clear();
    if (inKind == QV_OBJECT_TYPE_INTERIOR_GENERATOR)
    {
        for (const char* name : kGeneratorNames)
            mObjectNames.Add(QVEnum(name));
        // The generators the content has, which the fixed names do not all name.
        QVEditorInteriorGenMenu::AppendContentGenerators(mObjectNames);
    }
    else if (inKind == QV_OBJECT_TYPE_INTERIOR_BOUNDS)
    {
        for (const char* name : kBoundsNames)
            mObjectNames.Add(QVEnum(name));
        // The bounds the content holds (the hulls' and the entrance maps').
        QVEditorInteriorBoundsMenu::AppendHeldBounds(mrContent, mObjectNames);
    }
    // Both append and then sort the whole list by the names' lower-cased texts.
    const int32_t category = QVEditorObjectKinds::GetDataCategory(inKind);
    if (IsNumbered(category))
        mrContent.GetDataScriptNames(category, mObjectNames);
    else
        mrContent.GetRegisteredDataScriptNames(inKind, mObjectNames);
}

// The name is taken to be of the kind in mObjectType, so the kind must be selected first. Tilesets
// are ignored silently, an unknown kind or the shader cache is reported as an error, and a kind
// without a menu factory only sets the message.
void QVEditor::OpenObject(QVGameplayContext& ioContext, QVEnum inName)
{
    const QVEditorObjectKinds::Kind* kind = QVEditorObjectKinds::Find(mObjectType);
    if (mObjectType == QV_OBJECT_TYPE_INTERIOR_TILESETS)
        return;
    if (!kind || mObjectType == QV_OBJECT_TYPE_SHADER_CACHE)
    {
        QV_REPORT_ERROR(QVString("Editor unrecognized object type: ") + mObjectType.GetString());
        return;
    }
    if (!kind->mMakeMenu)
    {
        mMessage = QVString(kind->mButton) + " records have no editor menu yet";
        QVLog::Write(mMessage);
        return;
    }
    // The record is loaded before its preview is created. Called from the object list, this runs
    // before Update walks mMenus, so the menu appears in the same frame. Opening a record twice
    // adds two menus.
    QVSmartReference<QVEditorMenu> menu(kind->mMakeMenu(mrContent, ioContext));
    menu->LoadObject(inName);
    menu->CreatePreview();
    mMenus.Add(menu);
}

// All checks come before the first write, so a refused name leaves the content manager's records
// as they were. A missing script is the one refusal that sets no message.
bool QVEditor::AddObject(QVGameplayContext& ioContext, const std::string& inName)
{
    QVScript* script = ioContext.GetScript();
    if (!script)
        return false;
    if (inName.empty())
    {
        mMessage = "A new record needs a name";
        return false;
    }
    if (!QVEditorNameInput::FitsLength(inName.size()))
    {
        mMessage = QVString("Names are at most ") + QVString(static_cast<int32_t>(QVEditorNameInput::QV_MAX_NAME_LENGTH)) +
                   " characters: not added";
        return false;
    }
    const QVEnum name(inName.c_str());
    // The list of the kind as stored now: a name already there is never replaced.
    SelectObjectType(mObjectType);
    if (mObjectNames.Contains(name))
    {
        mMessage = QVString("A record named ") + name.GetString() + " exists already: not added";
        return false;
    }
    QVScriptVar table;
    table.CreateTable(*script);
    // The new record starts with its name as the only field. On the numbered path this field is
    // the only place the name is passed on.
    table.SetString("Name", name.GetString());
    const int32_t category = QVEditorObjectKinds::GetDataCategory(mObjectType);
    if (IsNumbered(category))
        mrContent.SetDataScript(category, table);
    else
        mrContent.SetRegisteredDataScript(mObjectType, name, table);
    // Cleared only on success, so a refused name stays in the field to be corrected. inName can
    // refer to this very string, so it must not be read after this point.
    mNewObjectName.clear();
    mMessage = QVString();
    SelectObjectType(mObjectType);
    return true;
}

bool QVEditor::ExportData(QVGameplayContext& ioContext)
{
    const bool written = QVSaveEditorData(ioContext, mrContent);
    mMessage = written ? QVString("Exported the editor data") : QVString("Export failed: the editor data file was kept");
    QVLog::Write(mMessage);
    return written;
}

// Walks from the back so that removing a closed window does not shift those still to be drawn. An
// id that is no longer found keeps its empty window until the user closes it.
void QVEditor::DrawInspectors(QVGameplayContext& ioContext)
{
    for (int32_t i = mInspectorIDs.GetCount() - 1; i >= 0; --i)
    {
        const QVID id = mInspectorIDs[i];
        ImGui::SetNextWindowSize(ImVec2(400.0f, 0.0f), ImGuiCond_FirstUseEver);
        bool open = true;
        const std::string title = std::to_string(id.GetValue());
        // The close button sets open to false. End is due whatever Begin answers, so the removal
        // waits until after it.
        ImGui::Begin(title.c_str(), &open);
        QVEditorInspector::Draw(ioContext, id);
        ImGui::End();
        if (!open)
            mInspectorIDs.RemoveAt(i);
    }
}
