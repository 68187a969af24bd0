/*
 * Gives the animation components their way around a body part: up the parents to the character,
 * across to its walk record, and down into the model's joints, with null as soon as a link is
 * missing. Moving a part takes further steps: Refresh brings the entity's world transform up to
 * date, GetJointWorld does so for the model, and PostJoint passes a joint on to the render side.
 */
#include "entities/components/animation/QVBodyPart.h"

#include "entities/components/QVComponentLookup.h"
#include "entities/components/animation/QVWalkControllerComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/context/QVMessage.h"

namespace
{
// The render side sets the local transform of the named part of an entity's model (scene
// QVID, entity QVID, part name, transform); the physics objects send the same message.
const QVEnum QV_SET_PART_TRANSFORM("QVMSG_SET_OBJECT_TRANSFORM");
const QVEnum QV_WALK_CONTROLLER_NAME("WalkController");
} // namespace

QVCharacterActor* QVBodyPart::FindCharacter(QVEntity& ioEntity)
{
    for (QVObject* object = &ioEntity; object; object = object->GetParent())
    {
        if (QVCharacterActor* character = object->AsCharacterActor())
            return character;
    }
    return nullptr;
}

QVWalkControllerComponent* QVBodyPart::FindWalkController(const QVEntity& inEntity, const QVCharacterActor* inCharacter)
{
    if (!inCharacter)
        return nullptr;
    QVEntityScene* scene = inEntity.GetScene();
    QVSceneComponents* store = scene ? scene->GetComponentStore() : nullptr;
    return store ? store->mWalkController.Get(inCharacter->GetID()) : nullptr;
}

bool QVBodyPart::IsMissingWalkControllerAFault(const QVEntity& inEntity, const QVCharacterActor* inCharacter)
{
    if (!inCharacter)
        return true;
    QVEntityScene* scene = inEntity.GetScene();
    const QVSceneComponents* store = scene ? scene->GetComponentStore() : nullptr;
    // With no store the stage counts as 0, so a character at stage 0 or above is then reported as
    // a fault.
    const int32_t stage = store ? store->GetStage(QV_WALK_CONTROLLER_NAME) : 0;
    return inCharacter->GetLifecycleStage() >= stage;
}

QVObject* QVBodyPart::FindJoint(QVEntity& ioEntity, QVEnum inName)
{
    QVObject* object = ioEntity.GetObject3D();
    return object ? object->FindNamed(inName) : nullptr;
}

QVObject* QVBodyPart::FindJointBelow(QVObject* inJoint, QVEnum inName)
{
    return inJoint ? inJoint->FindNamed(inName) : nullptr;
}

// Only the model's transforms are refreshed here, not the entity's. A caller that has just turned
// the entity must call Refresh first, as the arm and leg solvers do.
QVTransform QVBodyPart::GetJointWorld(QVEntity& ioEntity, QVObject& inJoint)
{
    if (QVObject* object = ioEntity.GetObject3D())
        object->UpdateTransformsAndBounds();
    // The object has no parent: its nodes' world transforms are their places in the entity.
    return ioEntity.GetOrientation().Concat(inJoint.GetOrientation());
}

void QVBodyPart::PostJoint(QVEntity& ioEntity, QVObject& inJoint)
{
    if (!ioEntity.GetScene())
        return;
    QVMessage* message = ioEntity.MakeEntityMessage(QV_SET_PART_TRANSFORM);
    message->AddArgument(inJoint.GetNameEnum());
    message->AddArgument(inJoint.GetLocalTransform());
    ioEntity.GetHost().PostRenderMessage(message);
}

// World transforms are stale after this until Refresh is called.
void QVBodyPart::SetLocalRotation(QVEntity& ioEntity, const QVMatrix& inRotation)
{
    ioEntity.GetLocalTransform().SetRotation(inRotation);
}

void QVBodyPart::Refresh(QVEntity& ioEntity)
{
    ioEntity.UpdateTransformsAndBounds();
}
