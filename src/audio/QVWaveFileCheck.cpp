/*
 * Walks the chunks of a RIFF wave file and accepts it at the first data chunk, provided a usable
 * format chunk came before. Each chunk length is held against the real file size, and no samples
 * are read.
 */
#include "audio/QVWaveFileCheck.h"

#include "platform/os/QVOSPath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// Builds the value from little-endian bytes whatever the host's order: 10 27 00 00 in hex gives
// 10000.
uint32_t Read32(const unsigned char* inBytes)
{
    return static_cast<uint32_t>(inBytes[0]) | static_cast<uint32_t>(inBytes[1]) << 8 |
           static_cast<uint32_t>(inBytes[2]) << 16 | static_cast<uint32_t>(inBytes[3]) << 24;
}

uint16_t Read16(const unsigned char* inBytes)
{
    return static_cast<uint16_t>(inBytes[0] | inBytes[1] << 8);
}

// unique_ptr calls this only for a non-null file, so a failed open closes nothing and each early
// return closes the file.
struct FileCloser
{
    void operator()(std::FILE* inFile) const { std::fclose(inFile); }
};
} // namespace

bool QVCheckWaveFile(const QVString& inPath)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(QVOSResolvePath(inPath.c_str()).c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file.get());
    // This also catches a failed ftell(), which returns -1.
    if (end < 12 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    const uint64_t size = static_cast<uint64_t>(end);

    unsigned char header[12];
    if (std::fread(header, 1, 12, file.get()) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;

    bool format = false;
    uint32_t frameBytes = 0;
    uint64_t position = 12;
    while (position + 8 <= size)
    {
        unsigned char chunk[8];
        if (std::fseek(file.get(), static_cast<long>(position), SEEK_SET) != 0 ||
            std::fread(chunk, 1, 8, file.get()) != 8)
            return false;
        const uint64_t length = Read32(chunk + 4);
        position += 8;
        // The loop condition keeps position within size, so the subtraction cannot wrap. In a file
        // of 1044 bytes with data starting at 44, a length of 1000 passes and 1001 is refused.
        if (length > size - position)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            unsigned char fields[16];
            if (length < 16 || std::fread(fields, 1, 16, file.get()) != 16)
                return false;
            const uint16_t encoding = Read16(fields);
            const uint16_t channels = Read16(fields + 2);
            const uint32_t rate = Read32(fields + 4);
            const uint16_t bits = Read16(fields + 14);
            // PCM, or the extensible header that names PCM further on.
            if ((encoding != 1 && encoding != 0xFFFE) || channels < 1 || channels > 8 || rate == 0 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return false;
            // Two channels of 16 bits give 4 bytes a frame.
            frameBytes = channels * (bits / 8u);
            format = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
            return format && frameBytes > 0;
        // Chunks are padded to an even length.
        position += length + (length & 1u);
    }
    return false;
}
