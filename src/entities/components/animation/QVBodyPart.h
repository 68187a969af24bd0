#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/math/QVTransform.h"

class QVCharacterActor;
class QVEntity;
class QVObject;
struct QVWalkControllerComponent;

// What the body-animation components share about a body-part entity: the character it belongs
// to, that character's walk controller, and the joints of its model. A body part's joints are
// named nodes of the entity's 3D object; the object is not a node of the entity's own tree, so
// a joint's world transform is the entity's world transform concatenated with the joint's place
// in the object, and a joint the animation moves is sent to the render side's copy of the model
// by name. Gameplay thread only.
class QVBodyPart
{
public:
    // The first character actor from the entity up its parent chain (the entity itself
    // counts); null when there is none.
    static QVCharacterActor* FindCharacter(QVEntity& ioEntity);
    // The walk controller record of the character in the entity's scene; null without a
    // character, a store or a record. Valid until the walk controller set next changes.
    static QVWalkControllerComponent* FindWalkController(const QVEntity& inEntity, const QVCharacterActor* inCharacter);
    // A body part found no walk controller: whether that is a fault to report. It is without a
    // character, or when the character has reached the stage at which it would have one; a
    // character below that stage (leaving for another worldspace, say, before its parts follow
    // it down) has simply not got one this frame.
    static bool IsMissingWalkControllerAFault(const QVEntity& inEntity, const QVCharacterActor* inCharacter);

    // The node of the name in the entity's 3D object (the object itself counts); null without
    // an object or such a node.
    static QVObject* FindJoint(QVEntity& ioEntity, QVEnum inName);
    // The node of the name below the given joint (the joint itself counts); null when absent.
    static QVObject* FindJointBelow(QVObject* inJoint, QVEnum inName);
    // The joint's world transform, the object's transforms refreshed first.
    static QVTransform GetJointWorld(QVEntity& ioEntity, QVObject& inJoint);
    // Sends the joint's local transform to the render side's copy of the entity's model.
    static void PostJoint(QVEntity& ioEntity, QVObject& inJoint);

    // The entity's local rotation replaced (translation and scale stay).
    static void SetLocalRotation(QVEntity& ioEntity, const QVMatrix& inRotation);
    // The entity's transforms and bounds refreshed (its children follow).
    static void Refresh(QVEntity& ioEntity);
};
