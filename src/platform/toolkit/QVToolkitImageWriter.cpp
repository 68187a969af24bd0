#include "platform/toolkit/QVToolkitImageWriter.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSPath.h"

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// 72 dots per inch in pixels per metre, as both containers store it.
constexpr uint32_t kPixelsPerMetre = 2835;

std::string ToUtf8(const char16_t* inText)
{
    std::string text;
    for (const char16_t* unit = inText; unit && *unit; ++unit)
    {
        char32_t c = *unit;
        if (c >= 0xD800 && c < 0xDC00 && unit[1] >= 0xDC00 && unit[1] < 0xE000)
        {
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

void AppendToVector(void* inContext, void* inData, int inSize)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(inContext);
    const auto* data = static_cast<const uint8_t*>(inData);
    bytes->insert(bytes->end(), data, data + inSize);
}

void PutLittle32(uint8_t* outBytes, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        outBytes[i] = static_cast<uint8_t>(inValue >> (8 * i));
}

void PutBig32(uint8_t* outBytes, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        outBytes[i] = static_cast<uint8_t>(inValue >> (24 - 8 * i));
}

uint32_t Crc32(const uint8_t* inBytes, size_t inCount)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < inCount; ++i)
    {
        crc ^= inBytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG's physical pixel size chunk, placed right after the header chunk (8 signature bytes,
// 25 bytes of IHDR) as the format asks: before the image data.
void InsertPngResolution(std::vector<uint8_t>& ioBytes)
{
    uint8_t chunk[21];
    PutBig32(chunk, 9);
    std::memcpy(chunk + 4, "pHYs", 4);
    PutBig32(chunk + 8, kPixelsPerMetre);
    PutBig32(chunk + 12, kPixelsPerMetre);
    chunk[16] = 1; // unit: the metre
    PutBig32(chunk + 17, Crc32(chunk + 4, 13));
    ioBytes.insert(ioBytes.begin() + 33, chunk, chunk + sizeof(chunk));
}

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
    if (close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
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
    if (!inTexels || inWidth == 0 || inHeight == 0)
        return false;
    const int width = static_cast<int>(inWidth);
    const int height = static_cast<int>(inHeight);
    if (inContainer == QVImageContainer::QV_IMAGE_PNG)
    {
        if (!stbi_write_png_to_func(&AppendToVector, &outBytes, width, height, 4, inTexels, width * 4) ||
            outBytes.size() < 33)
            return false;
        InsertPngResolution(outBytes);
        return true;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(inWidth) * inHeight * 3);
    for (size_t texel = 0, count = static_cast<size_t>(inWidth) * inHeight; texel < count; ++texel)
        std::memcpy(&rgb[texel * 3], &inTexels[texel * 4], 3);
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
    const size_t pitch = mapped.RowPitch ? mapped.RowPitch : rowBytes;
    for (uint32_t row = 0; source && row < desc.Height; ++row)
        std::memcpy(&texels[row * rowBytes], source + row * pitch, rowBytes);
    inContext->Unmap(staging.Get(), 0);
    if (!source)
        return QV_E_FAIL;

    std::vector<uint8_t> bytes;
    if (!QVEncodeImage(texels.data(), desc.Width, desc.Height, inContainer, bytes))
        return QV_E_FAIL;
    return WriteFile(QVOSResolvePath(ToUtf8(inPath)), bytes);
}
