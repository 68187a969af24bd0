#pragma once

#include "entities/QVObject.h"
#include "entities/physics/sensors/QVSenseResult.h"
#include "runtime/containers/QVArray.h"

class QVEntity;

// A named proximity sensor under an actor: each frame it finds an actor or projectile of the
// actor's worldspace whose bounding sphere centre lies within its range and keeps the result for
// scripts (the last qualifying one in the worldspace's order). Its name is the script's sensor
// name, its local translation the offset from the actor. Gameplay thread only.
class QVSensorObject : public QVObject
{
public:
    QVSensorObject();
    ~QVSensorObject() override;

    // The node's update, then the sensing.
    void Update() override;
    // Centre the world translation, radius the range; then the children's spheres.
    void UpdateBounds() override;
    QVSensorObject* AsSensorObject() override { return this; }
    bool IsSensorObject() const override { return true; }

    void SetRange(float inRange) { mRange = inRange; }
    float GetRange() const { return mRange; }
    // The last frame's result: the entity 0 and distance FLT_MAX when nothing is in range.
    const QVSenseResult& GetResult() const { return mResult; }

private:
    float mRange = 0.0f;
    QVSenseResult mResult;
    QVArray<QVEntity*> mCandidates; // the worldspace's entities near the sensor; emptied after use
};
