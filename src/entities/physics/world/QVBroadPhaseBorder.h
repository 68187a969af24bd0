#pragma once

#include "platform/physics/QVKitWorld.h"

class QVPhysicsWorld;

// The world's broadphase border: a body that leaves the broadphase marks its entity out of
// bounds; the body itself is left alone and simulated on.
class QVBroadPhaseBorder : public QVKitBorderListener
{
public:
    explicit QVBroadPhaseBorder(QVPhysicsWorld* inWorld) : mpWorld(inWorld) {}
    void OnLeftBroadphase(QVKitCollidable& ioCollidable) override;
    QVPhysicsWorld* GetWorld() const { return mpWorld; }

private:
    QVPhysicsWorld* mpWorld;
};
