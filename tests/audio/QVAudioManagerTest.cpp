#include "audio/QVAudio.h"
#include "audio/QVAudioFileStream.h"
#include "audio/QVAudioSound.h"
#include "audio/QVAudioTestSupport.h"
#include "common/QVScopedCurrentPath.h"
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "runtime/math/QVRandom.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The audio manager in a game folder of its own ("Data\Music\", "Data\Sounds\"), with the
// options and entities of a test world, on OpenAL's null output.
class QVAudioManager : public ::testing::Test
{
protected:
    QVAudioManager()
        : mPath(mFolder.GetPath())
    {
        mWorld.Run("Options = { MusicVolume = 1, SoundVolume = 1 }");
        mAudio = std::make_unique<QVAudio>(QVContentManager::Get());
        mAudio->AttachWorld(&mWorld);
        mAudio->ApplyOptions();
    }

    ~QVAudioManager() override
    {
        mAudio.reset();
        for (QVEntity* entity : {&mListener, &mOwner})
            entity->SetID(QVID::None());
    }

    void WriteMusic(const char* inName, float inSeconds, float inFrequency = 440.0f)
    {
        mFolder.WriteFile(std::string("Data/Music/") + inName, QVMakeSineWave(8000, inSeconds, inFrequency, 0.5f));
    }

    // The music in the game's own format: the wave's bytes through the layer.
    void WriteLayeredMusic(const char* inName, float inSeconds)
    {
        std::string bytes = QVMakeSineWave(8000, inSeconds, 440.0f, 0.5f);
        QVRandom random(QVAudioFileStream::QV_KEY_SEED);
        uint8_t key[512];
        for (uint8_t& byte : key)
            byte = static_cast<uint8_t>(random.NextInt() - 128);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ key[i % 512]);
        mFolder.WriteFile(std::string("Data/Music/") + inName, bytes);
    }

    QVScriptVar Table(const char* inLua)
    {
        mWorld.Run((std::string("Value = ") + inLua).c_str());
        return mWorld.Global("Value");
    }

    // A sound class loaded from a one-second sine file of the same name.
    void LoadSound(const char* inName, const char* inExtraKeys = "")
    {
        mFolder.WriteFile(std::string("Data/Sounds/") + inName + ".wav", QVMakeSineWave(8000, 1.0f, 440.0f, 0.5f));
        mAudio->LoadSound(Table((std::string("{ Name = '") + inName + "', Filename = '" + inName + "' " +
                                 inExtraKeys + " }").c_str()));
    }

    // The listener entity and an owner entity, both registered with the world.
    void MakeEntities()
    {
        mListener.SetID(QVID());
        mOwner.SetID(QVID());
        mOwner.SetTranslate(3.0, 4.0, 0.0);
        mOwner.UpdateWorldTransform();
        mWorld.mEntities[mListener.GetID().GetValue()] = &mListener;
        mWorld.mEntities[mOwner.GetID().GetValue()] = &mOwner;
        mAudio->SetListenerEntity(mListener.GetID());
    }

    QVTempFolder mFolder;
    QVScopedCurrentPath mPath;
    QVTestAudioWorld mWorld;
    std::unique_ptr<QVAudio> mAudio;
    QVEntity mListener;
    QVEntity mOwner;
};

TEST_F(QVAudioManager, ThereIsAnOutputToPlayOn)
{
    ASSERT_FALSE(mAudio->IsSilent()) << "OpenAL's null output was expected (ALSOFT_DRIVERS=null)";
}

TEST_F(QVAudioManager, MusicPrefersTheLayeredFileAndFallsBackToWave)
{
    // Both a ".qvu" and an ".ogg": the ".qvu" plays, through the layer.
    WriteLayeredMusic("Theme.qvu", 2.0f);
    mFolder.WriteFile("Data/Music/Theme.ogg", "not an ogg file");
    mAudio->PlayMusic(Table("{ Filename = 'Theme' }"));
    EXPECT_TRUE(mAudio->IsMusicPlaying());
    EXPECT_TRUE(mAudio->GetMusicStream().GetDecode());
    EXPECT_TRUE(mAudio->GetMusicStream().IsOpen());

    // Only a ".wav": it plays without the layer.
    WriteMusic("Plain.wav", 2.0f);
    mAudio->PlayMusic(Table("{ Filename = 'Plain', Volume = 0.5 }"));
    EXPECT_TRUE(mAudio->IsMusicPlaying());
    EXPECT_FALSE(mAudio->GetMusicStream().GetDecode());
    // Volume x 66 x fade x "MusicVolume".
    EXPECT_FLOAT_EQ(mAudio->GetMusicVolume(), 0.5f * 66.0f);
}

