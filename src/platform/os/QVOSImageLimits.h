#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Image files come from mods too, and an image's header alone decides how much memory its
// decoder takes and how long it runs: a 20-byte run-length TGA may claim 8192 x 33544 pixels,
// which the decoder fills from nothing. Before decoding, every reader of image files asks
// whether the file can account for the image its header claims: no side beyond the largest
// texture the GPU layer makes, and no more pixels than a file of its size can hold at the
// densest coding its format has, beyond a million pixels that any file may claim.
// PNG (deflate, down to 1 bit a pixel), JPEG (progressive end-of-band runs) and GIF (LZW) reach
// about 8 000 pixels a byte; every other format the decoder reads codes a run in two bytes or
// more (TGA, PSD and HDR runs of up to 128) or stores every pixel.
constexpr int32_t QV_OS_MAX_IMAGE_SIDE = 16384;
constexpr uint64_t QV_OS_IMAGE_PIXEL_ALLOWANCE = uint64_t(1) << 20;
constexpr uint64_t QV_OS_MAX_PIXELS_PER_BYTE_DEFLATED = 16384;
constexpr uint64_t QV_OS_MAX_PIXELS_PER_BYTE_RUNS = 128;

// inFile: the whole file (only its first bytes are read, for its format); inWidth, inHeight:
// what its header claims.
inline bool QVOSImageFitsFile(const unsigned char* inFile, size_t inFileBytes, int32_t inWidth, int32_t inHeight)
{
    if (inWidth <= 0 || inHeight <= 0 || inWidth > QV_OS_MAX_IMAGE_SIDE || inHeight > QV_OS_MAX_IMAGE_SIDE)
        return false;
    const auto startsWith = [&](const char* inMagic, size_t inLength) {
        return inFileBytes >= inLength && std::memcmp(inFile, inMagic, inLength) == 0;
    };
    const bool dense = startsWith("\x89PNG", 4) || startsWith("\xff\xd8", 2) || startsWith("GIF8", 4);
    const uint64_t perByte = dense ? QV_OS_MAX_PIXELS_PER_BYTE_DEFLATED : QV_OS_MAX_PIXELS_PER_BYTE_RUNS;
    const uint64_t pixels = static_cast<uint64_t>(inWidth) * static_cast<uint64_t>(inHeight);
    return pixels <= QV_OS_IMAGE_PIXEL_ALLOWANCE + static_cast<uint64_t>(inFileBytes) * perByte;
}

// What stb_image (2.27, Debian's) mishandles, refused by every reader before decoding:
// - a 16-bit PNM (P5 or P6 with a maximum above 255): converted to another channel count as if
//   it were 8 bits deep, the pixels come back half the size the caller reads, and the decoder's
//   own 16-to-8-bit step reads past them;
// - a PNG chunk longer than the rest of the file: the decoder first grows its buffer to the
//   length claimed (up to 2 GB for a file of a hundred bytes), then finds the data missing.
// inSixteenBit: what the decoder says of the file (stbi_is_16_bit_from_memory).
inline bool QVOSImageDecoderHandles(const unsigned char* inFile, size_t inFileBytes, bool inSixteenBit)
{
    const bool pnm = inFileBytes >= 2 && inFile[0] == 'P' && (inFile[1] == '5' || inFile[1] == '6');
    if (pnm && inSixteenBit)
        return false;
    constexpr size_t QV_PNG_SIGNATURE = 8;
    constexpr size_t QV_PNG_CHUNK_FRAME = 12; // length, type, CRC
    if (inFileBytes < QV_PNG_SIGNATURE || std::memcmp(inFile, "\x89PNG\r\n\x1a\n", QV_PNG_SIGNATURE) != 0)
        return true;
    for (size_t at = QV_PNG_SIGNATURE; inFileBytes - at >= QV_PNG_CHUNK_FRAME;)
    {
        const size_t length = (size_t(inFile[at]) << 24) | (size_t(inFile[at + 1]) << 16) | (size_t(inFile[at + 2]) << 8) |
                              size_t(inFile[at + 3]);
        if (length > inFileBytes - at - QV_PNG_CHUNK_FRAME)
            return false;
        if (std::memcmp(inFile + at + 4, "IEND", 4) == 0)
            break;
        at += QV_PNG_CHUNK_FRAME + length;
    }
    return true;
}

// Asked before the decoder reads even the header: a PNM header (P5, P6) whose width, height or
// maximum has more than nine digits overflows the decoder's signed integer as it reads it
// (stb_image 2.27 checks no bound), and what comes out is undefined. Such a file is refused;
// every other file passes on to the decoder's own checks.
inline bool QVOSImageHeaderReadable(const unsigned char* inFile, size_t inFileBytes)
{
    if (inFileBytes < 2 || inFile[0] != 'P' || (inFile[1] != '5' && inFile[1] != '6'))
        return true;
    constexpr int QV_PNM_HEADER_NUMBERS = 3;
    constexpr int QV_PNM_MAX_DIGITS = 9;
    const auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t at = 2;
    for (int number = 0; number < QV_PNM_HEADER_NUMBERS; ++number)
    {
        // Whitespace and comments (a '#' to the end of its line), as the decoder skips them.
        while (at < inFileBytes && (isSpace(inFile[at]) || inFile[at] == '#'))
        {
            if (inFile[at] == '#')
                while (at < inFileBytes && inFile[at] != '\n' && inFile[at] != '\r')
                    ++at;
            else
                ++at;
        }
        int digits = 0;
        for (; at < inFileBytes && inFile[at] >= '0' && inFile[at] <= '9'; ++at)
            if (++digits > QV_PNM_MAX_DIGITS)
                return false;
    }
    return true;
}
