#pragma once

#include "runtime/core/QVID.h"

// What the game asks of the audio: its per-frame update, the audio options applied (every
// sound object refreshed from its definition), and the entity the listener follows.
// Gameplay (main) thread.
class QVAudioInterface
{
public:
    virtual ~QVAudioInterface() = default;

    // Once per gameplay frame with the real (unscaled, unpaused) frame time.
    virtual void Update(float inRealSeconds) = 0;
    virtual void ApplyOptions() = 0;
    // The listener follows the entity; the invalid identifier leaves it without one.
    virtual void SetListenerEntity(QVID inEntity) = 0;
};
