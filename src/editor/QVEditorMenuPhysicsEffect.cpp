/*
 * Describes the editable part of a physics effect as one list of labelled members and draws it for
 * the record the base menu holds. DrawFields hands the record to the list and returns the list's
 * verdict on whether a value changed.
 */
#include "editor/QVEditorMenuPhysicsEffect.h"

#include "content/records/QVDataCategory.h"

#include <imgui.h>

namespace
{
using PhysicsEffectFields = QVEditorFields<QVDataPhysicsEffect>;
using PhysicsEffectRecord = QVDataPhysicsEffect;
} // namespace

// Each entry pairs a label with a pointer to a member, not with a value, so the list is built once
// here and has to be given a record whenever it is drawn.
QVEditorMenuPhysicsEffect::QVEditorMenuPhysicsEffect(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorTypedRecordMenu(ioContent, ioGameplay, "Physics Effect", QVDataCategory::QV_DATA_PHYSICS_EFFECTS, true, false)
    , mFields({PhysicsEffectFields::Name("Particles", &PhysicsEffectRecord::mParticles), PhysicsEffectFields::Number("Damage", &PhysicsEffectRecord::mDamage),
               PhysicsEffectFields::Number("Damage Radius", &PhysicsEffectRecord::mDamageRadius), PhysicsEffectFields::Number("Force", &PhysicsEffectRecord::mForce),
               PhysicsEffectFields::Number("Force Radius", &PhysicsEffectRecord::mForceRadius), PhysicsEffectFields::Number("Camera Shake", &PhysicsEffectRecord::mCameraShake),
               PhysicsEffectFields::Number("Camera Shake Radius", &PhysicsEffectRecord::mCameraShakeRadius),
               PhysicsEffectFields::Number("Camera Shake SpeedMin", &PhysicsEffectRecord::mCameraShakeSpeedMin),
               PhysicsEffectFields::Number("Camera Shake SpeedMax", &PhysicsEffectRecord::mCameraShakeSpeedMax),
               PhysicsEffectFields::Number("Camera Shake Begin", &PhysicsEffectRecord::mCameraShakeBegin),
               PhysicsEffectFields::Number("Camera Shake End", &PhysicsEffectRecord::mCameraShakeEnd), PhysicsEffectFields::Name("Sound", &PhysicsEffectRecord::mSound),
               PhysicsEffectFields::Flag("Damage Responsible Actor", &PhysicsEffectRecord::mDamageResponsibleActor)})
{
}

bool QVEditorMenuPhysicsEffect::DrawFields()
{
    // ImGui keeps item widths on a stack, so this push needs the pop below; the result is held in
    // a local so that the pop runs before the return.
    ImGui::PushItemWidth(150.0f);
    const bool changed = mFields.Draw(mRecord);
    ImGui::PopItemWidth();
    return changed;
}
