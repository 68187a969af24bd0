#pragma once

#include "audio/QVAudioNote.h"
#include "runtime/containers/QVArray.h"
#include "runtime/script/QVScriptVar.h"

#include <SFML/Audio/SoundStream.hpp>

#include <cstdint>
#include <memory>

class QVRandom;

// The note synthesiser: a mono stream of 48000 16-bit samples a second computed from a script
// table of notes, in chunks of 10000 samples. Load and Reset run on the gameplay thread before
// the stream plays; the chunks are computed on the audio library's streaming thread, which
// touches nothing but this object's members.
class QVAudioGenerator : public sf::SoundStream
{
public:
    static constexpr int32_t QV_MAX_NOTES = 1024;
    static constexpr int32_t QV_CHUNK_SAMPLES = 10000;
    static constexpr int32_t QV_NOISE_SEED = 80987;

    QVAudioGenerator();
    ~QVAudioGenerator() override;

    // No notes, position and phase at 0, the noise held at 0.
    void Reset();
    // Reset, then the notes of the table's entries 1..1024 that are tables (others skipped).
    void Load(const QVScriptVar& inNotes);
    // Load again from the table last loaded.
    void Reload() { Load(QVScriptVar(mNoteTable)); }
    // Back to the first sample with the noise generator reseeded, so that a table sounds the
    // same at every play.
    void Restart();

    // The next chunk of samples, from the current position; false (and no samples) once the
    // last note has ended.
    bool Generate(Chunk& outChunk);
    // One sample's value in -1..1 at inSeconds into the note; advances the oscillator and the
    // held noise.
    float NoteSample(float inSeconds, const QVAudioNote& inNote);

    int32_t GetNoteCount() const { return mNoteCount; }
    const QVAudioNote& GetNote(int32_t inIndex) const { return mNotes[inIndex]; }
    int32_t GetPosition() const { return mPosition; }

protected:
    bool onGetData(Chunk& outChunk) override { return Generate(outChunk); }
    // Seeks never move the position: once the notes have played there is nothing more.
    void onSeek(sf::Time) override {}

private:
    QVScriptVar mNoteTable;
    QVArray<int16_t> mSamples;
    std::unique_ptr<QVAudioNote[]> mNotes;
    int32_t mNoteCount = 0;
    int32_t mPosition = 0;
    float mSampleRate = 48000.0f;
    std::unique_ptr<QVRandom> mpNoise;
    float mPhase = 0.0f;
    float mNoiseValue = 0.0f;
    float mNextNoiseTime = 0.0f;
};
