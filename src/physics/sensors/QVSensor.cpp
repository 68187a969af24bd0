#include "physics/sensors/QVSensor.h"

// Placeholder bodies: the sweep, its hit processing and the sensor's parameters are being
// written. Until then the sensor senses nothing.

QVSensor::QVSensor() : mContacts(1), mIgnoredIDs(1) {}

QVSensor::~QVSensor() = default;

void QVSensor::CreateShape() {}

void QVSensor::CreateHavok() {}

void QVSensor::SetHavokTransform(const QVTransform&) {}

void QVSensor::Update()
{
    QVPhysicsPhantom::Update();
}

void QVSensor::Sense() {}

void QVSensor::SetParameters(bool, float, float) {}

void QVSensor::UpdateRadius() {}

void QVSensor::AddIgnoredID(QVID) {}

void QVSensor::ClearIgnoredIDs() {}

float QVSensor::GetProximity() const
{
    return 0.0f;
}
