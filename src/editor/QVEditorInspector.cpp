/*
 * Shows an entity's data as a list of ImGui widgets. Draw gets a table, either by encoding the
 * live entity or from its stored form, and DrawTableEntries hands each pair to DrawTableEntry,
 * which picks a widget by value type and calls back into DrawTableEntries for sub-tables. The
 * table is read again on each call, so a change made in a widget does not last.
 */
#include "editor/QVEditorInspector.h"

#include "entities/QVEncodeContext.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVSaveLoadInterface.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

#include <imgui.h>

// A live entity takes precedence; the stored one is looked up only if none is found. Answers false
// when neither exists, and true for a stored entity even if it has no data to list.
bool QVEditorInspector::Draw(QVGameplayContext& ioContext, QVID inEntity)
{
    bool shown = false;
    // A negative width leaves 150 px on the right for the labels. Both branches reach the single
    // pop below, so a new early return would unbalance it.
    ImGui::PushItemWidth(-150.0f);
    if (QVEntity* entity = ioContext.FindEntity(inEntity))
    {
        const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        entity->Encode(*table, QVEncodeContext{false});
        DrawTableEntries(*table);
        shown = true;
    }
    else if (const QVSmartReference<QVStoredEntity> stored = ioContext.GetSubsystems().GetSaveLoad().GetStoredEntity(inEntity))
    {
        ImGui::TextUnformatted("STORED");
        if (stored->mEncodedData)
            DrawTableEntries(*stored->mEncodedData);
        shown = true;
    }
    ImGui::PopItemWidth();
    return shown;
}

void QVEditorInspector::DrawTableEntries(const QVSLTable& inTable)
{
    // Sorted order keeps each row in its place from frame to frame.
    inTable.ForEachSorted([](const QVSLAtom& inKey, const QVSLAtom& inValue) { DrawTableEntry(inKey, inValue); });
}

void QVEditorInspector::DrawTableEntry(const QVSLAtom& inKey, const QVSLAtom& inValue)
{
    const QVString key = inKey.ToString();
    const char* label = key.c_str();
    // The widgets edit copies: nothing goes back into the entity.
    switch (inValue.GetType())
    {
    case QVSL_ATOM_NIL:
        ImGui::LabelText(label, "~");
        break;
    case QVSL_ATOM_BOOL:
    {
        bool value = inValue.GetBool();
        ImGui::Checkbox(label, &value);
        break;
    }
    case QVSL_ATOM_NUMBER:
    {
        // The widget takes a float, so whole numbers above 16777216 can show rounded.
        float value = static_cast<float>(inValue.GetNumber());
        ImGui::InputFloat(label, &value, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific);
        break;
    }
    case QVSL_ATOM_UNSIGNED:
    {
        int value = static_cast<int>(inValue.GetUnsignedInt());
        ImGui::InputInt(label, &value);
        break;
    }
    case QVSL_ATOM_VECTOR:
    {
        const QVVector vector = inValue.GetVector();
        float value[3] = {vector.x, vector.y, vector.z};
        ImGui::InputFloat3(label, value, "%.3f");
        break;
    }
    case QVSL_ATOM_PRECISE_VECTOR:
    {
        const QVPreciseVector vector = inValue.GetPreciseVector();
        float value[3] = {static_cast<float>(vector.x), static_cast<float>(vector.y), static_cast<float>(vector.z)};
        ImGui::InputFloat3(label, value, "%.3f");
        break;
    }
    case QVSL_ATOM_ID:
        ImGui::LabelText(label, "%u", inValue.GetID().GetValue());
        break;
    case QVSL_ATOM_STRING:
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        ImGui::LabelText(label, "%s", inValue.GetString().GetString().c_str());
        break;
    case QVSL_ATOM_TABLE:
        // The header is drawn even for a null table. A sub-table is walked only while its header
        // is open, so the recursion goes no deeper than the user has unfolded.
        if (ImGui::CollapsingHeader(label) && inValue.GetTable())
        {
            // Keys repeat in sub-tables: each sub-table's widgets get identities of their own.
            ImGui::PushID(label);
            DrawTableEntries(*inValue.GetTable());
            ImGui::PopID();
        }
        break;
    default:
        ImGui::LabelText(label, "(unknown type)");
        break;
    }
}
