#pragma once

#include "platform/physics/QVKitContactListener.h"

// The contact listener that lets the player sit on furniture: attached to the kit bodies of
// chairs, it seats the player's character when it touches the chair from the side, from the
// front (the back for a backwards chair; never front or back for a sides-only chair), or when
// its controller already holds that chair. One process-wide instance; called during a world's
// step on the gameplay thread.
class QVPhysicsChairListener : public QVKitContactListener
{
public:
    static QVPhysicsChairListener& Get();
    void OnContactPoint(QVKitContactEvent& ioEvent) override;
};
