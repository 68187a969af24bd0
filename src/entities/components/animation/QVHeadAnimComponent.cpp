/*
 * Turns a head by keeping its yaw and pitch in mAngles and writing them over the entity's local
 * rotation each frame. Update asks FindFocus for something to look at; if there is one, TurnToward
 * adds to the angles, otherwise LookAbout blends them toward a random look. Both paths share
 * mAngles, so the head passes from one to the other without a jump.
 */
#include "entities/components/animation/QVHeadAnimComponent.h"

#include "entities/capabilities/QVActorFace.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "entities/entity/actors/QVActor.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>

bool QVHeadAnimComponent::Init(QVEntity& ioEntity)
{
    const QVScriptVar& script = ioEntity.GetScript();
    mTurnSpeed = script.GetFloat("HeadAnimTurnSpeed", 5.0f);
    mTurnSpeedLazy = script.GetFloat("HeadAnimTurnSpeedLazy", 3.0f);
    mLookTimeMin = script.GetFloat("HeadAnimLookTimeMin", 0.25f);
    mLookTimeMax = script.GetFloat("HeadAnimLookTimeMax", 1.0f);
    mLookXRange = script.GetFloat("HeadAnimLookXRange", 1.5f);
    mLookYLow = script.GetFloat("HeadAnimLookYLow", -0.5f);
    mLookYHigh = script.GetFloat("HeadAnimLookYHigh", 1.0f);
    return true;
}

float QVHeadAnimComponent::DrawBetween(float inA, float inB, int32_t inDraw)
{
    // The remainder is 0 to 32766, so the fraction starts at 0 and stays just below 1. Draws must
    // not be negative, or the result falls outside the range.
    const float fraction = static_cast<float>(inDraw % 32767) / 32767.0f;
    return inA + (inB - inA) * fraction;
}

QVEntity* QVHeadAnimComponent::FindFocus(QVEntity& ioHead)
{
    QVActor* actor = ioHead.FindParentActor();
    if (!actor)
        return nullptr;
    const QVScriptVar result = actor->GetScript().CallMethod("GetFocusEntity");
    if (!result.IsTable())
        return nullptr;
    QVObject* object = QVScriptGetObject(result.GetTableValue("Engine"));
    QVEntity* focus = object ? object->AsEntity() : nullptr;
    if (!focus || !focus->IsActor())
        return focus;
    // Looking at the player means looking at the player's eyes.
    const QVEntityScene* scene = focus->GetScene();
    if (!scene)
        return focus;
    const QVEntity* player = scene->GetPlayerCameraActor();
    if (!player)
        player = scene->GetPlayerControlledActor();
    if (focus != player)
        return focus;
    // A player without a face gives null, and the head then looks about as if it had no focus.
    const QVActorFace* face = focus->GetActorFace();
    return face ? face->GetCameraEntity() : nullptr;
}

void QVHeadAnimComponent::TurnToward(const QVVector& inDirection, float inSeconds)
{
    const QVVector angles = QVDirectionToAngles(inDirection);
    const float k = std::min(mTurnSpeed * inSeconds, 1.0f);
    // The direction is in the head's own frame, so its angles are the turn still to make and are
    // added, not blended to. With 0.6 left, speed 5 and a frame of 0.02 s, k is 0.1 and the head
    // turns 0.06.
    mAngles = mAngles.Plus(angles.Times(k));
    mAngles.z = 0.0f;
    // Makes LookAbout pick a new look as soon as the focus is lost.
    mLookTimer = 0.0f;
    // The pitch is held by the low limit's size on both sides.
    mAngles.LimitAbs(mLookXRange, std::fabs(mLookYLow), 0.0f);
}

void QVHeadAnimComponent::Update(QVEntity& ioEntity, float inSeconds)
{
    if (const QVEntity* focus = FindFocus(ioEntity))
        TurnToward(ioEntity.GetLocalVectorToCenter(focus), inSeconds);
    else
    {
        QVEntityHost& host = GetHost();
        LookAbout(inSeconds, [&host]() { return host.DrawRandom(); });
    }
    ioEntity.GetLocalTransform().SetRotation(QVMakeRotationMatrix(mAngles.x, mAngles.y, mAngles.z));
}
