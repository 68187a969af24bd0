#include "platform/toolkit/QVToolkitImageWriter.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
uint32_t Big32(const uint8_t* inBytes)
{
    return (uint32_t(inBytes[0]) << 24) | (uint32_t(inBytes[1]) << 16) | (uint32_t(inBytes[2]) << 8) | inBytes[3];
}

uint32_t BitwiseCrc32(const uint8_t* inBytes, size_t inCount)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < inCount; ++i)
    {
        crc ^= inBytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

struct Chunk
{
    std::string mType;
    std::vector<uint8_t> mData;
    bool mCrcRight = false;
};

std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& inFile)
{
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= inFile.size();)
    {
        const uint32_t size = Big32(&inFile[at]);
        if (at + 12 + size > inFile.size())
            break;
        Chunk chunk;
        chunk.mType.assign(reinterpret_cast<const char*>(&inFile[at + 4]), 4);
        chunk.mData.assign(inFile.begin() + at + 8, inFile.begin() + at + 8 + size);
        chunk.mCrcRight = BitwiseCrc32(&inFile[at + 4], 4 + size) == Big32(&inFile[at + 8 + size]);
        chunks.push_back(chunk);
        at += 12 + size;
    }
    return chunks;
}
} // namespace

// PNGs are written with their image data stored, not compressed, so that reading them back is
// a copy: sizes whose data fits one stored block and ones that need several. Every chunk's CRC
// and the zlib stream's Adler-32 are right, the file says 72 dots per inch before its data, and
// the decoder gives back every texel with its alpha.
TEST(QVToolkitImageWriterTest, PngRoundTripsThroughStoredBlocks)
{
    const struct
    {
        uint32_t mWidth;
        uint32_t mHeight;
    } sizes[] = {{1, 1}, {3, 2}, {200, 100}, {1024, 70}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.mWidth) + " x " + std::to_string(size.mHeight));
        std::vector<uint8_t> texels(size_t(size.mWidth) * size.mHeight * 4);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<uint8_t>(i * 7 + i / 5);
        std::vector<uint8_t> file;
        ASSERT_TRUE(QVEncodeImage(texels.data(), size.mWidth, size.mHeight, QVImageContainer::QV_IMAGE_PNG, file));

        const std::vector<Chunk> chunks = ReadChunks(file);
        ASSERT_EQ(chunks.size(), 4u);
        EXPECT_EQ(chunks[0].mType, "IHDR");
        EXPECT_EQ(chunks[1].mType, "pHYs");
        EXPECT_EQ(Big32(chunks[1].mData.data()), 2835u);
        EXPECT_EQ(chunks[2].mType, "IDAT");
        EXPECT_EQ(chunks[3].mType, "IEND");
        for (const Chunk& chunk : chunks)
            EXPECT_TRUE(chunk.mCrcRight) << chunk.mType;

        // The stream's raw bytes: every row behind its filter byte 0, then the Adler-32.
        std::vector<uint8_t> raw;
        for (uint32_t row = 0; row < size.mHeight; ++row)
        {
            raw.push_back(0);
            raw.insert(raw.end(), texels.begin() + row * size.mWidth * 4, texels.begin() + (row + 1) * size.mWidth * 4);
        }
        uint32_t a = 1, b = 0;
        for (uint8_t byte : raw)
        {
            a = (a + byte) % 65521u;
            b = (b + a) % 65521u;
        }
        const std::vector<uint8_t>& stream = chunks[2].mData;
        ASSERT_GE(stream.size(), raw.size() + 6);
        EXPECT_EQ(Big32(&stream[stream.size() - 4]), (b << 16) | a);

        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_EQ(width, static_cast<int>(size.mWidth));
        EXPECT_EQ(height, static_cast<int>(size.mHeight));
        EXPECT_EQ(channels, 4);
        EXPECT_EQ(std::memcmp(pixels, texels.data(), texels.size()), 0);
        stbi_image_free(pixels);
    }
}
