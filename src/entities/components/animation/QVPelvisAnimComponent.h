#pragma once

#include "entities/components/QVComponentSet.h"

class QVEntity;

// The pelvis animation ("PelvisAnimation"), carried by a body-part entity below a character
// whose model holds a node "Pelvis": the node rises and falls with the walk phase, at the
// mid-walk height half way through a step and at the end-walk height at its ends. Not saved.
// Gameplay thread only.
struct QVPelvisAnimComponent : QVComponentHeader
{
    // --- settings (the entity's script, read by Init) ---
    float mHeightMidWalk = 0.87f;
    float mHeightEndWalk = 0.87f;

    bool Init(QVEntity& ioEntity);
    void Update(QVEntity& ioEntity, float inSeconds);

    // The pelvis height at the walk phase.
    float GetHeight(float inPhase) const;
};
