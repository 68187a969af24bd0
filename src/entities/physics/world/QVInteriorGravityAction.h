#pragma once

#include "platform/physics/QVKitAction.h"

// Pulls one body down the interior's -z at 9.8 per second squared whatever its mass (interiors
// are built with +z up), every kit step before integration. Owned by the kit world, which drops
// it with the body.
class QVInteriorGravityAction : public QVKitAction
{
public:
    explicit QVInteriorGravityAction(QVKitBody* inKitBody) : QVKitAction(inKitBody) {}
    void Apply(const QVKitStepInfo& inStepInfo) override;
};
