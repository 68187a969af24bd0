#include "editor/QVEditorMenuPhysicsEffect.h"

#include "content/records/QVDataCategory.h"

#include <imgui.h>

namespace
{
using Fields = QVEditorFields<QVDataPhysicsEffect>;
using R = QVDataPhysicsEffect;
} // namespace

QVEditorMenuPhysicsEffect::QVEditorMenuPhysicsEffect(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorTypedRecordMenu(ioContent, ioGameplay, "Physics Effect", QVDataCategory::QV_DATA_PHYSICS_EFFECTS, true, false)
    , mFields({Fields::Name("Particles", &R::mParticles), Fields::Number("Damage", &R::mDamage),
               Fields::Number("Damage Radius", &R::mDamageRadius), Fields::Number("Force", &R::mForce),
               Fields::Number("Force Radius", &R::mForceRadius), Fields::Number("Camera Shake", &R::mCameraShake),
               Fields::Number("Camera Shake Radius", &R::mCameraShakeRadius),
               Fields::Number("Camera Shake SpeedMin", &R::mCameraShakeSpeedMin),
               Fields::Number("Camera Shake SpeedMax", &R::mCameraShakeSpeedMax),
               Fields::Number("Camera Shake Begin", &R::mCameraShakeBegin),
               Fields::Number("Camera Shake End", &R::mCameraShakeEnd), Fields::Name("Sound", &R::mSound),
               Fields::Flag("Damage Responsible Actor", &R::mDamageResponsibleActor)})
{
}

bool QVEditorMenuPhysicsEffect::DrawFields()
{
    ImGui::PushItemWidth(150.0f);
    const bool changed = mFields.Draw(mRecord);
    ImGui::PopItemWidth();
    return changed;
}
