/*
 * Checks the note synthesiser by running Lua note tables through it and comparing the samples it
 * streams. Reference computes the expected samples from hand-filled notes that mirror each table,
 * and the parameterised cases demand equality sample by sample. The remaining generator tests
 * measure properties of the drained stream, such as its frequency, levels and continuity, or read
 * the parsed notes back. Each of them loads a table first and then drains the stream to its end,
 * since loading sets what is played. The easing curves are checked on their own, without a
 * generator.
 */
#include "audio/QVAudioGenerator.h"
#include "audio/QVAudioTestSupport.h"
#include "runtime/math/QVRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The synthesiser's formulas written out once more, sample by sample, for the notes' fields that
// the cases use: a glide along its curve, held noise, vibrato, snapping to semitones, the
// oscillator, tremolo, then the sample scaled to a fifth of the 16-bit range.
struct RefNote
{
    // Duration is in seconds; start and end are pitches in semitones, with 0 at 261.63 Hz.
    float duration = 0.0f, start = 0.0f, end = 0.0f;
    bool square = false;
    // The part of each period, 0 to 1, that the square wave spends high.
    float duty = 0.5f;
    bool autotune = false;
    bool quadInOut = false;
    float vibrato = 0.0f, vibratoFrequency = 1.0f;
    float tremelo = 0.0f, tremeloFrequency = 1.0f;
    bool noise = false;
    // Seconds for which one noise value is held, and the range in semitones it is drawn from.
    float noiseLength = 0.0f, noiseMin = 0.0f, noiseMax = 0.0f;
};

std::vector<int16_t> Reference(const std::vector<RefNote>& inNotes)
{
    const float twoPi = 6.2831855f;
    std::vector<int16_t> out;
    // The phase runs on from note to note, so the wave does not jump where the pitch changes. Only
    // nextNoise is reset, which makes every noisy note draw on its first sample.
    float phase = 0.0f, held = 0.0f, nextNoise = 0.0f, noteStart = 0.0f;
    QVRandom noise(80987);
    size_t note = 0;
    for (int32_t i = 0;; ++i)
    {
        // Time comes from the sample index instead of a running sum, so rounding does not build up
        // over the stream.
        float t = static_cast<float>(i) / 48000.0f - noteStart;
        // A note ends on the sample that reaches its duration: 0.125 s covers samples 0 to 5999,
        // and sample 6000 starts the next note at t = 0. The loop also steps over notes of no
        // length, so the division by the duration below never sees 0.
        while (note < inNotes.size() && t >= inNotes[note].duration)
        {
            noteStart += inNotes[note++].duration;
            nextNoise = 0.0f;
            t = static_cast<float>(i) / 48000.0f - noteStart;
        }
        if (note >= inNotes.size())
            return out;
        const RefNote& n = inNotes[note];
        float x = std::clamp(t / n.duration, 0.0f, 1.0f);
        float progress = x;
        // Two parabolas that meet at one half: x = 0.25 gives 0.125 and x = 0.75 gives 0.875.
        if (n.quadInOut)
            progress = x < 0.5f ? 2.0f * x * x : (-(2.0f * x - 1.0f) * ((2.0f * x - 1.0f) - 2.0f)) / 2.0f + 0.5f;
        float pitch = n.start + (n.end - n.start) * progress;
        if (n.noise)
        {
            if (t >= nextNoise)
            {
                const float r = static_cast<float>(noise.NextInt()) / 2147483648.0f;
                // The glide's pitch is frozen into the held value, so a noisy glide moves in
                // steps, once per draw. With a length of 0.1, a note of 0.5 s draws five times.
                held = n.noiseMin + (n.noiseMax - n.noiseMin) * std::clamp(r, 0.0f, 1.0f) + pitch;
                nextNoise += noise.NextFloat(n.noiseLength, n.noiseLength);
            }
            pitch = held;
        }
        // Vibrato comes after the noise, so it still moves a held pitch, and before the snapping,
        // which therefore rounds the vibrato as well.
        if (n.vibrato != 0.0f)
            pitch += std::sin(n.vibratoFrequency * t * twoPi) * n.vibrato;
        if (n.autotune)
            pitch = std::round(pitch);
        // The base is the twelfth root of 2, so 12 semitones double the frequency: 261.63 becomes
        // 523.26 Hz.
        const float frequency = std::pow(1.0594631f, pitch) * 261.63f;
        // The phase advances before the sample is taken, so the first sample of the stream is
        // already one step into the wave. Adding up steps keeps the wave continuous while the
        // frequency glides.
        phase = phase + frequency / 48000.0f;
        phase -= std::floor(phase);
        // The square wave swings by 0.4 where the sine swings by 1.
        float value = n.square ? (phase <= n.duty ? 0.4f : -0.4f) : std::sin(twoPi * phase);
        if (n.tremelo != 0.0f)
            value *= 1.0f + std::sin(twoPi * n.tremeloFrequency * t) * n.tremelo;
        // The cast drops the fraction: a full sine peak is 6553.4 and is stored as 6553. A tremolo
        // of 0.3 raises this to about 8519, well inside the 16-bit range.
        out.push_back(static_cast<int16_t>(value * 0.2f * 32767.0f));
    }
}

