/*
 * Moves the pelvis joint of a body part up and down in time with the walk. Init reads two heights
 * from the entity's script; each Update finds the walk controller through the character, turns its
 * phase into a height with GetHeight and sets that on the joint. Nothing is smoothed or carried
 * between frames, so the height follows from the current phase alone.
 */
#include "entities/components/animation/QVPelvisAnimComponent.h"

#include "entities/components/animation/QVBodyPart.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVEasing.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>
#include <cstdio>

namespace
{
const QVEnum QV_PELVIS_NODE("Pelvis");
} // namespace

bool QVPelvisAnimComponent::Init(QVEntity& ioEntity)
{
    // The keys are spelled so in every script that sets them.
    const QVScriptVar& script = ioEntity.GetScript();
    mHeightMidWalk = script.GetFloat("PelivsAnimHeightMidWalk", 0.87f);
    mHeightEndWalk = script.GetFloat("PelivsAnimHeightEndWalk", 0.87f);
    return true;
}

float QVPelvisAnimComponent::GetHeight(float inPhase) const
{
    // Folds the phase about the middle of the step: 0 gives 1, 0.25 gives 0.5, 0.5 gives 0 and 1
    // gives 1 again, so both ends of a step share one height.
    const float t = std::fabs(2.0f * inPhase - 1.0f);
    return QVRemapClamped(QVCosineEase(t), 0.0f, 1.0f, mHeightMidWalk, mHeightEndWalk);
}

void QVPelvisAnimComponent::Update(QVEntity& ioEntity, float /*inSeconds*/)
{
    const QVCharacterActor* character = QVBodyPart::FindCharacter(ioEntity);
    const QVWalkControllerComponent* walk = QVBodyPart::FindWalkController(ioEntity, character);
    if (!walk)
    {
        // The joint keeps its place either way; this only decides whether the absence is worth an
        // error.
        if (!QVBodyPart::IsMissingWalkControllerAFault(ioEntity, character))
            return;
        char id[16];
        std::snprintf(id, sizeof(id), "%u", character ? character->GetID().GetValue() : 0u);
        QV_REPORT_ERROR(QVString("Updating Pelvis Component with no Walk Controller for Character ID: ") + id);
        return;
    }
    QVObject* pelvis = QVBodyPart::FindJoint(ioEntity, QV_PELVIS_NODE);
    if (!pelvis)
        return;
    pelvis->SetTranslate(0.0, 0.0, GetHeight(walk->mPhase));
    pelvis->UpdateTransformsAndBounds();
    QVBodyPart::PostJoint(ioEntity, *pelvis);
}
