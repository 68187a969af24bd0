#pragma once

#include "entities/QVContactPoint.h"
#include "entities/entity/QVEntityHost.h"
#include "runtime/core/QVID.h"

// What a sensor object last sensed: the entity and the closest contact point with it, in the
// owning actor's frame. Scripts get a copy (QVSystemSenseResult).
struct QVSenseResult
{
    QVID mEntityID = QVID::None();
    QVContactPoint mClosestPoint;

    // Nothing sensed: no entity, the contact point at its start values.
    void Reset()
    {
        mEntityID = QVID::None();
        mClosestPoint = QVContactPoint();
    }
    const QVContactPoint& GetClosestPoint() const { return mClosestPoint; }
    // The live entity of the identifier; null when it is invalid or gone.
    QVEntity* GetEntity() const { return mEntityID.IsValid() ? QVEntityHost::Get().FindEntity(mEntityID) : nullptr; }
};