TEST_F(QVAudioManager, MissingAndDamagedMusicIsReportedOnceAndTheQueueMovesOn)
{
    QVReportRecorder reports;
    mWorld.Run("Options.PrintOpenMusicErrors = false");
    mAudio->PlayMusic(Table("{ Filename = 'Nowhere' }"));
    mAudio->PlayMusic(Table("{ Filename = 'Nowhere' }"));
    EXPECT_FALSE(mAudio->IsMusicPlaying());
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.Contains("Cannot find music: Data\\Music\\Nowhere"));

    // A damaged file does not open; the next update starts the queued track.
    mFolder.WriteFile("Data/Music/Broken.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    WriteMusic("Next.wav", 2.0f);
    mAudio->PlayMusic(Table("{ Filename = 'Broken' }"));
    EXPECT_FALSE(mAudio->IsMusicPlaying());
    EXPECT_FALSE(mAudio->GetMusicStream().IsOpen());
    mAudio->QueueMusic(Table("{ Filename = 'Next' }"));
    mAudio->Update(0.016f);
    EXPECT_TRUE(mAudio->IsMusicPlaying());
    EXPECT_FALSE(mAudio->GetQueuedMusicClass().IsTable());

    // With the option on, a failed open is reported and the track forgotten.
    mWorld.Run("Options.PrintOpenMusicErrors = true");
    mAudio->PlayMusic(Table("{ Filename = 'Broken' }"));
    EXPECT_TRUE(reports.Contains("Open music failed: Broken"));
    EXPECT_FALSE(mAudio->GetMusicClass().IsTable());
}

TEST_F(QVAudioManager, FadesNeverSlowDownAndTheQueuedTrackStartsInTheUpdateThatEndsTheFade)
{
    WriteMusic("First.wav", 5.0f);
    WriteMusic("Second.wav", 5.0f, 880.0f);
    mAudio->PlayMusic(Table("{ Filename = 'First', Volume = 1 }"));
    ASSERT_TRUE(mAudio->IsMusicPlaying());
    // The fade below is one of a track that has made a sound (a fade before that stops it).
    ASSERT_TRUE(QVWaitUntil([&] { return mAudio->GetMusicPlayedSeconds() > 0.0f; }));

    mAudio->FadeMusic(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFadeSpeed(), 0.5f);
    mAudio->Update(0.5f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFade(), 0.75f);
    // A slower fade keeps the running speed; a faster one raises it.
    mAudio->FadeMusic(0.0f, 4.0f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFadeSpeed(), 0.5f);
    mAudio->FadeMusic(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFadeSpeed(), 1.0f);
    mAudio->Update(0.25f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFade(), 0.5f);
    // The volume of an update is set with the factor before its step.
    EXPECT_FLOAT_EQ(mAudio->GetMusicVolume(), 66.0f * 0.75f);

    mAudio->QueueMusic(Table("{ Filename = 'Second' }"));
    mAudio->Update(0.5f);
    ASSERT_TRUE(mAudio->GetMusicClass().IsTable());
    EXPECT_EQ(mAudio->GetMusicClass().GetString("Filename", ""), "Second");
    EXPECT_TRUE(mAudio->IsMusicPlaying());
    EXPECT_FLOAT_EQ(mAudio->GetMusicFade(), 1.0f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFadeSpeed(), 0.0f);
}

