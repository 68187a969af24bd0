#include "entities/entity/actors/QVCharacterActor.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVRoomEntity.h"
#include "runtime/context/QVMessage.h"

#include <algorithm>

namespace
{
// Switches the render-side view of one entity on or off (the message rooms use for theirs).
void PostViewShown(const QVEntity& inEntity, bool inShown)
{
    const QVEntityScene* scene = inEntity.GetScene();
    if (!scene)
        return;
    QVMessage* message = QVMessage::Acquire(QV_MSG_SET_VIEW_ENABLED);
    message->AddArgument(scene->GetSceneID());
    message->AddArgument(inEntity.GetID());
    message->AddArgument(inShown);
    inEntity.GetHost().PostRenderMessage(message);
}
} // namespace

void QVCharacterActor::UpdateOwnBodyShown()
{
    // The player's eyes sit inside its own figure: crouching, looking down or pulled along by
    // the grapple, the view would show the inside of its torso, arms and legs (and the camera's
    // view draws them in the first-person layer, over the world). While this character is the
    // player's camera its body parts (every child entity but the camera, which carries the held
    // items) are not drawn; as soon as another entity is the camera they are again.
    // A character whose physics is switched off has left its body to ride in a vehicle (the
    // ship it boarded): it is not drawn either, where it stepped in, until it steps out again.
    const QVCameraEntity* camera = GetCamera();
    const bool firstPerson = !mNonPlayer && camera && IsPlayerCamera();
    const bool aboard = GetPhysicsType() == QV_PHYSICS_DISABLED;
    const bool hide = GetScene() && (firstPerson || aboard);
    std::vector<QVID> hidden;
    std::vector<QVID> parts;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        const QVEntity* part = GetChild(i)->AsEntity();
        if (!part || part == camera || !part->GetScene())
            continue;
        parts.push_back(part->GetID());
        const bool wasHidden = std::find(mHiddenBodyParts.begin(), mHiddenBodyParts.end(), part->GetID()) !=
                               mHiddenBodyParts.end();
        if (hide != wasHidden)
            PostViewShown(*part, !hide);
        if (hide)
            hidden.push_back(part->GetID());
    }
    // A hidden part that is no longer a child (taken off, or moved to another parent) is shown
    // again wherever it now is.
    for (const QVID id : mHiddenBodyParts)
    {
        if (std::find(parts.begin(), parts.end(), id) != parts.end())
            continue;
        if (const QVEntity* gone = GetHost().FindEntity(id))
            PostViewShown(*gone, true);
    }
    mHiddenBodyParts.swap(hidden);
}