class QVAudioGeneratorTest : public ::testing::Test
{
protected:
    // Loads the Lua table expression into the generator.
    void Load(const char* inNotes)
    {
        mWorld.Run((std::string("Notes = ") + inNotes).c_str());
        mGenerator.Load(mWorld.Global("Notes"));
    }

    // Every chunk until the stream ends; the chunk sizes go to mChunkSizes.
    std::vector<int16_t> Drain()
    {
        std::vector<int16_t> samples;
        mChunkSizes.clear();
        sf::SoundStream::Chunk chunk;
        while (mGenerator.Generate(chunk))
        {
            mChunkSizes.push_back(chunk.sampleCount);
            samples.insert(samples.end(), chunk.samples, chunk.samples + chunk.sampleCount);
            // Gives up after more than a minute of samples, so a stream that never ends fails its
            // test instead of hanging it.
            if (samples.size() > 48000u * 60u)
                break;
        }
        return samples;
    }

    // Declared before the generator, so it is destroyed after it.
    QVTestAudioWorld mWorld;
    QVAudioGenerator mGenerator;
    std::vector<size_t> mChunkSizes;
};

// Upward zero crossings per second over the samples [from, to).
double Frequency(const std::vector<int16_t>& inSamples, size_t inFrom, size_t inTo)
{
    int32_t crossings = 0;
    for (size_t i = inFrom + 1; i < inTo; ++i)
        if (inSamples[i - 1] < 0 && inSamples[i] >= 0)
            ++crossings;
    // The count is whole, so a short window measures coarsely: over 4800 samples one crossing is
    // worth 10 Hz, over 48000 only 1 Hz.
    return crossings * 48000.0 / static_cast<double>(inTo - inFrom);
}

// One sound described twice, as a Lua table for the generator and as notes for Reference. A change
// to one description needs the same change in the other.
struct SampleCase
{
    const char* name;
    const char* table;
    std::vector<RefNote> notes;
};

class QVAudioGeneratorSamples : public QVAudioGeneratorTest, public ::testing::WithParamInterface<SampleCase>
{
};

TEST_P(QVAudioGeneratorSamples, EverySampleIsTheOneTheFormulasGive)
{
    Load(GetParam().table);
    const std::vector<int16_t> expected = Reference(GetParam().notes);
    const std::vector<int16_t> samples = Drain();
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the same
    // count.
    ASSERT_EQ(samples.size(), expected.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], expected[i]) << "sample " << i;
    // Full chunks of 10000 until the last.
    for (size_t c = 0; c + 1 < mChunkSizes.size(); ++c)
        EXPECT_EQ(mChunkSizes[c], 10000u);
}

RefNote Note(float inDuration, float inStart, float inEnd)
{
    RefNote note;
    note.duration = inDuration;
    note.start = inStart;
    note.end = inEnd;
    return note;
}

