#include "audio/QVAudio.h"
#include "audio/QVAudioTestSupport.h"
#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// On a machine without an audio device the game runs silent: the manager notices once (one log
// line) and plays nothing, without asking the audio library for anything more (each call would
// only print that there is no device). OpenAL chooses its driver once per process, so the test
// runs itself again in a process whose OpenAL finds none.
TEST(QVAudioWithoutDevice, TheGameRunsSilentWithOneLogLine)
{
    if (!std::getenv("QV_AUDIO_WITHOUT_DEVICE"))
    {
        QVTempFolder folder;
        const std::filesystem::path output = folder.GetPath() / "output.txt";
        const std::string command = "QV_AUDIO_WITHOUT_DEVICE=1 '" +
                                    std::filesystem::read_symlink("/proc/self/exe").string() +
                                    "' --gtest_filter=QVAudioWithoutDevice.* > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string printed = QVReadFileBytes(output);
        EXPECT_EQ(status, 0) << printed;
        EXPECT_NE(printed.find("[  PASSED  ] 1 test"), std::string::npos) << printed;
        // Between the making of the first audio object, which finds no device, and the end, the
        // audio library has nothing to complain about.
        const size_t made = printed.find("--- made ---");
        const size_t done = printed.find("--- done ---");
        ASSERT_NE(made, std::string::npos) << printed;
        ASSERT_NE(done, std::string::npos) << printed;
        EXPECT_EQ(printed.substr(made, done - made).find("AL_INVALID"), std::string::npos) << printed.substr(made);
        return;
    }

    QVTempFolder folder;
    QVScopedCurrentPath path(folder.GetPath());
    folder.WriteFile("Data/Sounds/Ping.wav", QVMakeSineWave(8000, 0.5f, 440.0f, 0.5f));
    folder.WriteFile("Data/Music/Song.wav", QVMakeSineWave(8000, 0.5f, 440.0f, 0.5f));
    QVLogCapture log;
    QVTestAudioWorld world;
    world.Run("Options = { SoundVolume = 1, MusicVolume = 1 } Ping = { Name = 'Ping', Filename = 'Ping', Loop = true }"
              " Song = { Filename = 'Song' } Notes = { { Duration = 1 } }");
    QVEntity owner;
    owner.SetID(QVID());
    world.mEntities[owner.GetID().GetValue()] = &owner;
    {
        QVAudio audio(QVContentManager::Get());
        std::fprintf(stderr, "--- made ---\n");
        EXPECT_TRUE(audio.IsSilent());
        audio.AttachWorld(&world);
        audio.SetListenerEntity(owner.GetID());
        audio.ApplyOptions();
        audio.LoadSound(world.Global("Ping"));
        audio.LoadSound(world.Global("Song"));
        for (int frame = 0; frame < 5; ++frame)
        {
            audio.PlayMusic(world.Global("Song"));
            audio.QueueMusic(world.Global("Song"));
            audio.FadeMusic(0.0f, 1.0f);
            audio.PlaySound("Ping", 1.0f, &owner, QVVector(0.0f, 0.0f, 0.0f));
            audio.PlaySoundKeys("Song", world.Global("Notes"), 1.0f, &owner);
            audio.SetSoundPitch("Ping", 2.0f, &owner);
            audio.Update(0.02f);
            EXPECT_FALSE(audio.IsMusicPlaying());
            EXPECT_EQ(audio.GetPlayingSoundCount(), 0);
        }
        audio.StopAllSounds();
        audio.AttachWorld(nullptr);
        std::fprintf(stderr, "--- done ---\n");
    }
    int lines = 0;
    for (const std::string& text : log.GetTexts())
        lines += text.find("No audio device: the game runs silent") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    owner.SetID(QVID::None());
}
} // namespace
