/*
 * Reads a note's settings from a script table and computes how far its pitch has glided at a given
 * time. Read turns the wave and curve names into the numbers the synthesiser works with.
 * GetProgress then maps elapsed time to a fraction, through QVAudioEase for curves bound to the
 * note's duration, or through a formula of its own for APPROACH.
 */
#include "audio/QVAudioNote.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr float QV_NOTE_PI = std::numbers::pi_v<float>;

// A name's index here is its QVAudioAnimType value, so the order must match the enum; a new curve
// needs an entry at the same place in both.
const char* const sAnimNames[QV_ANIM_COUNT] = {
    "LINEAR",          "APPROACH",         "EASE_SIN_IN",     "EASE_SIN_OUT",     "EASE_SIN_INOUT",
    "EASE_QUAD_IN",    "EASE_QUAD_OUT",    "EASE_QUAD_INOUT", "EASE_CUBIC_IN",    "EASE_CUBIC_OUT",
    "EASE_CUBIC_INOUT", "EASE_QUART_IN",   "EASE_QUART_OUT",  "EASE_QUART_INOUT", "EASE_EXPO_IN",
    "EASE_EXPO_OUT",   "EASE_EXPO_INOUT"};

float ExpoOut(float inX)
{
    // The power alone would end at about 0.999, so 1 is returned exactly and the glide lands on
    // its target.
    return inX == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * inX);
}
} // namespace

float QVAudioEase(int32_t inAnimType, float inX)
{
    const float x = std::clamp(inX, 0.0f, 1.0f);
    switch (inAnimType)
    {
    case QV_ANIM_EASE_SIN_IN:
        return 1.0f - std::sin((1.0f - x) * QV_NOTE_PI / 2.0f);
    case QV_ANIM_EASE_SIN_OUT:
        return std::sin(x * QV_NOTE_PI / 2.0f);
    case QV_ANIM_EASE_SIN_INOUT:
        return 0.5f - 0.5f * std::cos(QV_NOTE_PI * x);
    case QV_ANIM_EASE_QUAD_IN:
        return x * x;
    case QV_ANIM_EASE_QUAD_OUT:
        return -x * (x - 2.0f);
    case QV_ANIM_EASE_QUAD_INOUT:
    {
        const float a = 2.0f * x;
        if (a < 1.0f)
            return a * a / 2.0f;
        const float b = a - 1.0f;
        // The second half mirrors the first: x = 0.75 gives a = 1.5, b = 0.5 and a result of
        // 0.875.
        return (-b * (b - 2.0f)) / 2.0f + 0.5f;
    }
    case QV_ANIM_EASE_CUBIC_IN:
        return x * x * x;
    case QV_ANIM_EASE_CUBIC_OUT:
    {
        const float b = x - 1.0f;
        return b * b * b + 1.0f;
    }
    case QV_ANIM_EASE_CUBIC_INOUT:
    {
        const float a = 2.0f * x;
        if (a < 1.0f)
            return a * a * a / 2.0f;
        const float b = a - 2.0f;
        // Here b runs from -1 to 0, so the result climbs from 0.5 to 1 and meets the first half
        // without a step.
        return (b * b * b + 1.0f) / 2.0f + 0.5f;
    }
    case QV_ANIM_EASE_QUART_IN:
        return x * x * x * x;
    case QV_ANIM_EASE_QUART_OUT:
    {
        const float b = x - 1.0f;
        return -(b * b * b * b - 1.0f);
    }
    case QV_ANIM_EASE_QUART_INOUT:
    {
        const float a = 2.0f * x;
        if (a < 1.0f)
            return a * a * a * a / 2.0f;
        const float b = a - 2.0f;
        return -(b * b * b * b - 1.0f) / 2.0f + 0.5f;
    }
    case QV_ANIM_EASE_EXPO_IN:
        // At x = 0 the power would give about 0.001, so the start is pinned to 0.
        return x == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f));
    case QV_ANIM_EASE_EXPO_OUT:
        return ExpoOut(x);
    case QV_ANIM_EASE_EXPO_INOUT:
    {
        const float a = 2.0f * x;
        if (a < 1.0f)
            return a == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (a - 1.0f)) / 2.0f;
        return ExpoOut(a - 1.0f) / 2.0f + 0.5f;
    }
    // LINEAR and APPROACH land here, as does a type outside the enum.
    default:
        return x;
    }
}

float QVAudioNote::GetProgress(float inSeconds) const
{
    if (mAnimType == QV_ANIM_APPROACH)
    {
        // The slope's sign is ignored and the duration plays no part. With slope 10, k is 0.1, so
        // progress is 0.5 after 0.1 seconds and 0.9 after 0.9 seconds; it nears 1 without reaching
        // it.
        const float k = 1.0f / std::fabs(mApproachSlope);
        return inSeconds / (k + inSeconds);
    }
    return QVAudioEase(mAnimType, QVRemapClamped(inSeconds, 0.0f, mDuration, 0.0f, 1.0f));
}

void QVAudioNote::Read(const QVScriptVar& inTable)
{
    mDuration = inTable.GetFloat("Duration", mDuration);
    mNoteStart = inTable.GetFloat("NoteStart", mNoteStart);
    mNoteEnd = inTable.GetFloat("NoteEnd", mNoteEnd);

    // A missing key selects the sine wave whatever the field held; an unknown name leaves the
    // field alone, without a report.
    const QVString wave = inTable.GetString("WaveType", "SIN_WAVE");
    if (wave == "SIN_WAVE")
        mWaveType = QV_WAVE_SIN;
    else if (wave == "SQUARE_WAVE")
        mWaveType = QV_WAVE_SQUARE;

    const QVString anim = inTable.GetString("AnimType", "LINEAR");
    const char* const* found = std::find_if(std::begin(sAnimNames), std::end(sAnimNames),
                                            [&](const char* inName) { return anim == inName; });
    // The distance from the start of the name table is the enum value itself.
    if (found != std::end(sAnimNames))
        mAnimType = static_cast<int32_t>(found - std::begin(sAnimNames));
    else
        QVReportError("QVAudioGenerator", static_cast<uint32_t>(__LINE__),
                      QVString("Unrecognized audio generator anim type: ") + anim);

    mSquareWaveDuty = inTable.GetFloat("SquareWaveDuty", mSquareWaveDuty);
    mApproachSlope = inTable.GetFloat("ApproachSlope", mApproachSlope);
    mAutotune = inTable.GetBool("Autotune", mAutotune);
    mNoise = inTable.GetBool("Noise", mNoise);
    // NoiseLength stands in for whichever bound is missing: NoiseLength 0.1 with NoiseLengthMax
    // 0.3 gives holds between 0.1 and 0.3 seconds.
    const float length = inTable.GetFloat("NoiseLength", 0.0f);
    mNoiseLengthMin = inTable.GetFloat("NoiseLengthMin", length);
    mNoiseLengthMax = inTable.GetFloat("NoiseLengthMax", length);
    mNoiseMin = inTable.GetFloat("NoiseMin", mNoiseMin);
    mNoiseMax = inTable.GetFloat("NoiseMax", mNoiseMax);
    mTremelo = inTable.GetFloat("Tremelo", mTremelo);
    mTremeloFrequency = inTable.GetFloat("TremeloFrequency", mTremeloFrequency);
    mVibrato = inTable.GetFloat("Vibrato", mVibrato);
    mVibratoFrequency = inTable.GetFloat("VibratoFrequency", mVibratoFrequency);
}