// The square-wave table leaves out its pitches and so relies on their default of 0. The text
// between the two back-to-back notes must be ignored without taking up time: the second note
// starts at sample 6000 and the stream ends at 18000.
std::vector<SampleCase> SampleCases()
{
    RefNote square = Note(0.2f, 0.0f, 0.0f);
    square.square = true;
    square.duty = 0.25f;
    RefNote tuned = Note(0.3f, 0.0f, 2.0f);
    tuned.autotune = true;
    RefNote shaped = Note(0.5f, -5.0f, 7.0f);
    shaped.quadInOut = true;
    shaped.vibrato = 0.5f;
    shaped.vibratoFrequency = 6.0f;
    shaped.tremelo = 0.3f;
    shaped.tremeloFrequency = 4.0f;
    RefNote noisy = Note(0.5f, 3.0f, 3.0f);
    noisy.noise = true;
    noisy.noiseLength = 0.1f;
    noisy.noiseMin = -1.0f;
    noisy.noiseMax = 1.0f;
    return {
        {"MiddleC", "{ { Duration = 1, NoteStart = 0, NoteEnd = 0 } }", {Note(1.0f, 0.0f, 0.0f)}},
        {"OctaveGlide", "{ { Duration = 0.5, NoteStart = 0, NoteEnd = 12 } }", {Note(0.5f, 0.0f, 12.0f)}},
        {"SquareQuarterDuty", "{ { Duration = 0.2, WaveType = 'SQUARE_WAVE', SquareWaveDuty = 0.25 } }", {square}},
        {"AutotunedGlide", "{ { Duration = 0.3, NoteStart = 0, NoteEnd = 2, Autotune = true } }", {tuned}},
        {"EasedWithVibratoAndTremolo",
         "{ { Duration = 0.5, NoteStart = -5, NoteEnd = 7, AnimType = 'EASE_QUAD_INOUT', Vibrato = 0.5,"
         " VibratoFrequency = 6, Tremelo = 0.3, TremeloFrequency = 4 } }",
         {shaped}},
        {"TwoNotesBackToBack",
         "{ { Duration = 0.125, NoteStart = 0, NoteEnd = 0 }, 'skipped', { Duration = 0.25, NoteStart = 7, NoteEnd = 7 } }",
         {Note(0.125f, 0.0f, 0.0f), Note(0.25f, 7.0f, 7.0f)}},
        {"HeldNoise", "{ { Duration = 0.5, NoteStart = 3, NoteEnd = 3, Noise = true, NoiseLength = 0.1, NoiseMin = -1, NoiseMax = 1 } }",
         {noisy}},
    };
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Notes, QVAudioGeneratorSamples, ::testing::ValuesIn(SampleCases()),
                         [](const ::testing::TestParamInfo<SampleCase>& inInfo) { return inInfo.param.name; });

TEST_F(QVAudioGeneratorTest, PitchesAreThoseOfEqualTemperamentAroundMiddleC)
{
    Load("{ { Duration = 1, NoteStart = 0, NoteEnd = 0 } }");
    std::vector<int16_t> samples = Drain();
    ASSERT_EQ(samples.size(), 48000u);
    EXPECT_NEAR(Frequency(samples, 0, samples.size()), 261.63, 1.5);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), static_cast<int16_t>(0.2f * 32767.0f));

    // A linear glide over an octave ends near 523.26 Hz.
    Load("{ { Duration = 2, NoteStart = 0, NoteEnd = 12 } }");
    samples = Drain();
    // The window is the last 0.1 s of 2 s, or 5% of the octave, so its middle lies 2.5% of an
    // octave below the end. That is expected near 516.7 Hz, with a tolerance just above the 10 Hz
    // one crossing is worth.
    EXPECT_NEAR(Frequency(samples, samples.size() - 4800, samples.size()), 523.26 * (1.0 - 0.025 / 2), 12.0);

    // Snapped to semitones, a glide from 0 to 2 holds three steady pitches.
    Load("{ { Duration = 3, NoteStart = 0, NoteEnd = 2, Autotune = true } }");
    samples = Drain();
    // The pitch is 2t / 3 and rounds up at 0.5 and 1.5, which is at 0.75 s and 2.25 s, or samples
    // 36000 and 108000. The three windows stay 2000 samples away from both changes.
    EXPECT_NEAR(Frequency(samples, 0, 34000), 261.63, 2.0);
    EXPECT_NEAR(Frequency(samples, 38000, 106000), 277.18, 2.0);
    EXPECT_NEAR(Frequency(samples, 110000, 144000), 293.66, 2.0);
}

