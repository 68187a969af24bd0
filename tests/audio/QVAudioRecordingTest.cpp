#include "audio/QVAudio.h"
#include "audio/QVAudioTestSupport.h"
#include "common/QVScopedCurrentPath.h"
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// OpenAL Soft's wave-file output records everything this test executable plays: mono 16-bit at
// 48000 Hz, into a file of this process. The driver is chosen when OpenAL starts, before any
// test runs, so the setting is made while the executable loads. The file is written afresh each
// time a device opens (the first audio object) and completed when it closes (the last one goes).
std::filesystem::path RecordingPath()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tolvar-audio-" + std::to_string(getpid()) + ".wav");
    return path;
}

struct QVRecordingOutput
{
    QVRecordingOutput()
    {
        // The run without a device (QVAudioWithoutDeviceTest.cpp) asks OpenAL for a driver that
        // does not exist.
        if (std::getenv("QV_AUDIO_WITHOUT_DEVICE"))
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            return;
        }
        const std::filesystem::path config = RecordingPath().string() + ".conf";
        std::ofstream(config) << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=48000\n"
                              << "[wave]\nfile=" << RecordingPath().string() << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~QVRecordingOutput()
    {
        std::error_code ignored;
        std::filesystem::remove(RecordingPath(), ignored);
        std::filesystem::remove(RecordingPath().string() + ".conf", ignored);
    }
} sRecordingOutput;

// The recording's samples (-1..1) after its header.
std::vector<float> ReadRecording()
{
    const std::string bytes = QVReadFileBytes(RecordingPath());
    const size_t data = bytes.find("data");
    std::vector<float> samples;
    if (data == std::string::npos)
        return samples;
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2)
    {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + i, 2);
        samples.push_back(sample / 32768.0f);
    }
    return samples;
}

constexpr int32_t QV_RATE = 48000;

// The largest magnitude over [from, from + seconds) of the recording.
float Peak(const std::vector<float>& inSamples, double inFrom, double inSeconds)
{
    const size_t begin = std::min(inSamples.size(), static_cast<size_t>(std::max(0.0, inFrom) * QV_RATE));
    const size_t end = std::min(inSamples.size(), begin + static_cast<size_t>(inSeconds * QV_RATE));
    float peak = 0.0f;
    for (size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::fabs(inSamples[i]));
    return peak;
}

// Upward zero crossings per second over [from, from + seconds).
double RecordedFrequency(const std::vector<float>& inSamples, double inFrom, double inSeconds)
{
    const size_t begin = static_cast<size_t>(inFrom * QV_RATE);
    const size_t end = std::min(inSamples.size(), begin + static_cast<size_t>(inSeconds * QV_RATE));
    int32_t crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
        if (inSamples[i - 1] < 0.0f && inSamples[i] >= 0.0f)
            ++crossings;
    return crossings / inSeconds;
}

// Seconds from the start of the recording to its first sound.
double Onset(const std::vector<float>& inSamples)
{
    const auto first = std::find_if(inSamples.begin(), inSamples.end(), [](float s) { return std::fabs(s) > 0.02f; });
    return static_cast<double>(first - inSamples.begin()) / QV_RATE;
}

// Seconds from the start of the recording to the first 50 ms window after inFrom whose pitch
// is inFrequency (within 2 %) at a peak above inLevel; the recording's length when there is none.
double FirstWindow(const std::vector<float>& inSamples, double inFrom, double inFrequency, float inLevel)
{
    const double length = static_cast<double>(inSamples.size()) / QV_RATE;
    for (double at = inFrom; at + 0.05 <= length; at += 0.01)
        if (std::fabs(RecordedFrequency(inSamples, at, 0.05) - inFrequency) < inFrequency * 0.02 &&
            Peak(inSamples, at, 0.05) > inLevel)
            return at;
    return length;
}

// Whether some stretch of inSeconds after inFrom has the pitch (within 10 Hz) at the peak (within
// 0.05): a part of a track heard whole, wherever a loaded machine's skips in the output fell.
bool HeardStretch(const std::vector<float>& inSamples, double inFrom, double inSeconds, double inFrequency,
                  float inPeak)
{
    const double length = static_cast<double>(inSamples.size()) / QV_RATE;
    for (double at = inFrom; at + inSeconds <= length; at += 0.01)
        if (std::fabs(RecordedFrequency(inSamples, at, inSeconds) - inFrequency) <= 10.0 &&
            std::fabs(Peak(inSamples, at, inSeconds) - inPeak) <= 0.05f)
            return true;
    return false;
}

class QVAudioRecording : public ::testing::Test
{
protected:
    QVAudioRecording()
        : mPath(mFolder.GetPath())
    {
        mWorld.Run("Options = { MusicVolume = 1, SoundVolume = 1 }");
        mListener.SetID(QVID());
        mWorld.mEntities[mListener.GetID().GetValue()] = &mListener;
        mAudio = std::make_unique<QVAudio>(QVContentManager::Get());
        mAudio->AttachWorld(&mWorld);
        mAudio->SetListenerEntity(mListener.GetID());
    }
    ~QVAudioRecording() override { mListener.SetID(QVID::None()); }

