#include "platform/os/QVOSImageLimits.h"

#include <gtest/gtest.h>

#include <string>

// What a file's header may claim, by the file's size and format.
TEST(QVOSImageLimits, AnImageMustFitItsFile)
{
    struct Case
    {
        const char* name;
        std::string head; // the file's first bytes (its format)
        size_t bytes;
        int32_t width;
        int32_t height;
        bool fits;
    };
    const std::string png = "\x89PNG\r\n\x1a\n";
    const std::string tga = std::string("\0\0\x0a", 3);
    const Case cases[] = {
        {"small image, tiny file", tga, 20, 1024, 1024, true},          // within the allowance
        {"run-length bomb", tga, 20, 8194, 33544, false},               // the fuzzer's 20-byte TGA
        {"bomb within the sides", tga, 20, 4096, 4096, false},
        {"runs within 128 pixels a byte", tga, 65536, 4096, 2304, true}, // 1 M + 64 K x 128
        {"runs beyond 128 pixels a byte", tga, 65536, 4096, 2305, false},
        {"deflated dense", png, 4096, 8192, 8320, true}, // 1 M + 4 K x 16 K
        {"deflated beyond dense", png, 4096, 8192, 8321, false},
        {"JPEG counts as dense", "\xff\xd8\xff", 4096, 8192, 8192, true},
        {"GIF counts as dense", "GIF89a", 4096, 8192, 8192, true},
        {"side beyond the largest texture", png, 1 << 30, 16385, 1, false},
        {"largest texture side", png, 1 << 30, 16384, 16384, true},
        {"zero side", png, 100, 0, 5, false},
        {"negative side", png, 100, 5, -1, false},
        {"one-byte file", "\x89", 1, 4, 4, true},
    };
    for (const Case& c : cases)
    {
        // Only the first bytes are read (as far as the file goes): the head stands for the file.
        const std::string file = c.head + std::string(8, '\0');
        EXPECT_EQ(QVOSImageFitsFile(reinterpret_cast<const unsigned char*>(file.data()), c.bytes, c.width, c.height), c.fits)
            << c.name;
    }
}

// The decoder's 16-bit PNM conversion gives half the pixels its reader expects, and it grows
// its buffer to a PNG chunk's claimed length before reading it: such files are refused; other
// 16-bit files, 8-bit PNM and PNG whose chunks fit (or that simply end early) are not.
TEST(QVOSImageLimits, FilesTheDecoderMishandlesAreRefused)
{
    struct Case
    {
        const char* head;
        bool sixteenBit;
        bool handled;
    };
    const Case cases[] = {
        {"P6\n2 1\n65535\n", true, false}, {"P5\n2 1\n1000\n", true, false}, {"P6\n2 1\n255\n", false, true},
        {"\x89PNG\r\n\x1a\n", true, true}, {"P", true, true},
    };
    for (const Case& c : cases)
    {
        const std::string head(c.head);
        EXPECT_EQ(QVOSImageDecoderHandles(reinterpret_cast<const unsigned char*>(head.data()), head.size(), c.sixteenBit),
                  c.handled)
            << head;
    }
}

TEST(QVOSImageLimits, PngChunksMustFitTheFile)
{
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const auto chunk = [](uint32_t inLength, const char* inType, size_t inDataBytes) {
        std::string bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((inLength >> shift) & 0xff);
        return bytes + inType + std::string(inDataBytes, 'x') + "CRC!";
    };
    const std::string header = chunk(13, "IHDR", 13);
    struct Case
    {
        const char* name;
        std::string file;
        bool handled;
    };
    const Case cases[] = {
        {"whole", signature + header + chunk(5, "IDAT", 5) + chunk(0, "IEND", 0), true},
        {"ends early", signature + header + chunk(5, "IDAT", 5), true},
        {"cut inside a chunk frame", signature + header + "\0\0", true},
        {"a chunk longer than the file", signature + header + chunk(0x7ffffff0u, "IDAT", 5), false},
        {"a chunk one byte too long", signature + header + chunk(6, "IDAT", 5), false},
        {"the header chunk too long", signature + chunk(14, "IHDR", 13), false},
        {"bytes after the end chunk", signature + header + chunk(0, "IEND", 0) + "\xff\xff\xff\xff", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVOSImageDecoderHandles(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size(), false),
                  c.handled)
            << c.name;
    }
}

// The PNM header numbers the decoder reads into a signed integer: nine digits pass, ten are
// refused wherever they stand (after comments and any whitespace too); other formats pass.
TEST(QVOSImageLimitsTest, PnmHeaderNumbersLongerThanNineDigitsAreRefused)
{
    struct Case
    {
        const char* name;
        std::string file;
        bool readable;
    };
    const Case cases[] = {
        {"plain", "P6\n64 32\n255\n", true},
        {"nine digits", "P5 999999999 999999999 999999999\n", true},
        {"ten digits in the width", "P5 1234567890 1 255\n", false},
        {"ten digits in the maximum", "P6\n1 1\n0000000255\n", false},
        {"after a comment", "P6\n# made by hand\n12345678901 1 255\n", false},
        {"the fuzzer's header", "P5" + std::string(54, '6') + "\n\n3255", false},
        {"cut short", "P6 12", true},
        {"not a PNM", "P3 12345678901 1 255", true},
        {"a PNG", "\x89PNG\r\n\x1a\n", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QVOSImageHeaderReadable(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size()),
                  c.readable)
            << c.name;
    }
}