TEST_F(QVAudioGeneratorTest, ASquareWaveSpendsItsDutyHigh)
{
    Load("{ { Duration = 1, WaveType = 'SQUARE_WAVE', SquareWaveDuty = 0.25 } }");
    const std::vector<int16_t> samples = Drain();
    // 0.4 * 0.2 * 32767 = 2621.36 is cut to 2621. The cast cuts towards zero, so the low level is
    // exactly its negative, and the two counts together must cover every sample.
    const int16_t level = static_cast<int16_t>(0.4f * 0.2f * 32767.0f);
    const auto high = std::count(samples.begin(), samples.end(), level);
    const auto low = std::count(samples.begin(), samples.end(), static_cast<int16_t>(-level));
    EXPECT_EQ(high + low, static_cast<long>(samples.size()));
    EXPECT_NEAR(static_cast<double>(high) / samples.size(), 0.25, 0.01);
}

TEST_F(QVAudioGeneratorTest, TheWaveCarriesOnAcrossAChunkBoundary)
{
    Load("{ { Duration = 0.5, NoteStart = 0, NoteEnd = 0 } }");
    const std::vector<int16_t> samples = Drain();
    ASSERT_GT(samples.size(), 10001u);
    // The largest step of a 261.63 Hz sine at this amplitude and rate.
    const double largest = 2.0 * M_PI * 261.63 / 48000.0 * 0.2 * 32767.0 + 1.0;
    // The first chunk ends with sample 9999, so the pairs on both sides of the join are compared.
    // The limit is about 225, of which 1 allows for the cut fractions; a phase that started over
    // could jump by thousands.
    for (size_t i = 9990; i < 10010; ++i)
        EXPECT_LE(std::abs(samples[i + 1] - samples[i]), largest) << i;
}

TEST_F(QVAudioGeneratorTest, TheSameNotesMakeTheSameNoiseAtEveryPlay)
{
    Load("{ { Duration = 0.5, NoteStart = 0, NoteEnd = 0, Noise = true, NoiseLength = 0.1, NoiseMin = -1, NoiseMax = 1 } }");
    const std::vector<int16_t> first = Drain();
    // Has to rewind the noise sequence along with the notes, or the second play would draw other
    // pitches.
    mGenerator.Restart();
    const std::vector<int16_t> second = Drain();
    EXPECT_EQ(first, second);
    // The noise is heard: the pitch differs from the plain note's.
    Load("{ { Duration = 0.5, NoteStart = 0, NoteEnd = 0 } }");
    EXPECT_NE(Drain(), first);
}

TEST_F(QVAudioGeneratorTest, NoteTablesAreReadWithTheirDefaults)
{
    // Has to exist before the load, which is when the unknown type is reported.
    QVReportRecorder reports;
    Load("{ { Duration = 0.5, AnimType = 'EASE_WOBBLE', WaveType = 'TRIANGLE' }, 7, { NoiseLength = 0.2, NoiseMax = 1 },"
         " { AnimType = 'APPROACH', ApproachSlope = -10 } }");
    // The 7 is no note and is skipped, so indices 1 and 2 below are the table's third and fourth
    // entries.
    ASSERT_EQ(mGenerator.GetNoteCount(), 3);
    const QVAudioNote& first = mGenerator.GetNote(0);
    EXPECT_EQ(first.mAnimType, QV_ANIM_LINEAR);
    EXPECT_EQ(first.mWaveType, QV_WAVE_SIN);
    EXPECT_TRUE(reports.Contains("Unrecognized audio generator anim type: EASE_WOBBLE"));
    const QVAudioNote& second = mGenerator.GetNote(1);
    // A single NoiseLength sets both bounds, so the interval between draws is fixed.
    EXPECT_EQ(second.mNoiseLengthMin, 0.2f);
    EXPECT_EQ(second.mNoiseLengthMax, 0.2f);
    EXPECT_EQ(second.mSquareWaveDuty, 0.5f);
    EXPECT_EQ(second.mApproachSlope, 10.0f);
    EXPECT_EQ(second.mTremeloFrequency, 1.0f);
    EXPECT_EQ(second.mVibratoFrequency, 1.0f);
    // "APPROACH" reaches half its glide after 1 / |slope| seconds and never quite all of it.
    const QVAudioNote& third = mGenerator.GetNote(2);
    EXPECT_EQ(third.GetProgress(0.1f), 0.5f);
    EXPECT_LT(third.GetProgress(100.0f), 1.0f);
}

