#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"

class QVEntity;

// The torso animation ("TorsoAnimation"), carried by the torso entity below a character: the
// torso leans with the character's linear velocity, rolls with its turning and twists from
// side to side with each step, all smoothed over a tenth of a second. Not saved. Gameplay
// thread only.
struct QVTorsoAnimComponent : QVComponentHeader
{
    // --- settings (the entity's script, read by Init) ---
    float mLinearTip = 0.5f;
    float mAngularTip = 0.5f;
    float mWalkRotate = 0.1f;

    // --- state ---
    float mTwist = 0.0f;        // the smoothed walk twist
    QVVector mAngles;           // the smoothed (yaw, pitch, roll)

    bool Init(QVEntity& ioEntity);
    void Update(QVEntity& ioEntity, float inSeconds);
};
