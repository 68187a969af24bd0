/*
 * Gives the sight sensor neutral answers: both scores are 0 and each identifier counts as not
 * visible. The shape, candidate and list steps leave their arguments and the sensor's state as
 * they are, so only the change of parent has an effect.
 */
#include "physics/sensors/QVVisionSensor.h"

// Placeholder bodies: the candidates, their scores and the lines of sight are being written.
// Until then the sensor sees nothing.

QVVisionSensor::QVVisionSensor() : mCandidates(1), mVisible(1) {}

QVVisionSensor::~QVVisionSensor() = default;

void QVVisionSensor::CreateShape() {}

void QVVisionSensor::CreateHavok() {}

void QVVisionSensor::SetHavokTransform(const QVTransform&) {}

void QVVisionSensor::SetParent(QVObject* inParent)
{
    // Handled entirely by the phantom base; no sight state is touched here.
    QVPhysicsPhantom::SetParent(inParent);
}

void QVVisionSensor::RefreshSight() {}

void QVVisionSensor::ComputeAabb(QVAABB&, const QVTransform&) const {}

void QVVisionSensor::UpdateCandidates() {}

void QVVisionSensor::TestLinesOfSight() {}

float QVVisionSensor::ConeScore(const QVVector&, const QVVector&, const QVVector&, float)
{
    return 0.0f;
}

float QVVisionSensor::ScreenScore(const QVPreciseVector&, const QVCameraEntity&, QVWorldspaceEntity*)
{
    return 0.0f;
}

void QVVisionSensor::InsertSorted(QVArray<SightRecord>&, const SightRecord&, float) {}

void QVVisionSensor::ClearSightList(QVArray<SightRecord>&) {}

bool QVVisionSensor::IsVisible(QVID) const
{
    return false;
}