TEST_F(QVAudioGeneratorTest, WithoutNotesTheStreamEndsAtOnce)
{
    // An empty table, a table without any note in it, and a value that is no table at all.
    for (const char* table : {"{}", "{ 'a', 2 }", "42"})
    {
        Load(table);
        EXPECT_EQ(mGenerator.GetNoteCount(), 0) << table;
        EXPECT_TRUE(Drain().empty()) << table;
    }
}

struct EaseCase
{
    int32_t type;
    float x;
    float expected;
};

TEST(QVAudioEase, CurvesRunFromZeroToOneAlongTheirShapes)
{
    // About 0.7071, the sine halfway through its quarter period. Inputs outside 0 to 1 appear
    // among the cases too: 1.7 and -2 must give the values at the ends.
    const float s = std::sin(static_cast<float>(M_PI) / 4.0f);
    const EaseCase cases[] = {
        {QV_ANIM_LINEAR, 0.3f, 0.3f},          {QV_ANIM_LINEAR, 1.7f, 1.0f},
        {QV_ANIM_EASE_SIN_IN, 0.5f, 1.0f - s}, {QV_ANIM_EASE_SIN_OUT, 0.5f, s},
        {QV_ANIM_EASE_SIN_INOUT, 0.5f, 0.5f},  {QV_ANIM_EASE_QUAD_IN, 0.5f, 0.25f},
        {QV_ANIM_EASE_QUAD_OUT, 0.5f, 0.75f},  {QV_ANIM_EASE_QUAD_INOUT, 0.25f, 0.125f},
        {QV_ANIM_EASE_QUAD_INOUT, 0.75f, 0.875f}, {QV_ANIM_EASE_CUBIC_IN, 0.5f, 0.125f},
        {QV_ANIM_EASE_CUBIC_OUT, 0.5f, 0.875f}, {QV_ANIM_EASE_CUBIC_INOUT, 0.25f, 0.0625f},
        {QV_ANIM_EASE_CUBIC_INOUT, 0.75f, 0.9375f}, {QV_ANIM_EASE_QUART_IN, 0.5f, 0.0625f},
        {QV_ANIM_EASE_QUART_OUT, 0.5f, 0.9375f}, {QV_ANIM_EASE_QUART_INOUT, 0.75f, 0.96875f},
        {QV_ANIM_EASE_EXPO_IN, 0.0f, 0.0f},    {QV_ANIM_EASE_EXPO_IN, 0.5f, 0.03125f},
        {QV_ANIM_EASE_EXPO_OUT, 1.0f, 1.0f},   {QV_ANIM_EASE_EXPO_OUT, 0.5f, 0.96875f},
        {QV_ANIM_EASE_EXPO_INOUT, 0.0f, 0.0f}, {QV_ANIM_EASE_EXPO_INOUT, 0.25f, 0.015625f},
        {QV_ANIM_EASE_EXPO_INOUT, 1.0f, 1.0f}, {QV_ANIM_EASE_QUART_IN, -2.0f, 0.0f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(QVAudioEase(c.type, c.x), c.expected, 1e-6f) << "type " << c.type << " at " << c.x;
    // The exponential curves need this check most: 2^(10(x - 1)) is still about 0.001 at x = 0,
    // far outside the tolerance, so the ends must come out exact. A curve added between these two
    // enumerators is covered without a change here.
    for (int32_t type = QV_ANIM_EASE_SIN_IN; type < QV_ANIM_COUNT; ++type)
    {
        EXPECT_NEAR(QVAudioEase(type, 0.0f), 0.0f, 1e-6f) << type;
        EXPECT_NEAR(QVAudioEase(type, 1.0f), 1.0f, 1e-6f) << type;
    }
}
} // namespace