TEST_F(QVAudioManager, MusicRulesAtTheEdges)
{
    WriteMusic("Song.wav", 3.0f);
    // A fade to silence before the track has made a sound stops it at once. The mixer is held
    // from before the track starts, so no sound has been made when the fade comes (on a loaded
    // machine the mixer's thread could otherwise play the first samples in between).
    {
        QVHeldMixer held;
        ASSERT_TRUE(held.IsHeld());
        mAudio->PlayMusic(Table("{ Filename = 'Song' }"));
        mAudio->FadeMusic(0.0f, 5.0f);
        EXPECT_FALSE(mAudio->IsMusicPlaying());
    }
    // A fade to silence while nothing plays changes nothing.
    mAudio->FadeMusic(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(mAudio->GetMusicFadeSpeed(), 0.2f);

    // Queued while nothing plays: the next update starts it.
    mAudio->QueueMusic(Table("{ Filename = 'Song' }"));
    EXPECT_FALSE(mAudio->IsMusicPlaying());
    mAudio->Update(0.016f);
    EXPECT_TRUE(mAudio->IsMusicPlaying());

    // Disabled music stops at the next options update and nothing starts it again.
    mWorld.Run("Options.DisableMusic = true");
    mAudio->Update(0.016f);
    EXPECT_FALSE(mAudio->IsMusicPlaying());
    EXPECT_FALSE(mAudio->GetMusicStream().IsOpen());
    mAudio->PlayMusic(Table("{ Filename = 'Song' }"));
    EXPECT_FALSE(mAudio->IsMusicPlaying());
}

TEST_F(QVAudioManager, MaxSoundCountIsReadAsACountOfSources)
{
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    const Case cases[] = {{"2", 2}, {"0", 0}, {"nil", 50}, {"'many'", 50}, {"-3", 50}, {"0/0", 50}, {"1e9", 256}};
    for (const Case& c : cases)
    {
        mWorld.Run((std::string("Options.MaxSoundCount = ") + c.value).c_str());
        mAudio->UpdateOptions();
        EXPECT_EQ(mAudio->GetMaxSoundCount(), c.expected) << c.value;
    }
}

TEST_F(QVAudioManager, TheSoundLimitMakesRoomOnlyWithTheOldestOfTheSameSoundAndOwner)
{
    MakeEntities();
    mWorld.Run("Options.MaxSoundCount = 2");
    for (const char* name : {"A", "B", "C", "D"})
        LoadSound(name);
    mAudio->Update(0.1f);
    // Over the limit only once more than two play: all three start.
    for (const char* name : {"A", "B", "C"})
    {
        mAudio->PlaySound(name, 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
        mAudio->Update(0.1f);
    }
    ASSERT_EQ(mAudio->GetPlayingSoundCount(), 3);
    // A fourth of a name that matches none is dropped.
    mAudio->PlaySound("D", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 3);
    // A fourth of A for the same owner replaces the oldest A.
    mAudio->PlaySound("A", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(mAudio->GetPlayingSoundCount(), 3);
    EXPECT_EQ(mAudio->GetPlayingSound(0).mName, QVEnum("B"));
    EXPECT_EQ(mAudio->GetPlayingSound(2).mName, QVEnum("A"));
    EXPECT_EQ(mAudio->GetPlayingSound(2).mAge, 0.0f);
    // For another owner there is nothing of its own to replace.
    mAudio->PlaySound("A", 1.0f, nullptr, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 3);
    EXPECT_EQ(mWorld.mDebug["Sound Count"], 3);
}

TEST_F(QVAudioManager, ALoopingSoundHoldsOnlyWhileItIsAskedForEveryFrame)
{
    MakeEntities();
    LoadSound("Hum", ", Loop = true, UpSpeed = 10, DownSpeed = 2.5");
    mAudio->Update(0.05f);
    // A zero request for a sound that is not playing starts nothing.
    mAudio->PlaySound("Hum", 0.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 0);

    for (int frame = 0; frame < 20; ++frame)
    {
        mAudio->PlaySound("Hum", 0.75f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
        mAudio->Update(0.05f);
    }
    // One instance, at the level asked for, after a rise at UpSpeed.
    ASSERT_EQ(mAudio->GetPlayingSoundCount(), 1);
    EXPECT_FLOAT_EQ(mAudio->GetPlayingSound(0).mIntensity, 0.75f);
    EXPECT_FLOAT_EQ(mAudio->GetPlayingSound(0).mTargetIntensity, 0.75f);

    // No longer asked for: the wanted level falls at DownSpeed (2.5 a second), the level follows
    // it a frame behind, and the sound goes when it reaches 0.
    mAudio->Update(0.1f);
    EXPECT_FLOAT_EQ(mAudio->GetPlayingSound(0).mTargetIntensity, 0.5f);
    EXPECT_FLOAT_EQ(mAudio->GetPlayingSound(0).mIntensity, 0.75f);
    int frames = 0;
    while (mAudio->GetPlayingSoundCount() > 0 && frames < 100)
    {
        mAudio->Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 0);
    EXPECT_EQ(frames, 3);
}

TEST_F(QVAudioManager, SoundsArePlacedRelativeToTheListener)
{
    MakeEntities();
    LoadSound("Ping");
    mAudio->PlaySound("Ping", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    mAudio->PlaySound("Ping", 1.0f, &mListener, QVVector(0.0f, 0.0f, 0.0f));
    mAudio->Update(0.05f);
    ASSERT_EQ(mAudio->GetPlayingSoundCount(), 2);
    auto position = [&](int32_t inIndex) {
        return const_cast<QVPlayingSound&>(mAudio->GetPlayingSound(inIndex)).mpSound->GetSoundSource().getPosition();
    };
    // The owner's point as the listener sees it; the listener's own sound at the listener.
    EXPECT_FLOAT_EQ(position(0).x, 3.0f);
    EXPECT_FLOAT_EQ(position(0).y, 4.0f);
    EXPECT_FLOAT_EQ(position(1).x, 0.0f);
    EXPECT_FLOAT_EQ(position(1).y, 0.0f);
    EXPECT_TRUE(const_cast<QVPlayingSound&>(mAudio->GetPlayingSound(0)).mpSound->GetSoundSource().isRelativeToListener());

    // A removed listener leaves the sounds where they were until a new one is set.
    mAudio->ForgetListener(mOwner.GetID());
    EXPECT_EQ(mAudio->GetListenerID(), mListener.GetID());
    mAudio->ForgetListener(mListener.GetID());
    EXPECT_FALSE(mAudio->GetListenerID().IsValid());
    mOwner.SetTranslate(10.0, 0.0, 0.0);
    mOwner.UpdateWorldTransform();
    mAudio->Update(0.05f);
    EXPECT_FLOAT_EQ(position(0).x, 3.0f);
    mAudio->SetListenerEntity(mListener.GetID());
    mAudio->Update(0.05f);
    EXPECT_FLOAT_EQ(position(0).x, 10.0f);

    mAudio->StopAllSounds();
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 0);
}

// Slowed time lowers the pitch and slows the sounds' ageing, unless a sound ignores the time
// scale; the pitch asked for by name and owner multiplies in.
TEST_F(QVAudioManager, PitchAndAgeFollowTheTimeScaleUnlessASoundIgnoresIt)
{
    MakeEntities();
    LoadSound("Slow");
    LoadSound("Steady", ", IgnoreTimescale = true");
    mWorld.mTimeScale = 0.5f;
    mAudio->PlaySound("Slow", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    mAudio->PlaySound("Steady", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    mAudio->SetSoundPitch("Slow", 1.5f, &mOwner);
    mAudio->SetSoundPitch("Steady", 1.5f, nullptr);
    mAudio->Update(0.2f);
    ASSERT_EQ(mAudio->GetPlayingSoundCount(), 2);
    auto& slow = const_cast<QVPlayingSound&>(mAudio->GetPlayingSound(0));
    auto& steady = const_cast<QVPlayingSound&>(mAudio->GetPlayingSound(1));
    EXPECT_FLOAT_EQ(slow.mpSound->GetSoundSource().getPitch(), 0.75f);
    EXPECT_FLOAT_EQ(slow.mAge, 0.1f);
    // The pitch was asked for without an owner: this sound, which has one, keeps its own.
    EXPECT_FLOAT_EQ(steady.mpSound->GetSoundSource().getPitch(), 1.0f);
    EXPECT_FLOAT_EQ(steady.mAge, 0.2f);
    // Volume x 66 x "SoundVolume" x level.
    mWorld.Run("Options.SoundVolume = 0.5");
    mAudio->Update(0.2f);
    EXPECT_FLOAT_EQ(slow.mpSound->GetSoundSource().getVolume(), 66.0f * 0.5f * slow.mIntensity);
}

TEST_F(QVAudioManager, MissingAndDamagedSoundFilesAreReportedOnceAndPlaySilence)
{
    MakeEntities();
    QVReportRecorder reports;
    // The header claims nearly 4 GB of samples: refused before anything is sized from it.
    std::string damaged = QVMakeSineWave(8000, 0.1f, 440.0f, 0.5f);
    const uint32_t huge = 0xFFFFFFF0u;
    damaged.replace(40, 4, std::string(reinterpret_cast<const char*>(&huge), 4));
    mFolder.WriteFile("Data/Sounds/Damaged.wav", damaged);
    for (int i = 0; i < 2; ++i)
    {
        mAudio->LoadSound(Table("{ Name = 'Gone', Filename = 'Gone' }"));
        mAudio->LoadSound(Table("{ Name = 'Damaged', Filename = 'Damaged' }"));
    }
    EXPECT_EQ(reports.GetCount(), 2u);
    EXPECT_TRUE(reports.Contains("Loading sound failed: Data\\Sounds\\Gone.wav"));
    EXPECT_TRUE(reports.Contains("Loading sound failed: Data\\Sounds\\Damaged.wav"));
    ASSERT_NE(mAudio->FindLoadedSound("Damaged"), nullptr);
    EXPECT_EQ(mAudio->FindLoadedSound("Damaged")->GetSampleCount(), 0u);
    // They stay loaded and play (silence); the game goes on.
    mAudio->PlaySound("Damaged", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    mAudio->Update(0.05f);

    // Not loaded at all: reported only with the option on.
    mAudio->PlaySound("Unknown", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(reports.GetCount(), 2u);
    mWorld.Run("Options.PrintSoundErrors = true");
    mAudio->PlaySound("Unknown", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(reports.Contains(("Tried to play sound [Unknown] for owner [" + std::to_string(mOwner.GetID().GetValue()) +
                                  "] but sound data could not be located").c_str()));
    // A class that is not a table.
    mAudio->LoadSound(Table("'Loose'"));
    EXPECT_TRUE(reports.Contains("Audio manager trying to play class that is not table: String"));
}

// The game's audio outlives the gameplay context and its Lua state: detached when the context
// ends, it lets go of every script value while the state still exists.
TEST_F(QVAudioManager, DetachedItHoldsNoScriptValueOfTheEndedGame)
{
    MakeEntities();
    auto game = std::make_unique<QVTestAudioWorld>();
    game->Run("Options = { SoundVolume = 1, MusicVolume = 1 }");
    mAudio->AttachWorld(game.get());
    mFolder.WriteFile("Data/Sounds/Ping.wav", QVMakeSineWave(8000, 1.0f, 440.0f, 0.5f));
    WriteMusic("Song.wav", 2.0f);
    game->Run("Ping = { Name = 'Ping', Filename = 'Ping', Loop = true } Song = { Filename = 'Song' }"
              " Notes = { { Duration = 1 } }");
    mAudio->LoadSound(game->Global("Ping"));
    mAudio->LoadSound(Table("{ Name = 'Keys' }"));
    mAudio->PlaySound("Ping", 1.0f, &mOwner, QVVector(0.0f, 0.0f, 0.0f));
    mAudio->PlayMusic(game->Global("Song"));
    mAudio->QueueMusic(game->Global("Song"));
    mAudio->PlaySoundKeys("Keys", game->Global("Notes"), 1.0f, &mOwner);
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 2);

    mAudio->AttachWorld(nullptr);
    EXPECT_EQ(mAudio->GetPlayingSoundCount(), 0);
    EXPECT_FALSE(mAudio->IsMusicPlaying());
    EXPECT_EQ(mAudio->FindLoadedSound("Ping"), nullptr);
    EXPECT_TRUE(mAudio->GetMusicClass().IsEmpty());
    EXPECT_TRUE(mAudio->GetQueuedMusicClass().IsEmpty());
    // The state closes; the manager goes later, touching none of it.
    game.reset();
    mAudio.reset();
}

TEST(QVAudioSoundPool, AReleasedSoundComesBackReset)
{
    sf::SoundBuffer buffer;
    const std::string wave = QVMakeSineWave(8000, 0.5f, 440.0f, 0.5f);
    ASSERT_TRUE(buffer.loadFromMemory(wave.data(), wave.size()));
    QVAudioSound::ClearPool();
    QVAudioSound* sound = QVAudioSound::Take();
    {
        QVSmartReference<QVAudioSoundObject> held(sound);
        sound->SetBuffer(buffer);
        sf::SoundSource& source = sound->GetSoundSource();
        source.setPitch(2.0f);
        source.setVolume(40.0f);
        source.setRelativeToListener(true);
        sound->Play();
    }
    EXPECT_EQ(QVAudioSound::GetPool().GetCount(), 1);
    QVAudioSound* again = QVAudioSound::Take();
    EXPECT_EQ(again, sound);
    EXPECT_FLOAT_EQ(again->GetSoundSource().getPitch(), 1.0f);
    EXPECT_FLOAT_EQ(again->GetSoundSource().getVolume(), 1.0f);
    EXPECT_FALSE(again->GetSoundSource().isRelativeToListener());
    EXPECT_EQ(again->GetBuffer(), nullptr);
    EXPECT_EQ(again->GetSound().getPlayingOffset(), sf::Time::Zero);
    EXPECT_EQ(again->GetStatus(), sf::SoundSource::Stopped);
    delete again;
}
} // namespace
