/*
 * Reads a texture back from the GPU, packs its rows tightly, encodes them in memory and writes the
 * result to disk. QVSaveTextureToFile drives the steps, and QVEncodeImage picks the encoder. PNG
 * is assembled here chunk by chunk with its own checksums, while BMP comes from stb_image_write
 * through a callback and then has its resolution fields patched. The file is opened only after
 * encoding has succeeded, so an encoding failure leaves an existing file untouched.
 */
#include "platform/toolkit/QVToolkitImageWriter.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace
{
// 72 dots per inch in pixels per metre, as both containers store it.
constexpr uint32_t kPixelsPerMetre = 2835;

// Joins a surrogate pair into one code point before encoding it, so such characters take four
// bytes.
std::string ToUtf8ToolkitImageWriter(const char16_t* inText)
{
    std::string text;
    for (const char16_t* unit = inText; unit && *unit; ++unit)
    {
        char32_t c = *unit;
        // Reading unit[1] stays in bounds: after the last character it is the terminator, which
        // fails the range test.
        if (c >= 0xD800 && c < 0xDC00 && unit[1] >= 0xDC00 && unit[1] < 0xE000)
        {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which the last branch writes as
            // F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit[1] - 0xDC00);
            ++unit;
        }
        if (c < 0x80)
        {
            text += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The write callback for stb_image_write. It appends, so the output may arrive in several pieces;
// inContext must be the target vector.
void AppendToVector(void* inContext, void* inData, int inSize)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(inContext);
    const auto* data = static_cast<const uint8_t*>(inData);
    bytes->insert(bytes->end(), data, data + inSize);
}

// Byte order of the BMP fields: 2835 is stored as 13 0B 00 00.
void PutLittle32(uint8_t* outBytes, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        outBytes[i] = static_cast<uint8_t>(inValue >> (8 * i));
}

// Byte order of the PNG fields: 2835 is stored as 00 00 0B 13.
void PutBig32(uint8_t* outBytes, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        outBytes[i] = static_cast<uint8_t>(inValue >> (24 - 8 * i));
}

// The PNG chunks' CRC-32, a byte at a time from a table.
uint32_t Crc32(const uint8_t* inBytes, size_t inCount)
{
    // Built on the first call and kept; C++ makes the initialisation of a local static
    // thread-safe.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> values{};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            // Subtracting the low bit from 0 gives all ones or zero, so the polynomial is applied
            // only when the bit shifted out was 1.
            for (int bit = 0; bit < 8; ++bit)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            values[n] = c;
        }
        return values;
    }();
    // Starting from all ones makes leading zero bytes affect the result; the final inversion
    // belongs to the same CRC definition.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < inCount; ++i)
        crc = table[(crc ^ inBytes[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* inBytes, size_t inCount)
{
    // The first sum starts at 1, so no input gives the value 1. A single byte 0x61 gives
    // 0x00620062.
    uint32_t a = 1;
    uint32_t b = 0;
    while (inCount > 0)
    {
        // The sums stay within 32 bits for this many bytes between reductions.
        const size_t run = std::min<size_t>(inCount, 5552);
        for (size_t i = 0; i < run; ++i)
        {
            a += inBytes[i];
            b += a;
        }
        // Reducing by 65521 brings both sums under 16 bits, which the packing in the return needs.
        a %= 65521u;
        b %= 65521u;
        inBytes += run;
        inCount -= run;
    }
    return (b << 16) | a;
}

// Appends a chunk: length, type, data, the CRC of type and data.
void AppendPngChunk(std::vector<uint8_t>& ioBytes, const char* inType, const uint8_t* inData, size_t inSize)
{
    const size_t start = ioBytes.size();
    // The 12 bytes are length, type and CRC, 4 each. Resizing may move the buffer, so inData must
    // not point into ioBytes.
    ioBytes.resize(start + 12 + inSize);
    uint8_t* chunk = ioBytes.data() + start;
    // The length counts the data alone, whereas the CRC below starts at the type.
    PutBig32(chunk, static_cast<uint32_t>(inSize));
    std::memcpy(chunk + 4, inType, 4);
    // IEND passes a null pointer, which memcpy must not be given even for zero bytes.
    if (inSize > 0)
        std::memcpy(chunk + 8, inData, inSize);
    PutBig32(chunk + 8 + inSize, Crc32(chunk + 4, 4 + inSize));
}

// A 32-bit PNG whose image data is stored rather than compressed: rows unfiltered, the zlib
// stream made of stored blocks. Its files are larger, but a reader only copies the pixels
// out, where decompressing them costs most of the reading: the game reads its generated sky
// (six images of a million pixels) on every start, twice (the texture records, the textures).
bool EncodeStoredPng(const uint8_t* inTexels, uint32_t inWidth, uint32_t inHeight, std::vector<uint8_t>& outBytes)
{
    const size_t rowBytes = static_cast<size_t>(inWidth) * 4;
    // Dividing keeps the test itself from overflowing and limits the raw data to 0x7FFFFFFF bytes.
    // The height must not be 0, which QVEncodeImage ensures.
    if (rowBytes + 1 > 0x7FFFFFFFu / inHeight)
        return false;
    std::vector<uint8_t> raw((rowBytes + 1) * inHeight);
    for (uint32_t row = 0; row < inHeight; ++row)
    {
        uint8_t* line = raw.data() + row * (rowBytes + 1);
        line[0] = 0; // filter: none
        std::memcpy(line + 1, inTexels + row * rowBytes, rowBytes);
    }
    // A stored block carries its length in 16 bits, so this is the most one block can hold.
    constexpr size_t kBlock = 65535;
    // Rounds up: 100 x 200 pixels make 401 * 200 = 80200 raw bytes, split into blocks of 65535 and
    // 14665.
    const size_t blocks = std::max<size_t>(1, (raw.size() + kBlock - 1) / kBlock);
    std::vector<uint8_t> stream;
    stream.reserve(2 + raw.size() + blocks * 5 + 4);
    // The two header bytes read as one big-endian number must be a multiple of 31: 0x7801 is 30721
    // = 31 * 991. Changing either byte means working out the check bits again.
    stream.push_back(0x78); // deflate, 32K window
    stream.push_back(0x01); // no preset dictionary, fastest; the header's check bits
    for (size_t at = 0, block = 0; block < blocks; ++block, at += kBlock)
    {
        const size_t size = std::min(kBlock, raw.size() - at);
        const uint16_t length = static_cast<uint16_t>(size);
        // Readers compare the length with its complement: 14665 is 0x3949, stored with 0xC6B6.
        const uint16_t complement = static_cast<uint16_t>(~length);
        // Each block ends on a byte boundary, so the three header bits can be written as a whole
        // byte with zero padding.
        stream.push_back(block + 1 == blocks ? 1 : 0); // final flag, stored type
        stream.push_back(static_cast<uint8_t>(length));
        stream.push_back(static_cast<uint8_t>(length >> 8));
        stream.push_back(static_cast<uint8_t>(complement));
        stream.push_back(static_cast<uint8_t>(complement >> 8));
        stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                      raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    // Covers the raw rows with their filter bytes, not the block headers, and is stored high byte
    // first.
    const uint32_t adler = Adler32(raw.data(), raw.size());
    for (int i = 0; i < 4; ++i)
        stream.push_back(static_cast<uint8_t>(adler >> (24 - 8 * i)));

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    outBytes.assign(kSignature, kSignature + 8);
    uint8_t header[13];
    PutBig32(header, inWidth);
    PutBig32(header + 4, inHeight);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // red, green, blue, alpha
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // not interlaced
    AppendPngChunk(outBytes, "IHDR", header, sizeof(header));
    // The physical pixel size, before the image data as the format asks.
    uint8_t resolution[9];
    PutBig32(resolution, kPixelsPerMetre);
    PutBig32(resolution + 4, kPixelsPerMetre);
    resolution[8] = 1; // unit: the metre
    AppendPngChunk(outBytes, "pHYs", resolution, sizeof(resolution));
    AppendPngChunk(outBytes, "IDAT", stream.data(), stream.size());
    AppendPngChunk(outBytes, "IEND", nullptr, 0);
    return true;
}

// The file is opened with O_CREAT, so ENOENT generally means a missing folder, hence the path
// result and not a file one.
QVResult ResultOfErrno(int inError)
{
    switch (inError)
    {
    case ENOENT:
    case ENOTDIR:
        return QV_E_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return QV_E_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return QV_E_DISK_FULL;
    default:
        return QV_E_FAIL;
    }
}

// Replaces the file; a partly written one is deleted.
QVResult WriteFile(const std::string& inPath, const std::vector<uint8_t>& inBytes)
{
    const int descriptor = open(inPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return ResultOfErrno(errno);
    int error = QVOSWriteAll(descriptor, reinterpret_cast<const char*>(inBytes.data()), inBytes.size());
    // close can report a write error that was delayed until then; an earlier error takes
    // precedence.
    if (close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
        // The code was saved in error beforehand, because unlink may overwrite errno.
        unlink(inPath.c_str());
        return ResultOfErrno(error);
    }
    return QV_S_OK;
}
} // namespace

bool QVEncodeImage(const uint8_t* inTexels, uint32_t inWidth, uint32_t inHeight, QVImageContainer inContainer,
                   std::vector<uint8_t>& outBytes)
{
    outBytes.clear();
    // Zero sides must stop here, since EncodeStoredPng divides by the height.
    if (!inTexels || inWidth == 0 || inHeight == 0)
        return false;
    const int width = static_cast<int>(inWidth);
    const int height = static_cast<int>(inHeight);
    if (inContainer == QVImageContainer::QV_IMAGE_PNG)
        return EncodeStoredPng(inTexels, inWidth, inHeight, outBytes);
    // Drops every fourth byte, the alpha, as the BMP is written with three channels.
    std::vector<uint8_t> rgb(static_cast<size_t>(inWidth) * inHeight * 3);
    for (size_t texel = 0, count = static_cast<size_t>(inWidth) * inHeight; texel < count; ++texel)
        std::memcpy(&rgb[texel * 3], &inTexels[texel * 4], 3);
    // 54 bytes are the 14-byte file header and the 40-byte info header; the check keeps the
    // patches at offsets 38 and 42 inside the buffer.
    if (!stbi_write_bmp_to_func(&AppendToVector, &outBytes, width, height, 3, rgb.data()) || outBytes.size() < 54)
        return false;
    // The info header's horizontal and vertical resolution.
    PutLittle32(&outBytes[38], kPixelsPerMetre);
    PutLittle32(&outBytes[42], kPixelsPerMetre);
    return true;
}

QVResult QVSaveTextureToFile(QVGpuDevice* inDevice, QVGpuContext* inContext, QVGpuTexture2D* inTexture,
                             QVImageContainer inContainer, const char16_t* inPath)
{
    if (!inDevice || !inContext || !inTexture || !inPath)
        return QV_E_INVALIDARG;
    // Works on a copy of the source's description, so the staging texture keeps its size and
    // format while the usage and flags change.
    QVGpuTexture2DDesc desc = inTexture->GetDesc();
    if (desc.Format != QV_FORMAT_R8G8B8A8_UNORM || desc.SampleDesc.Count != 1 || desc.Width == 0 || desc.Height == 0)
        return QV_E_INVALIDARG;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Usage = QV_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = QV_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    QVGpuPtr<QVGpuTexture2D> staging;
    if (const QVResult result = inDevice->CreateTexture2D(&desc, nullptr, staging.ReleaseAndGetAddressOf());
        QVFailed(result))
        return result;
    inContext->CopyResource(staging.Get(), inTexture);
    QVGpuMappedSubresource mapped;
    if (const QVResult result = inContext->Map(staging.Get(), 0, QV_MAP_READ, 0, &mapped); QVFailed(result))
        return result;
    const size_t rowBytes = static_cast<size_t>(desc.Width) * 4;
    std::vector<uint8_t> texels(rowBytes * desc.Height);
    const auto* source = static_cast<const uint8_t*>(mapped.pData);
    // Mapped rows may be padded: at width 100 and a pitch of 512, row 2 starts at byte 1024 in the
    // source but at 800 in texels. A pitch of 0 is taken as tightly packed.
    const size_t pitch = mapped.RowPitch ? mapped.RowPitch : rowBytes;
    // A null source skips the copy without returning, so Unmap still runs before the failure is
    // reported.
    for (uint32_t row = 0; source && row < desc.Height; ++row)
        std::memcpy(&texels[row * rowBytes], source + row * pitch, rowBytes);
    inContext->Unmap(staging.Get(), 0);
    if (!source)
        return QV_E_FAIL;

    std::vector<uint8_t> bytes;
    if (!QVEncodeImage(texels.data(), desc.Width, desc.Height, inContainer, bytes))
        return QV_E_FAIL;
    return WriteFile(QVOSResolvePath(ToUtf8ToolkitImageWriter(inPath)), bytes);
}
