/*
 * Leans and twists a torso entity from its character's motion. Each Update builds target angles
 * from the local velocities and a twist target from the walk phase, eases the kept angles towards
 * them and writes the result as the entity's local rotation.
 */
#include "entities/components/animation/QVTorsoAnimComponent.h"

#include "entities/components/animation/QVBodyPart.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>

bool QVTorsoAnimComponent::Init(QVEntity& ioEntity)
{
    const QVScriptVar& script = ioEntity.GetScript();
    mLinearTip = script.GetFloat("TorsoAnimLinearTip", 0.5f);
    mAngularTip = script.GetFloat("TorsoAnimAngularTip", 0.5f);
    mWalkRotate = script.GetFloat("TorsoAnimWalkRotate", 0.1f);
    return true;
}

void QVTorsoAnimComponent::Update(QVEntity& ioEntity, float inSeconds)
{
    QVCharacterActor* character = QVBodyPart::FindCharacter(ioEntity);
    const QVWalkControllerComponent* walk = QVBodyPart::FindWalkController(ioEntity, character);
    if (!walk)
        return;
    const QVVector v = character->GetLocalVelocity();
    const QVVector w = character->GetLocalAngularVelocity();
    const QVVector target(0.0f, -mLinearTip * v.y, mAngularTip * w.x + mLinearTip * v.z);

    float twistTarget = 0.0f;
    // With a rotate setting of 0.1, foot A's step runs from 0.1 through 0 at half phase to -0.1,
    // and foot B's runs back, so alternating steps join without a jump. With no step the target
    // stays 0.
    if (walk->mSteppingA)
        twistTarget = QVRemapClamped(walk->mPhase, 0.0f, 1.0f, mWalkRotate, -mWalkRotate);
    else if (walk->mSteppingB)
        twistTarget = QVRemapClamped(walk->mPhase, 0.0f, 1.0f, -mWalkRotate, mWalkRotate);

    // At 0.02 seconds a frame closes a fifth of the gap; from 0.1 seconds on the cap of 1 lands on
    // the target instead of overshooting it.
    const float k = std::min(10.0f * inSeconds, 1.0f);
    mAngles = mAngles.Interpolate(target, k);
    mTwist += k * (twistTarget - mTwist);

    QVBodyPart::SetLocalRotation(ioEntity, QVMakeRotationMatrix(mTwist + mAngles.x, mAngles.y, mAngles.z));
    QVBodyPart::Refresh(ioEntity);
}
