#pragma once

#include "runtime/containers/QVRefObject.h"

#include <SFML/Audio/SoundSource.hpp>

// What the audio manager plays a sound instance through: a recorded sound or a generated one.
// Both kinds are pooled; the last release resets the object and returns it to its pool.
class QVAudioSoundObject : public QVRefObject
{
public:
    // Pitch 1, volume 1, not relative to the listener; the kinds add their own state.
    virtual void Reset();
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual sf::SoundSource::Status GetStatus() const = 0;
    virtual void SetLoop(bool inLoop) = 0;
    virtual bool GetLoop() const = 0;
    // The source's settings: pitch, volume, position, attenuation, minimum distance.
    virtual sf::SoundSource& GetSoundSource() = 0;
};
