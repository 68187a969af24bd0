#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVEntity;

// The head animation ("HeadAnimation"), carried by the head entity below an actor: the head
// turns toward what the actor's script says it is focused on (the camera of the player's actor
// for the player), within a yaw and a pitch limit; without a focus it looks about lazily at
// random places for random times. The random draws come from the entity's gameplay host (its
// seeded generator), so a run is repeatable. Not saved. Gameplay thread only.
struct QVHeadAnimComponent : QVComponentHeader
{
    // --- settings (the entity's script, read by Init) ---
    float mTurnSpeed = 5.0f;
    float mTurnSpeedLazy = 3.0f;
    float mLookTimeMin = 0.25f;
    float mLookTimeMax = 1.0f;
    float mLookXRange = 1.5f;
    float mLookYLow = -0.5f;
    float mLookYHigh = 1.0f;

    // --- state ---
    float mLookTimer = 0.0f;   // seconds left of the current random look
    QVVector mLookTarget;      // the random look's (yaw, pitch, roll)
    QVVector mAngles;          // the head's current (yaw, pitch, roll)

    bool Init(QVEntity& ioEntity);
    void Update(QVEntity& ioEntity, float inSeconds);

    // The focus entity of the actor above the head (the player's camera for the player's
    // actor); null when there is none.
    static QVEntity* FindFocus(QVEntity& ioHead);
    // One frame of turning toward the focus, whose centre is at the direction (the head's own
    // frame).
    void TurnToward(const QVVector& inDirection, float inSeconds);
    // One frame of looking about; the draws are numbers in [0, 2147483647].
    template <typename Draw>
    void LookAbout(float inSeconds, Draw&& inDraw);
    // a + (b - a) x the draw's fraction of 32767.
    static float DrawBetween(float inA, float inB, int32_t inDraw);
};

template <typename Draw>
void QVHeadAnimComponent::LookAbout(float inSeconds, Draw&& inDraw)
{
    mLookTimer -= inSeconds;
    if (mLookTimer < 0.0f)
    {
        mLookTimer = DrawBetween(mLookTimeMin, mLookTimeMax, inDraw());
        const float yaw = DrawBetween(-mLookXRange, mLookXRange, inDraw());
        const float pitch = DrawBetween(mLookYLow, mLookYHigh, inDraw());
        mLookTarget = QVVector(yaw, pitch, 0.0f);
    }
    const float k = inSeconds * mTurnSpeedLazy < 1.0f ? inSeconds * mTurnSpeedLazy : 1.0f;
    mAngles = mAngles.Interpolate(mLookTarget, k);
}
