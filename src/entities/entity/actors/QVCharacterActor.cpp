#include "entities/entity/actors/QVCharacterActor.h"

// Placeholder bodies: the character's steps, sensors, chairs, persistence and script operations
// are being written. Until then the overrides keep the actor's behaviour and the character's
// own operations do nothing.

QVCharacterActor::QVCharacterActor() : mMover(this) {}

QVCharacterActor::~QVCharacterActor() = default;

void QVCharacterActor::Update()
{
    QVActor::Update();
}

QVEnum QVCharacterActor::GetSaveTag() const
{
    return QV_SAVE_TAG_CHARACTER;
}

void QVCharacterActor::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    QVActor::Encode(ioTable, inContext);
}

void QVCharacterActor::Decode(const QVSLTable& inTable)
{
    QVActor::Decode(inTable);
}

void QVCharacterActor::Save(QVStream& ioStream)
{
    QVActor::Save(ioStream);
}

void QVCharacterActor::Load(QVStream& ioStream)
{
    QVActor::Load(ioStream);
}

void QVCharacterActor::InitFromScript()
{
    QVActor::InitFromScript();
}

void QVCharacterActor::UpdateEntity(float) {}

void QVCharacterActor::FixedUpdate() {}

void QVCharacterActor::ToScript(QVScriptVar& ioTable)
{
    QVActor::ToScript(ioTable);
}

void QVCharacterActor::CreatePhysics() {}

void QVCharacterActor::GetLocalBounds(QVVector& outMin, QVVector& outMax)
{
    QVActor::GetLocalBounds(outMin, outMax);
}

void QVCharacterActor::UpdateCamera() {}

void QVCharacterActor::OnBecameCameraActor() {}

void QVCharacterActor::OnBecameControlActor() {}

bool QVCharacterActor::IsScenePlayer() const
{
    return false;
}

QVID QVCharacterActor::GetControllerChairID() const
{
    return QVID::None();
}

void QVCharacterActor::SetCurrentChair(QVEntity*) {}

void QVCharacterActor::SetMoveState(const QVScriptVar&) {}

float QVCharacterActor::GetMovementArrival(const QVEntity*) const
{
    return 0.0f;
}

QVString QVCharacterActor::GetCharacterPhysicsContext() const
{
    return QVString();
}

void QVCharacterActor::SetWantsJump(bool) {}

void QVCharacterActor::SetWantsCrouch(bool) {}

void QVCharacterActor::SetRunning(bool) {}

void QVCharacterActor::SetAvoidance(bool, float, float) {}

void QVCharacterActor::DisableAvoidanceForTargetID(QVID) {}

void QVCharacterActor::DisableAvoidanceForTargetIDs(const QVScriptVar&) {}

bool QVCharacterActor::IsSeeing(QVID) const
{
    return false;
}

bool QVCharacterActor::IsSightTargetBlocked(QVID) const
{
    return false;
}

QVEntity* QVCharacterActor::GetAttentionEntity() const
{
    return nullptr;
}

QVEntity* QVCharacterActor::GetCurrentChair() const
{
    return nullptr;
}

void QVCharacterActor::ForceSitInChair(QVEntity*) {}

bool QVCharacterActor::GetMovementModeJetpack() const
{
    return false;
}

void QVCharacterActor::AttachToChair(QVEntity*) {}

bool QVCharacterActor::IsInAir() const
{
    return false;
}

bool QVCharacterActor::IsSeeingEntity(QVID) const
{
    return false;
}

void QVCharacterActor::UpdateVisionSensor() {}

void QVCharacterActor::UpdateProximitySensor() {}

void QVCharacterActor::OnLastRelease()
{
    QVActor::OnLastRelease();
}
