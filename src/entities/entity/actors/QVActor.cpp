#include "entities/entity/actors/QVActor.h"

// Placeholder bodies: the actor's kinematics, terrain guard, camera and script operations are
// being written. Until then the overrides keep the entity's behaviour and the actor's own
// operations do nothing.

QVActor::QVActor()
{
    SetScheduleType(1);
}

QVActor::~QVActor() = default;

void QVActor::Update()
{
    QVEntity::Update();
}

void QVActor::InitFromScript()
{
    QVEntity::InitFromScript();
}

void QVActor::CreateComponents()
{
    QVEntity::CreateComponents();
}

void QVActor::StepEntity() {}

void QVActor::ToScript(QVScriptVar& ioTable)
{
    QVEntity::ToScript(ioTable);
}

QVEnum QVActor::GetSaveTag() const
{
    return QV_SAVE_TAG_ACTOR;
}

void QVActor::CreatePhysics() {}

QVEnum QVActor::ResolvePhysicsType(QVEnum inRequested)
{
    return QVEntity::ResolvePhysicsType(inRequested);
}

QVVector QVActor::GetLocalVelocity() const
{
    return mLinearVelocity;
}

double QVActor::GetPlanetDistance() const
{
    return mPlanetDistance;
}

QVEntity* QVActor::GetCameraEntity() const
{
    return mpCamera.Get();
}

bool QVActor::IsPlayerOrCamera() const
{
    return false;
}

QVVector QVActor::GetLocalAngularVelocity() const
{
    return mAngularVelocity;
}

QVVector QVActor::GetMovementVelocity() const
{
    return mMovementVelocity;
}

QVVector QVActor::GetRotationVelocity() const
{
    return mRotationVelocity;
}

void QVActor::SyncFromPhysics() {}

void QVActor::AttachCamera() {}

void QVActor::SetVelocityControl(float, float) {}

void QVActor::ApplyImpulse(const QVVector&, const QVVector&) {}

void QVActor::UpdateCamera() {}

void QVActor::SetPlayerControlled(bool, bool) {}

void QVActor::OnBecameCameraActor() {}

void QVActor::OnBecameControlActor() {}

void QVActor::OnCollision(QVEntity*, const QVContactPoint&, bool) {}

void QVActor::SetRestingOnTerrain() {}

void QVActor::SnapToSurface() {}

void QVActor::ClampAboveSurface(float) {}

void QVActor::CheckTerrainCrossing(const QVPreciseVector&, const QVPreciseVector&) {}

void QVActor::SetMovementVelocity(const QVVector&) {}

void QVActor::SetVibration(const QVVector&) {}

bool QVActor::IsPlayerControlled() const
{
    return false;
}

bool QVActor::IsPlayerCamera() const
{
    return false;
}

QVVector QVActor::GetLocalToPlanetVector() const
{
    return QVVector(0.0f, 0.0f, 0.0f);
}

QVEntity* QVActor::GetLookAtEntity() const
{
    return nullptr;
}

bool QVActor::GetLookAtEntityContact(QVContactPoint&) const
{
    return false;
}

void QVActor::CheckAdditionalLookAt() {}

bool QVActor::IsValidWeaponPos(QVEntity*, const QVVector&)
{
    return false;
}

void QVActor::AddSensor(QVEnum, const QVVector&, float) {}

const QVSenseResult* QVActor::GetSensorResult(QVEnum) const
{
    return nullptr;
}

QVSensorObject* QVActor::FindSensorObject(QVEnum) const
{
    return nullptr;
}

void QVActor::UpdatePlanetDistance() {}

void QVActor::ReleaseCamera() {}

void QVActor::OnLastRelease()
{
    QVEntity::OnLastRelease();
}
