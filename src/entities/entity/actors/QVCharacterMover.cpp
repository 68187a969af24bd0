#include "entities/entity/actors/QVCharacterMover.h"

// Placeholder bodies: the steering (GOTO, FACING, avoidance, jetpack bursts) and the state
// table are being written. Until then the mover keeps its start values.

QVCharacterMover::QVCharacterMover(QVCharacterActor* inOwner) : mpOwner(inOwner) {}

QVCharacterMover::~QVCharacterMover() = default;

void QVCharacterMover::Reset() {}

void QVCharacterMover::SetState(const QVScriptVar&) {}

void QVCharacterMover::Update(float) {}

void QVCharacterMover::OnLastRelease() {}
