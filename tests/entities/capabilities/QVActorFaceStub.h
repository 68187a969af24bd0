#pragma once

#include "entities/capabilities/QVActorFace.h"

// An actor face that answers alive and without a camera; test actors override what they set.
class QVActorFaceStub : public QVActorFace
{
public:
    bool IsDeadActor() const override { return false; }
    QVEntity* GetCameraEntity() const override { return nullptr; }
};
