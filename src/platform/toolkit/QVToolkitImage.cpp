/*
 * Loads an image file into memory, decodes it with stb_image and creates a texture and view from
 * the pixels. The header checks run before the decode, because the decoder allocates by the size
 * the header claims. The requested format and the file's own layout then decide the decoded
 * channel count and width, and the texel size carries that choice on to the upload. When mips are
 * wanted, CreateWithMips builds the smaller levels on the CPU and passes them together with the
 * base level. The caller's pointers are filled only once both texture and view exist.
 */
#include "platform/toolkit/QVToolkitImage.h"

#include "platform/gpu/QVGpuLog.h"
#include "platform/os/QVOSImageLimits.h"
#include "platform/os/QVOSPath.h"

#include <stb/stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Encodes each 16-bit unit on its own as one to three bytes: 0x00E9 becomes C3 A9. A null pointer
// gives an empty string.
std::string ToUtf8(const char16_t* inText)
{
    std::string text;
    for (const char16_t* unit = inText; unit && *unit; ++unit)
    {
        const char32_t c = *unit;
        if (c < 0x80)
        {
            text += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

bool ReadFile(const std::string& inPath, std::vector<unsigned char>& outBytes, int& outError)
{
    // The deleter closes the file on each return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(inPath.c_str(), "rb"), &std::fclose);
    if (!file)
    {
        outError = errno;
        return false;
    }
    // The buffer takes the whole file at once where its size is known (a saved sky face is
    // megabytes); what is read beyond that size still comes in.
    struct stat status{};
    // A failed fstat only loses the reservation; the read loop does not depend on the size.
    if (fstat(fileno(file.get()), &status) == 0 && status.st_size > 0)
        outBytes.reserve(static_cast<size_t>(status.st_size));
    unsigned char buffer[65536];
    for (size_t count = 0; (count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0;)
        outBytes.insert(outBytes.end(), buffer, buffer + count);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart. An empty file is a success with no bytes.
    outError = std::ferror(file.get()) ? EIO : 0;
    return outError == 0;
}

struct StbFree
{
    void operator()(void* inPixels) const { stbi_image_free(inPixels); }
};

// The levels below level 0, each texel the rounded mean of the 2 x 2 texels above it (the last
// row or column counted twice where a side is odd), down to 1 x 1. Made here rather than on the
// GPU: the software rasteriser compiles a shader for every mipmap generation, which cost a
// start-up more than all its image decoding.
template <typename Channel>
std::vector<std::vector<Channel>> MakeMipLevels(const Channel* inBase, uint32_t inWidth, uint32_t inHeight,
                                                uint32_t inChannels)
{
    std::vector<std::vector<Channel>> levels;
    const Channel* above = inBase;
    uint32_t width = inWidth;
    uint32_t height = inHeight;
    // A 5 x 2 base yields levels of 2 x 1 and 1 x 1; a 1 x 1 base yields none.
    while (width > 1 || height > 1)
    {
        // Halving rounds down, and a side that has reached 1 stays there while the other one
        // shrinks.
        const uint32_t nextWidth = std::max(1u, width / 2);
        const uint32_t nextHeight = std::max(1u, height / 2);
        std::vector<Channel> level(static_cast<size_t>(nextWidth) * nextHeight * inChannels);
        for (uint32_t y = 0; y < nextHeight; ++y)
        {
            const uint32_t y0 = std::min(2 * y, height - 1);
            // In a 4 x 1 image, y1 would be row 1, which does not exist; the clamp makes it row 0,
            // so that row counts twice in the mean.
            const uint32_t y1 = std::min(2 * y + 1, height - 1);
            for (uint32_t x = 0; x < nextWidth; ++x)
            {
                const uint32_t x0 = std::min(2 * x, width - 1);
                const uint32_t x1 = std::min(2 * x + 1, width - 1);
                for (uint32_t c = 0; c < inChannels; ++c)
                {
                    const auto at = [&](uint32_t inX, uint32_t inY) {
                        return static_cast<uint32_t>(above[(static_cast<size_t>(inY) * width + inX) * inChannels + c]);
                    };
                    // The texels are widened to 32 bits first, because four 16-bit values can add
                    // up to 262140.
                    const uint32_t sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    // Adding 2 rounds to nearest: 1, 2, 2 and 2 sum to 7 and give 2, where plain
                    // division would give 1.
                    level[(static_cast<size_t>(y) * nextWidth + x) * inChannels + c] = static_cast<Channel>((sum + 2) / 4);
                }
            }
        }
        levels.push_back(std::move(level));
        // The local vector has been moved from, so the next source pointer is taken from the
        // stored one.
        above = levels.back().data();
        width = nextWidth;
        height = nextHeight;
    }
    return levels;
}

// Creates the texture with every level as initial data.
template <typename Channel>
QVResult CreateWithMips(QVGpuDevice* inDevice, const QVGpuTexture2DDesc& inDesc, const void* inPixels,
                        uint32_t inChannels, const char* inName, QVGpuTexture2D** outTexture)
{
    // The entries of data only point into these vectors and into inPixels, so both must outlive
    // the CreateTexture2D call.
    const std::vector<std::vector<Channel>> levels =
        MakeMipLevels(static_cast<const Channel*>(inPixels), inDesc.Width, inDesc.Height, inChannels);
    std::vector<QVGpuSubresourceData> data;
    data.push_back(QVGpuSubresourceData{inPixels, inDesc.Width * inChannels * static_cast<uint32_t>(sizeof(Channel)), 0});
    for (size_t level = 0; level < levels.size(); ++level)
    {
        // Entry 0 is the base, so levels[level] is mip level + 1. The shift matches the repeated
        // halving in MakeMipLevels: a width of 5 gives 2, then 1, and the row size depends on the
        // two agreeing.
        const uint32_t width = std::max(1u, inDesc.Width >> (level + 1));
        data.push_back(QVGpuSubresourceData{levels[level].data(),
                                            width * inChannels * static_cast<uint32_t>(sizeof(Channel)), 0});
    }
    return inDevice->CreateTexture2D(&inDesc, data.data(), outTexture, inName);
}
} // namespace

QVResult QVLoadImageTexture(QVGpuDevice* inDevice, QVGpuContext* inContext, const char16_t* inPath, uint32_t inFormat,
                            bool inMips, QVGpuTexture2D** outTexture, QVGpuShaderResourceView** outView)
{
    // Cleared before the argument check, so the caller sees null after any failure.
    if (outTexture)
        *outTexture = nullptr;
    if (outView)
        *outView = nullptr;
    if (!inDevice || !inContext || !inPath)
        return QV_E_INVALIDARG;
    // The unresolved path is kept for log messages and the texture's name; the resolved one is
    // used only to open the file.
    const std::string logical = ToUtf8(inPath);
    std::vector<unsigned char> bytes;
    int error = 0;
    if (!ReadFile(QVOSResolvePath(logical), bytes, error))
    {
        if (error == ENOENT || error == ENOTDIR)
            return error == ENOENT ? QV_E_FILE_NOT_FOUND : QV_E_PATH_NOT_FOUND;
        return error == EACCES ? QV_E_ACCESS_DENIED : QV_E_FAIL;
    }
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!QVOSImageHeaderReadable(data, bytes.size()))
    {
        QVGpuLog("Image " + logical + " cannot be decoded: a number of its header is too long");
        return QV_E_FAIL;
    }
    if (!stbi_info_from_memory(data, size, &width, &height, &channels))
    {
        QVGpuLog("Image " + logical + " cannot be decoded: " + stbi_failure_reason());
        return QV_E_FAIL;
    }
    // This has to precede the decode, which allocates memory for the claimed width and height.
    if (!QVOSImageFitsFile(data, bytes.size(), width, height))
    {
        QVGpuLog("Image " + logical + " is refused: its header claims " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels, more than its " + std::to_string(bytes.size()) + " bytes can hold");
        return QV_E_FAIL;
    }
    const bool sixteenBit = stbi_is_16_bit_from_memory(data, size) != 0;
    if (!QVOSImageDecoderHandles(data, bytes.size(), sixteenBit))
    {
        QVGpuLog("Image " + logical + " is refused: 16-bit PNM files are not read");
        return QV_E_FAIL;
    }
    uint32_t format = QV_FORMAT_R8G8B8A8_UNORM;
    uint32_t texelBytes = 4;
    std::unique_ptr<void, StbFree> pixels;
    // Tested before the grey case, so a 16-bit grey image becomes four 16-bit channels and not R8.
    if (inFormat != QV_FORMAT_R8G8B8A8_UNORM && sixteenBit)
    {
        // The final 4 forces four decoded channels whatever the file holds, which the 8-byte texel
        // relies on.
        pixels.reset(stbi_load_16_from_memory(data, size, &width, &height, &channels, 4));
        format = QV_FORMAT_R16G16B16A16_UNORM;
        texelBytes = 8;
    }
    else if (inFormat != QV_FORMAT_R8G8B8A8_UNORM && channels == 1)
    {
        pixels.reset(stbi_load_from_memory(data, size, &width, &height, &channels, 1));
        format = QV_FORMAT_R8_UNORM;
        texelBytes = 1;
    }
    else
    {
        // Also takes grey with alpha, whose channel count of 2 matches neither case above.
        pixels.reset(stbi_load_from_memory(data, size, &width, &height, &channels, 4));
    }
    if (!pixels)
    {
        QVGpuLog("Image " + logical + " cannot be decoded: " + stbi_failure_reason());
        return QV_E_FAIL;
    }

    QVGpuTexture2DDesc desc;
    desc.Width = static_cast<uint32_t>(width);
    desc.Height = static_cast<uint32_t>(height);
    desc.MipLevels = inMips ? 0 : 1;
    desc.Format = format;
    desc.BindFlags = QV_BIND_SHADER_RESOURCE | (inMips ? QV_BIND_RENDER_TARGET : 0u);
    desc.MiscFlags = inMips ? QV_RESOURCE_MISC_GENERATE_MIPS : 0u;
    QVGpuPtr<QVGpuTexture2D> texture;
    QVResult result;
    // Eight bytes mean four 16-bit channels. In the other mip case channels are one byte each, so
    // texelBytes doubles as the channel count.
    if (inMips && texelBytes == 8)
        result = CreateWithMips<uint16_t>(inDevice, desc, pixels.get(), 4, logical.c_str(), texture.ReleaseAndGetAddressOf());
    else if (inMips)
        result = CreateWithMips<uint8_t>(inDevice, desc, pixels.get(), texelBytes, logical.c_str(),
                                         texture.ReleaseAndGetAddressOf());
    else
    {
        QVGpuSubresourceData initial{pixels.get(), desc.Width * texelBytes, 0};
        result = inDevice->CreateTexture2D(&desc, &initial, texture.ReleaseAndGetAddressOf(), logical.c_str());
    }
    if (QVFailed(result))
        return result;
    QVGpuPtr<QVGpuShaderResourceView> view;
    result = inDevice->CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf());
    if (QVFailed(result))
        return result;
    // Ownership passes to the caller only here, so a failed view creation does not hand out a
    // texture alone.
    if (outTexture)
        *outTexture = texture.Detach();
    if (outView)
        *outView = view.Detach();
    return QV_S_OK;
}
