#include "editor/QVEditorParticlesMenu.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "editor/QVEditorPreviewBox.h"
#include "editor/QVEditorWidgets.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVParticleRecords.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"

#include <imgui.h>

#include <cstdio>

namespace
{
constexpr float kParticlesFrameSize = 500.0f;
constexpr float kParticlesBoxSize = 0.1f;
// The camera's first place: a little in front of the emitter and above it, looking along +y,
// so a flame rising from the box (along +z) fills the picture.
const QVVectorT<float> kCameraStart(0.0f, -2.5f, 0.5f);

bool DragFloat3(const char* inLabel, std::array<float, 3>& ioValue, float inSpeed)
{
    return ImGui::DragFloat3(inLabel, ioValue.data(), inSpeed, 0.0f, 0.0f, "%.2f");
}
} // namespace

QVEditorParticlesMenu::QVEditorParticlesMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenu(ioContent, ioGameplay, true)
{
}

void QVEditorParticlesMenu::LoadObject(QVEnum inName)
{
    SetTitle("Particles", inName);
    mSystem.Load(mrContent.GetDataScript(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS, inName), inName);
    // The other styles are kept as they are by every write-back: nothing is lost, only not shown.
    if (mSystem.GetStyleCount() > 1)
        QVLog::Write(QVString("Particle system has more than one style: ") + mSystem.mSystemName.GetString() +
                     " (the first is edited, the others are kept)");
}

