#pragma once

#include "audio/QVAudioSoundObject.h"
#include "runtime/containers/QVPooledRefObject.h"

#include <SFML/Audio/Sound.hpp>

// A recorded sound: a source playing a loaded buffer. Pooled: the last release resets it (no
// buffer, offset 0) and returns it to the pool, from which Take hands it out again.
class QVAudioSound : public QVPooledRefObject<QVAudioSound, QVAudioSoundObject>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 1;

    // An idle sound from the pool, or a new one.
    static QVAudioSound* Take() { return TakeFromPool(); }

    void Reset() override;
    void ResetForPool() { Reset(); }
    void Play() override { mSound.play(); }
    void Stop() override { mSound.stop(); }
    sf::SoundSource::Status GetStatus() const override { return mSound.getStatus(); }
    void SetLoop(bool inLoop) override { mSound.setLoop(inLoop); }
    bool GetLoop() const override { return mSound.getLoop(); }
    sf::SoundSource& GetSoundSource() override { return mSound; }

    // The buffer must outlive the sound's use of it (the manager's loaded sounds do).
    void SetBuffer(const sf::SoundBuffer& inBuffer) { mSound.setBuffer(inBuffer); }
    const sf::SoundBuffer* GetBuffer() const { return mSound.getBuffer(); }
    sf::Sound& GetSound() { return mSound; }

private:
    sf::Sound mSound;
};
