#pragma once

#include "audio/QVAudioGenerator.h"
#include "audio/QVAudioSoundObject.h"
#include "runtime/containers/QVPooledRefObject.h"

// A generated sound: the note synthesiser's stream. Pooled like the recorded sounds; a
// generator is large (its note records and its chunk buffer), so its reuse matters most.
class QVAudioSoundGen : public QVPooledRefObject<QVAudioSoundGen, QVAudioSoundObject>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 1;

    static QVAudioSoundGen* Take() { return TakeFromPool(); }

    void Reset() override;
    void ResetForPool() { Reset(); }
    // From the first sample, with the noise reseeded.
    void Play() override;
    void Stop() override { mGenerator.stop(); }
    sf::SoundSource::Status GetStatus() const override { return mGenerator.getStatus(); }
    void SetLoop(bool inLoop) override { mGenerator.setLoop(inLoop); }
    bool GetLoop() const override { return mGenerator.getLoop(); }
    sf::SoundSource& GetSoundSource() override { return mGenerator; }

    // Loads the note table last loaded again.
    void Reload() { mGenerator.Reload(); }
    QVAudioGenerator& GetGenerator() { return mGenerator; }

private:
    QVAudioGenerator mGenerator;
};
