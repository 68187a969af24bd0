/*
 * Turns a script table of notes into 16-bit samples, one chunk at a time. Load copies the table
 * into plain note records, so Generate needs no script access while streaming. Generate finds the
 * note under the current position and calls NoteSample once per sample, in order, because the
 * phase and the held noise carry over from one sample to the next. Restart rewinds that state but
 * keeps the notes.
 */
#include "audio/QVAudioGenerator.h"

#include "runtime/math/QVRandom.h"
#include "runtime/math/QVScalarMath.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float QV_GENERATOR_TWO_PI = 2.0f * std::numbers::pi_v<float>;
// Samples are scaled to a fifth of the full range, so that several sounds mix without clipping
// (the two factors applied one after the other, as the format defines the samples).
constexpr float QV_SAMPLE_LEVEL = 0.2f;
constexpr float QV_SAMPLE_RANGE = 32767.0f;
} // namespace

QVAudioGenerator::QVAudioGenerator()
    : mSamples(QV_CHUNK_SAMPLES)
    , mNotes(std::make_unique<QVAudioNote[]>(QV_MAX_NOTES))
    , mpNoise(std::make_unique<QVRandom>(QV_NOISE_SEED))
{
    mSamples.SetCount(QV_CHUNK_SAMPLES);
    initialize(1, 48000);
    Reset();
}

QVAudioGenerator::~QVAudioGenerator()
{
    // The streaming thread ends before the members it reads go.
    stop();
}

void QVAudioGenerator::Reset()
{
    // Clears the remembered table too, which is why Reload hands Load a copy and not the member
    // itself.
    mNoteTable = QVScriptVar();
    for (int32_t i = 0; i < QV_MAX_NOTES; ++i)
        mNotes[i].Reset();
    mNoteCount = 0;
    mPosition = 0;
    mPhase = 0.0f;
    mNoiseValue = 0.0f;
    mNextNoiseTime = 0.0f;
}

void QVAudioGenerator::Load(const QVScriptVar& inNotes)
{
    Reset();
    if (!inNotes.IsTable())
        return;
    mNoteTable = inNotes;
    for (int32_t i = 1; i <= QV_MAX_NOTES; ++i)
    {
        const QVScriptVar entry = inNotes.GetTableValue(i);
        if (!entry.IsTable())
            continue;
        // Packs the notes without gaps: with tables at entries 1 and 3 only, they become notes 0
        // and 1.
        mNotes[mNoteCount++].Read(entry);
    }
}

void QVAudioGenerator::Restart()
{
    mPosition = 0;
    mPhase = 0.0f;
    mNoiseValue = 0.0f;
    mNextNoiseTime = 0.0f;
    mpNoise = std::make_unique<QVRandom>(QV_NOISE_SEED);
}

bool QVAudioGenerator::Generate(Chunk& outChunk)
{
    outChunk.samples = nullptr;
    outChunk.sampleCount = 0;
    const float t0 = static_cast<float>(mPosition) / mSampleRate;
    int32_t note = 0;
    float start = 0.0f;
    // Sums durations to find the note holding the chunk's first sample; a note ending exactly at
    // t0 counts as finished.
    while (note < mNoteCount && !(start + mNotes[note].mDuration > t0))
        start += mNotes[note++].mDuration;
    if (note >= mNoteCount)
        return false;

    int16_t* samples = mSamples.GetItems();
    int32_t produced = 0;
    for (int32_t i = 0; i < QV_CHUNK_SAMPLES; ++i)
    {
        float t = static_cast<float>(mPosition + i) / mSampleRate - start;
        while (note < mNoteCount && t >= mNotes[note].mDuration)
        {
            start += mNotes[note].mDuration;
            // Noise times count from the start of a note, so the next note must draw a fresh value
            // at once.
            mNextNoiseTime = 0.0f;
            ++note;
            t = static_cast<float>(mPosition + i) / mSampleRate - start;
        }
        if (note >= mNoteCount)
            break;
        samples[i] = static_cast<int16_t>(NoteSample(t, mNotes[note]) * QV_SAMPLE_LEVEL * QV_SAMPLE_RANGE);
        ++produced;
    }
    if (produced == 0)
        return false;
    // A short last chunk still returns true; the following call finds no note left and returns
    // false.
    mPosition += produced;
    outChunk.samples = samples;
    outChunk.sampleCount = static_cast<std::size_t>(produced);
    return true;
}

float QVAudioGenerator::NoteSample(float inSeconds, const QVAudioNote& inNote)
{
    const float progress = inNote.GetProgress(inSeconds);
    float pitch = inNote.mNoteStart + (inNote.mNoteEnd - inNote.mNoteStart) * progress;
    if (inNote.mNoise)
    {
        if (inSeconds >= mNextNoiseTime)
        {
            const float r = static_cast<float>(mpNoise->NextInt()) * (1.0f / 2147483648.0f);
            // The glide's pitch is added when the value is drawn, so the pitch holds still until
            // the next draw.
            mNoiseValue = QVRemapClamped(r, 0.0f, 1.0f, inNote.mNoiseMin, inNote.mNoiseMax) + pitch;
            mNextNoiseTime += mpNoise->NextFloat(inNote.mNoiseLengthMin, inNote.mNoiseLengthMax);
        }
        pitch = mNoiseValue;
    }
    if (inNote.mVibrato != 0.0f)
        pitch += std::sin(inNote.mVibratoFrequency * inSeconds * QV_GENERATOR_TWO_PI) * inNote.mVibrato;
    // Rounding comes after the vibrato, so a vibrato of 0.4 around pitch 4 disappears.
    if (inNote.mAutotune)
        pitch = std::round(pitch);
    // One semitone multiplies the frequency by the twelfth root of two: pitch 12 gives about 523
    // Hz, twice pitch 0.
    const float frequency = std::pow(1.0594631f, pitch) * 261.63f;

    // Accumulating the phase, kept within one cycle, avoids jumps in the wave when the frequency
    // changes.
    mPhase += frequency / mSampleRate;
    mPhase -= std::floor(mPhase);
    float value = 0.0f;
    if (inNote.mWaveType == QV_WAVE_SIN)
        value = std::sin(QV_GENERATOR_TWO_PI * mPhase);
    else if (inNote.mWaveType == QV_WAVE_SQUARE)
        value = mPhase <= inNote.mSquareWaveDuty ? 0.4f : -0.4f;
    if (inNote.mTremelo != 0.0f)
        value *= 1.0f + std::sin(QV_GENERATOR_TWO_PI * inNote.mTremeloFrequency * inSeconds) * inNote.mTremelo;
    return value;
}
