#pragma once

#include <cstdint>

class QVScriptVar;

// Oscillator shapes of a note.
enum QVAudioWaveType : int32_t
{
    QV_WAVE_SIN = 0,
    QV_WAVE_SQUARE = 1,
};

// Curves a note's pitch follows from its start to its end.
enum QVAudioAnimType : int32_t
{
    QV_ANIM_LINEAR = 0,
    QV_ANIM_APPROACH,
    QV_ANIM_EASE_SIN_IN,
    QV_ANIM_EASE_SIN_OUT,
    QV_ANIM_EASE_SIN_INOUT,
    QV_ANIM_EASE_QUAD_IN,
    QV_ANIM_EASE_QUAD_OUT,
    QV_ANIM_EASE_QUAD_INOUT,
    QV_ANIM_EASE_CUBIC_IN,
    QV_ANIM_EASE_CUBIC_OUT,
    QV_ANIM_EASE_CUBIC_INOUT,
    QV_ANIM_EASE_QUART_IN,
    QV_ANIM_EASE_QUART_OUT,
    QV_ANIM_EASE_QUART_INOUT,
    QV_ANIM_EASE_EXPO_IN,
    QV_ANIM_EASE_EXPO_OUT,
    QV_ANIM_EASE_EXPO_INOUT,
    QV_ANIM_COUNT
};

// One note of the synthesiser: a glide from NoteStart to NoteEnd semitones (from middle C) over
// Duration seconds, with optional held noise, vibrato, tremolo and snapping to semitones.
struct QVAudioNote
{
    float mDuration = 0.0f;
    float mNoteStart = 0.0f;
    float mNoteEnd = 0.0f;
    int32_t mWaveType = QV_WAVE_SIN;
    int32_t mAnimType = QV_ANIM_LINEAR;
    float mSquareWaveDuty = 0.5f;
    float mApproachSlope = 10.0f;
    bool mAutotune = false;
    bool mNoise = false;
    float mNoiseLengthMin = 0.0f;
    float mNoiseLengthMax = 0.0f;
    float mNoiseMin = 0.0f;
    float mNoiseMax = 0.0f;
    float mTremelo = 0.0f;
    float mTremeloFrequency = 1.0f;
    float mVibrato = 0.0f;
    float mVibratoFrequency = 1.0f;

    // Back to the values above.
    void Reset() { *this = QVAudioNote(); }
    // The fields from the script table's keys; a missing key keeps the field's value. An anim
    // type name the synthesiser does not know is reported and keeps the field.
    void Read(const QVScriptVar& inTable);
    // How far along its glide the note is, inSeconds into it: 0 at the start, 1 at the end.
    float GetProgress(float inSeconds) const;
};

// The curve of the anim type at x (clamped to 0..1); "APPROACH" is not a curve of x and gives x.
float QVAudioEase(int32_t inAnimType, float inX);
