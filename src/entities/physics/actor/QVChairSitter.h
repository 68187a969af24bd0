#pragma once

#include "runtime/core/QVID.h"

class QVEntity;

// What the chair listener needs of a character actor that touches a chair: whether it is its
// scene's player, the chair its character controller has recorded, and sitting down. The
// character actor implements it. Gameplay thread.
class QVChairSitter
{
public:
    virtual ~QVChairSitter() = default;
    // In a scene and that scene's player.
    virtual bool IsScenePlayer() const = 0;
    // The chair the actor's character controller has recorded; none when it has no controller.
    virtual QVID GetControllerChairID() const = 0;
    virtual void SetCurrentChair(QVEntity* inChair) = 0;
};