    // Frames for the seconds, each handing the audio manager 20 ms and lasting at least that
    // long on the real clock; inEachFrame runs before each update. The manager's own state is
    // checked against the time handed over. The recording is not: OpenAL's output runs on the
    // real clock, and on a loaded machine it skips time it was held from (a stretch of frames
    // may leave less in the recording than it lasted), so what the recording is checked for
    // holds whatever its timing: levels and pitches heard, what follows what, and the mixer's
    // own offset into a track where a stretch must be heard whole.
    template <typename F>
    void Play(double inSeconds, F inEachFrame)
    {
        const int32_t frames = static_cast<int32_t>(std::lround(inSeconds / 0.02));
        for (int32_t frame = 0; frame < frames; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            inEachFrame();
            mAudio->Update(0.02f);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(20));
        }
    }

    // The manager goes (and the device with it, which completes the file); the recording.
    std::vector<float> Finish()
    {
        mAudio.reset();
        return ReadRecording();
    }

    QVScriptVar Table(const char* inLua)
    {
        mWorld.Run((std::string("Value = ") + inLua).c_str());
        return mWorld.Global("Value");
    }

    QVTempFolder mFolder;
    QVScopedCurrentPath mPath;
    QVTestAudioWorld mWorld;
    QVEntity mListener;
    std::unique_ptr<QVAudio> mAudio;
};

TEST_F(QVAudioRecording, ALoopingSoundIsHeardAtItsLevelWhileAskedForThenFadesToSilence)
{
    ASSERT_FALSE(mAudio->IsSilent());
    mFolder.WriteFile("Data/Sounds/Tone.wav", QVMakeSineWave(QV_RATE, 0.25f, 1000.0f, 0.5f));
    mAudio->LoadSound(Table("{ Name = 'Tone', Filename = 'Tone', Loop = true, UpSpeed = 100, DownSpeed = 2 }"));
    Play(1.0, [&] { mAudio->PlaySound("Tone", 1.0f, &mListener, QVVector(0.0f, 0.0f, 0.0f)); });
    // Not asked for any more: it falls at 2 a second (the level one update behind its target).
    Play(0.26, [] {});
    ASSERT_EQ(mAudio->GetPlayingSoundCount(), 1);
    EXPECT_NEAR(mAudio->GetPlayingSound(0).mIntensity, 0.5f, 0.05f);
    Play(0.5, [] {});
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 0);
    const std::vector<float> samples = Finish();
    const double onset = Onset(samples);
    ASSERT_LT(onset * QV_RATE, samples.size()) << "nothing was heard";

    // Held: the file's amplitude (0.5) at volume 66 of 100, at the file's pitch.
    EXPECT_NEAR(Peak(samples, onset + 0.05, 0.2), 0.5f * 0.66f, 0.05f);
    EXPECT_NEAR(RecordedFrequency(samples, onset + 0.05, 0.2), 1000.0, 20.0);
    // Faded out: the recording ends in silence.
    const double length = static_cast<double>(samples.size()) / QV_RATE;
    EXPECT_LT(Peak(samples, length - 0.05, 0.05), 0.01f);
}

TEST_F(QVAudioRecording, AFadedTrackGivesWayToTheQueuedOne)
{
    ASSERT_FALSE(mAudio->IsSilent());
    mFolder.WriteFile("Data/Music/Low.wav", QVMakeSineWave(QV_RATE, 4.0f, 440.0f, 0.5f));
    mFolder.WriteFile("Data/Music/High.wav", QVMakeSineWave(QV_RATE, 4.0f, 880.0f, 0.5f));
    mAudio->PlayMusic(Table("{ Filename = 'Low', Volume = 1 }"));
    mAudio->QueueMusic(Table("{ Filename = 'High', Volume = 1 }"));
    // Each stretch lasts until the mixer has played half a second of its track: a loaded
    // machine can hold the mixer back, and a fade before the track's first sound would stop it
    // at once.
    auto playUntilHalfASecondIsHeard = [&] {
        return QVWaitUntil([&] {
            Play(0.02, [] {});
            return mAudio->GetMusicPlayedSeconds() >= 0.5f;
        });
    };
    ASSERT_TRUE(playUntilHalfASecondIsHeard());
    mAudio->FadeMusic(0.0f, 0.5f);
    // The fade takes half a second of frames, and the queued track starts in its last update.
    Play(0.5, [] {});
    ASSERT_EQ(mAudio->GetMusicClass().GetString("Filename", ""), "High");
    EXPECT_FLOAT_EQ(mAudio->GetMusicFade(), 1.0f);
    ASSERT_TRUE(playUntilHalfASecondIsHeard());
    const std::vector<float> samples = Finish();
    const double onset = Onset(samples);
    ASSERT_LT(onset * QV_RATE, samples.size()) << "nothing was heard";

    EXPECT_NEAR(RecordedFrequency(samples, onset + 0.1, 0.3), 440.0, 10.0);
    EXPECT_NEAR(Peak(samples, onset + 0.1, 0.3), 0.33f, 0.05f);
    // Then the queued track, at full level: one device played both (replacing the track's
    // player never closed it, which would have started the recording again).
    // The mixer played half a second of it: the recording, which on a loaded machine may skip a
    // stretch of the output, holds at least 0.3 s of it whole.
    const double high = FirstWindow(samples, onset, 880.0, 0.01f);
    EXPECT_GT(high - onset, 0.45);
    EXPECT_TRUE(HeardStretch(samples, high, 0.3, 880.0, 0.33f)) << "the queued track at full level";
}
} // namespace