bool QVEditorParticlesMenu::DrawValues()
{
    bool changed = false;
    int style = mSystem.mBlendStyle;
    if (ImGui::BeginCombo("Blend Style", QVEditorParticleSystem::GetBlendStyleName(style)))
    {
        for (int i = 0; i < QVEditorParticleSystem::QV_BLEND_STYLE_COUNT; ++i)
        {
            if (ImGui::Selectable(QVEditorParticleSystem::GetBlendStyleName(i), i == style) && i != style)
            {
                mSystem.mBlendStyle = i;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    changed = QVEditorWidgets::Checkbox("Loop", mSystem.mLoop) || changed;
    ImGui::SameLine(200.0f);
    changed = QVEditorWidgets::Checkbox("Recycle", mSystem.mRecycle) || changed;
    changed = ImGui::DragFloat("Rate", &mSystem.mRate, 1.0f, 0.0f, 0.0f, "%.0f") || changed;
    int maxParticles = mSystem.mMaxParticles;
    if (ImGui::DragInt("Max Particles", &maxParticles, 1.0f, 0, 0, "%d"))
    {
        mSystem.mMaxParticles = maxParticles;
        changed = true;
    }
    changed = ImGui::DragFloat("Lifetime", &mSystem.mLifetime, 0.01f, 0.0f, 0.0f, "%.2f") || changed;
    changed = ImGui::DragFloat("Size", &mSystem.mSize, 0.01f, 0.0f, 0.0f, "%.2f") || changed;
    changed = DragFloat3("Offset", mSystem.mOffset, 0.01f) || changed;
    changed = DragFloat3("Velocity Base", mSystem.mVelocityBase, 0.01f) || changed;
    changed = DragFloat3("Velocity Range", mSystem.mVelocityRange, 0.01f) || changed;
    changed = ImGui::DragFloat("Velocity Normal Base", &mSystem.mVelocityNormalBase, 0.1f, 0.0f, 0.0f, "%.2f") || changed;
    changed = ImGui::DragFloat("Velocity Normal Range", &mSystem.mVelocityNormalRange, 0.1f, 0.0f, 0.0f, "%.2f") || changed;
    changed = DragFloat3("Acceleration", mSystem.mAcceleration, 0.1f) || changed;
    changed = ImGui::DragFloat("Acceleration Normal", &mSystem.mAccelerationNormal, 0.1f, 0.0f, 0.0f, "%.2f") || changed;
    changed = ImGui::DragFloat("Acceleration Gravity", &mSystem.mAccelerationGravity, 0.1f, 0.0f, 0.0f, "%.2f") || changed;
    changed = ImGui::SliderFloat("Yaw", &mSystem.mYaw, 0.0f, 1.0f, "%.3f") || changed;
    changed = ImGui::SliderFloat("Pitch", &mSystem.mPitch, 0.0f, 1.0f, "%.3f") || changed;
    changed = ImGui::DragFloat("DecayRate", &mSystem.mDecayRate, 0.01f, 0.0f, 0.0f, "%.2f") || changed;
    changed = ImGui::DragFloat("DecayDelay", &mSystem.mDecayDelay, 0.01f, 0.0f, 0.0f, "%.2f") || changed;
    return changed;
}

bool QVEditorParticlesMenu::DrawKeys()
{
    bool changed = false;
    std::vector<QVParticleKey>& keys = mSystem.mKeys;
    int32_t removed = -1;
    int32_t inserted = -1;
    char label[32];
    for (size_t i = 0; i < keys.size(); ++i)
    {
        QVParticleKey& key = keys[i];
        const int index = static_cast<int>(i);
        std::snprintf(label, sizeof(label), "Key%d", index);
        ImGui::BeginChild(label, ImVec2(350.0f, 150.0f), true, ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PushItemWidth(-50.0f);
        std::snprintf(label, sizeof(label), "-##%d", index);
        if (ImGui::Button(label))
            removed = index;
        std::snprintf(label, sizeof(label), "Color##%d", index);
        changed = QVEditorWidgets::ColorEdit3(label, key.mColor.data()) || changed;
        std::snprintf(label, sizeof(label), "Alpha##%d", index);
        changed = ImGui::DragFloat(label, &key.mAlpha, 0.1f, 0.0f, 1.0f, "%.3f") || changed;
        std::snprintf(label, sizeof(label), "Time##%d", index);
        changed = ImGui::DragFloat(label, &key.mTime, 0.1f, 0.0f, 1.0f, "%.3f") || changed;
        std::snprintf(label, sizeof(label), "Size##%d", index);
        changed = ImGui::DragFloat(label, &key.mSize, 0.01f, 0.0f, 0.0f, "%.3f") || changed;
        if (keys.size() < static_cast<size_t>(QVEditorParticleSystem::QV_MAX_KEYS))
        {
            std::snprintf(label, sizeof(label), "+##%d", index);
            if (ImGui::Button(label))
                inserted = index + 1;
        }
        ImGui::PopItemWidth();
        ImGui::EndChild();
    }
    if (keys.empty())
    {
        ImGui::BeginChild("AddKey", ImVec2(340.0f, 100.0f), true, ImGuiWindowFlags_NoScrollWithMouse);
        if (ImGui::Button("+##New"))
            inserted = 0;
        ImGui::EndChild();
    }
    if (removed >= 0)
        return mSystem.RemoveKey(removed) || changed;
    if (inserted >= 0)
        return mSystem.InsertKey(inserted) || changed;
    return changed;
}

void QVEditorParticlesMenu::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(2.0f * kParticlesFrameSize + 32.0f, kParticlesFrameSize + 40.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin(mTitle.c_str(), &mOpen);
    ImGui::BeginChild("Left Frame", ImVec2(kParticlesFrameSize, kParticlesFrameSize), false);
    ImGui::PushItemWidth(-150.0f);
    bool changed = DrawValues();
    ImGui::TextUnformatted("Keys");
    ImGui::Indent();
    changed = DrawKeys() || changed;
    ImGui::Unindent();
    if (mSystem.GetStyleCount() > 1)
        ImGui::TextDisabled("Style 1 of %d is edited; the others are kept", mSystem.GetStyleCount());
    ImGui::PopItemWidth();
    ImGui::EndChild();
    ImGui::SameLine();
    DrawPreviewImage();
    ImGui::End();
    if (changed)
        WriteBack();
}

QVScriptVar QVEditorParticlesMenu::WriteParticleData() const
{
    QVScript* script = mrGameplay.GetScript();
    if (!script)
        return QVScriptVar();
    return mSystem.Merge(mrContent.GetDataScript(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS, mSystem.mSystemName), *script);
}

void QVEditorParticlesMenu::WriteBack()
{
    // The empty name is no record's: nothing would find a system filed under it.
    if (mSystem.mSystemName.IsEmpty())
        return;
    const QVScriptVar table = WriteParticleData();
    QVParticleRecords::File(mrGameplay, mrContent, table);
}

void QVEditorParticlesMenu::CreatePreview()
{
    QVEditorMenu::CreatePreview();
    if (!mPreviewSceneID.IsValid())
        return;
    mCameraOffset = kCameraStart;
    AttachToPreview(mPreviewModelID, QVMakeEditorPreviewBox(kParticlesBoxSize).Get());
}

void QVEditorParticlesMenu::UpdatePreview()
{
    mCameraTransform.SetTranslate(QVPreciseVector(mCameraOffset.x, mCameraOffset.y, mCameraOffset.z));
    QVEditorMenu::UpdatePreview();
    if (!mPreviewSceneID.IsValid())
        return;
    QVMessage* system = QVMessage::Acquire(QV_MESSAGE_SET_PARTICLE_SYSTEM);
    system->AddArgument(mPreviewSceneID);
    system->AddArgument(mPreviewObjectID);
    system->AddArgument(QVEnum("Test Instance"));
    system->AddArgument(mSystem.mSystemName);
    system->AddArgument(QVTransform());
    system->AddArgument(1.0f);
    PostRender(system);
}
