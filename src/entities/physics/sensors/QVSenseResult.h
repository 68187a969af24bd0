#pragma once

#include "entities/QVContactPoint.h"
#include "entities/host/QVEntityRegistry.h"
#include "runtime/core/QVID.h"

// What a sensor object last sensed: the entity and the closest contact point with it, in the
// owning actor's frame. Scripts get a copy (QVSystemSenseResult).
struct QVSenseResult
{
    QVID mEntityID = QVID::None();
    QVContactPoint mClosestPoint;
    // The registry the entity is found in (the sensed entity's host); not owned.
    const QVEntityRegistry* mpRegistry = nullptr;

    // Nothing sensed: no entity, the contact point at its start values.
    void Reset()
    {
        mEntityID = QVID::None();
        mClosestPoint = QVContactPoint();
        mpRegistry = nullptr;
    }
    const QVContactPoint& GetClosestPoint() const { return mClosestPoint; }
    // The live entity of the identifier; null when it is invalid or gone.
    QVEntity* GetEntity() const
    {
        return mEntityID.IsValid() && mpRegistry ? mpRegistry->FindEntity(mEntityID) : nullptr;
    }
};
