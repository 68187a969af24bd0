#include "physics/sensors/QVSensorObject.h"

// Placeholder bodies: the sensing of nearby actors and projectiles is being written. Until then
// the object is a plain node and never reports.

QVSensorObject::QVSensorObject() : mCandidates(1) {}

QVSensorObject::~QVSensorObject() = default;

void QVSensorObject::Update()
{
    QVObject::Update();
}

void QVSensorObject::UpdateBounds()
{
    QVObject::UpdateBounds();
}
