/*
 * Edits one equipment record as a local copy in an ImGui window. LoadObject fills the copy from
 * the registered script table, Draw lets two field lists change it, and a change in either list
 * ends in WriteBack, which turns the whole copy into a table again and registers it under the
 * loaded name.
 */
#include "editor/QVEditorMenuEquipment.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGameplayContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

namespace
{
using Fields = QVEditorFields<QVDataEquipment>;
using R = QVDataEquipment;
} // namespace

QVEditorMenuEquipment::QVEditorMenuEquipment(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenu(ioContent, ioGameplay, false)
    , mFields({Fields::Flag("Togglable", &R::mTogglable), Fields::Number("Energy Capacity", &R::mEnergyCapacity),
               Fields::Number("Jump Level", &R::mJumpLevel), Fields::Number("Jetpack Level", &R::mJetPackLevel),
               Fields::Number("Speed Mult", &R::mSpeedMultiplier),
               Fields::Number("Health Regen Mult", &R::mHealthRegenMultiplier),
               Fields::Number("Damage Mult", &R::mDamageMultiplier)})
    , mAttackFields({Fields::Number("Ground Pound", &R::mGroundPound), Fields::Number("Slide Attack", &R::mSlideAttack)})
{
}

void QVEditorMenuEquipment::LoadObject(QVEnum inName)
{
    SetTitle("Equipment", inName);
    mName = inName;
    const QVScriptVar table = mrContent.GetRegisteredDataScript(QVEnum(QVDataEquipment::QV_CATEGORY_NAME), inName);
    if (table.IsTable())
        mRecord.Load(&table);
}

void QVEditorMenuEquipment::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(400.0f, 320.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin(mTitle.c_str(), &mOpen);
    ImGui::BeginChild("Left Frame", ImVec2(0.0f, 0.0f), false);
    ImGui::PushItemWidth(150.0f);
    bool changed = mFields.Draw(mRecord);
    ImGui::Separator();
    // The list stands left of || so that it is drawn even when the first list has already reported
    // a change; the other way round it would vanish for that frame.
    changed = mAttackFields.Draw(mRecord) || changed;
    ImGui::Separator();
    ImGui::PopItemWidth();
    if (mName.IsEmpty())
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.3f, 1.0f), "A record without a name is not stored");
    ImGui::EndChild();
    ImGui::End();
    if (changed)
        WriteBack();
}

void QVEditorMenuEquipment::WriteBack()
{
    QVScript* script = mrGameplay.GetScript();
    // Without a script no table can be created, so the edit then stays in mRecord alone.
    if (!script || mName.IsEmpty())
        return;
    // A new table is built for each write, from the record as a whole.
    QVScriptVar table;
    table.CreateTable(*script);
    mRecord.Save(&table);
    mrContent.SetRegisteredDataScript(QVEnum(QVDataEquipment::QV_CATEGORY_NAME), mName, table);
}
