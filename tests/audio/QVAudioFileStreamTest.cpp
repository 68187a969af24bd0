#include "audio/QVAudioFileStream.h"
#include "audio/QVAudioTestSupport.h"
#include "audio/QVWaveFileCheck.h"
#include "runtime/math/QVRandom.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The layer's key computed once more: 512 draws of the engine's generator with the format's
// seed, each minus 128, the low byte kept.
std::array<uint8_t, 512> Key()
{
    std::array<uint8_t, 512> key{};
    QVRandom random(QVAudioFileStream::QV_KEY_SEED);
    for (uint8_t& byte : key)
        byte = static_cast<uint8_t>(random.NextInt() - 128);
    return key;
}

class QVAudioFileStreamTest : public ::testing::Test
{
protected:
    // A file of inSize zero bytes, opened.
    void OpenZeros(size_t inSize, bool inDecode)
    {
        const std::filesystem::path path = mFolder.WriteFile("zeros.bin", std::string(inSize, '\0'));
        ASSERT_TRUE(mStream.Open(QVString(path.string())));
        mStream.SetDecode(inDecode);
    }

    QVTempFolder mFolder;
    QVAudioFileStream mStream;
};

TEST_F(QVAudioFileStreamTest, TheLayerDependsOnlyOnEachBytesPosition)
{
    OpenZeros(1024, true);
    const std::array<uint8_t, 512> key = Key();
    // Zeros come back as the key bytes of their positions, wrapping at 512.
    uint8_t bytes[10];
    ASSERT_EQ(mStream.seek(510), 510);
    ASSERT_EQ(mStream.read(bytes, 10), 10);
    const int positions[10] = {510, 511, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bytes[i], key[positions[i]]) << i;

    // Read again after a seek backwards: the same bytes.
    uint8_t again[10];
    ASSERT_EQ(mStream.seek(510), 510);
    ASSERT_EQ(mStream.read(again, 10), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 10), std::string(reinterpret_cast<char*>(again), 10));
    EXPECT_EQ(mStream.tell(), 520);

    // Past the end: what is there, then nothing.
    ASSERT_EQ(mStream.seek(1020), 1020);
    EXPECT_EQ(mStream.read(bytes, 10), 4);
    EXPECT_EQ(bytes[0], key[1020 % 512]);
    EXPECT_EQ(mStream.read(bytes, 10), 0);
}

TEST_F(QVAudioFileStreamTest, WithoutTheLayerBytesAreUnchangedAndTheSizeKeepsThePosition)
{
    OpenZeros(700, false);
    uint8_t bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(mStream.seek(600), 600);
    ASSERT_EQ(mStream.read(bytes, 8), 8);
    for (uint8_t byte : bytes)
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(mStream.getSize(), 700);
    EXPECT_EQ(mStream.tell(), 608);
}

TEST_F(QVAudioFileStreamTest, WithoutAFileEveryOperationAnswersMinusOne)
{
    uint8_t byte = 0;
    EXPECT_EQ(mStream.read(&byte, 1), -1);
    EXPECT_EQ(mStream.seek(0), -1);
    EXPECT_EQ(mStream.tell(), -1);
    EXPECT_EQ(mStream.getSize(), -1);
    EXPECT_FALSE(mStream.Open("no\\such\\file.qvu"));
    EXPECT_EQ(mStream.tell(), -1);
    OpenZeros(4, false);
    EXPECT_EQ(mStream.read(nullptr, 4), -1);
    EXPECT_EQ(mStream.seek(-1), -1);
    mStream.Close();
    EXPECT_EQ(mStream.getSize(), -1);
}

// The game's own music is written by scripts/make-sounds.py with a key of its own making: read
// through the engine's layer it must be a wave file the audio library opens.
TEST_F(QVAudioFileStreamTest, TheDefaultMusicDecodesToAWaveFile)
{
    const std::filesystem::path music = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content/Data/Music/StartTheme.qvu";
    ASSERT_TRUE(mStream.Open(QVString(music.string())));
    mStream.SetDecode(true);
    char header[12];
    ASSERT_EQ(mStream.read(header, 12), 12);
    EXPECT_EQ(std::string(header, 4), "RIFF");
    EXPECT_EQ(std::string(header + 8, 4), "WAVE");
    ASSERT_EQ(mStream.seek(0), 0);
    sf::InputSoundFile file;
    ASSERT_TRUE(file.openFromStream(mStream));
    EXPECT_EQ(file.getChannelCount(), 1u);
    EXPECT_GT(file.getDuration().asSeconds(), 5.0f);
}

struct WaveCase
{
    const char* name;
    std::string bytes;
    bool valid;
};

// A sine's wave file with the bytes from inOffset replaced.
std::string Patched(size_t inOffset, const std::string& inBytes)
{
    std::string wave = QVMakeSineWave(8000, 0.1f, 440.0f, 0.5f);
    wave.replace(inOffset, inBytes.size(), inBytes);
    return wave;
}

std::string U32(uint32_t inValue)
{
    return std::string(reinterpret_cast<const char*>(&inValue), 4);
}

TEST(QVWaveFileCheck, AcceptsWholeFilesAndRefusesDamagedOnes)
{
    const std::string good = QVMakeSineWave(8000, 0.1f, 440.0f, 0.5f);
    // Offsets: "RIFF" 0, "WAVE" 8, "fmt " 12, its size 16, encoding 20, channels 22, rate 24,
    // bits 34, "data" 36, its size 40, samples 44.
    const WaveCase cases[] = {
        {"whole", good, true},
        {"odd chunk before the data", good.substr(0, 36) + "LIST" + U32(3) + std::string("abc") + '\0' + good.substr(36), true},
        {"data longer than the file", Patched(40, U32(0x7FFFFFF0u)), false},
        {"data one byte longer than the file", Patched(40, U32(1601)), false},
        {"truncated samples", good.substr(0, good.size() - 10), false},
        {"not RIFF", Patched(0, "RIFX"), false},
        {"not WAVE", Patched(8, "AVI "), false},
        {"no format", Patched(12, "junk"), false},
        {"compressed", Patched(20, std::string("\x02\x00", 2)), false},
        {"no channels", Patched(22, std::string("\x00\x00", 2)), false},
        {"rate 0", Patched(24, U32(0)), false},
        {"12 bits", Patched(34, std::string("\x0c\x00", 2)), false},
        {"header only", good.substr(0, 11), false},
        {"empty", std::string(), false},
    };
    QVTempFolder folder;
    for (const WaveCase& c : cases)
    {
        const std::filesystem::path path = folder.WriteFile("case.wav", c.bytes);
        EXPECT_EQ(QVCheckWaveFile(QVString(path.string())), c.valid) << c.name;
    }
    EXPECT_FALSE(QVCheckWaveFile(QVString((folder.GetPath() / "missing.wav").string())));
}
} // namespace
