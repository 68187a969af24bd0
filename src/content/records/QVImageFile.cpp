/*
 * Reads one image file whole into memory and decodes it with stb_image. Load joins two steps:
 * FindPath turns a name into a path through the current context's texture folder and the content
 * manager, and LoadPath reads, checks and decodes that path.
 */
#include "content/records/QVImageFile.h"

#include "content/manager/QVContentManager.h"
#include "platform/os/QVOSImageLimits.h"
#include "platform/os/QVOSPath.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"

#include <stb/stb_image.h>

#include <fstream>
#include <limits>
#include <vector>

QVImageFile::~QVImageFile() = default;

// stb_image allocated the pixels, so they go back through its own free function, not delete.
void QVImageFile::Free::operator()(uint8_t* inPixels) const
{
    stbi_image_free(inPixels);
}

bool QVImageFile::Load(QVEnum inName, int32_t inChannels)
{
    return LoadPath(FindPath(inName), inChannels);
}

QVString QVImageFile::FindPath(QVEnum inName)
{
    return QVContentManager::Get().ResolveModPath(QVContext::GetDirectoryName(QV_DIR_TEXTURES) + inName.GetString());
}

bool QVImageFile::LoadPath(const QVString& inPath, int32_t inChannels)
{
    // The old image goes first, so every failed return below leaves null pixels and zero sizes.
    mpPixels.reset();
    mWidth = mHeight = mFileChannels = 0;
    std::ifstream file(QVOSResolvePath(inPath.GetView()), std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    // Read at once: a saved sky face is megabytes, which a character at a time took longer to
    // read than to decode.
    const std::streamoff length = file.tellg();
    // tellg gives -1 on failure, and stb_image takes the length as an int.
    if (length <= 0 || length > std::numeric_limits<int>::max())
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length))
        return false;
    const int size = static_cast<int>(bytes.size());
    if (bytes.empty() || bytes.size() != static_cast<size_t>(size))
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!QVOSImageHeaderReadable(bytes.data(), bytes.size()) ||
        !stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) ||
        !QVOSImageFitsFile(bytes.data(), bytes.size(), width, height) ||
        !QVOSImageDecoderHandles(bytes.data(), bytes.size(), stbi_is_16_bit_from_memory(bytes.data(), size) != 0))
        return false;
    // channels receives the file's own count: an RGB file loaded with inChannels 4 has four bytes
    // per pixel here but mFileChannels 3.
    mpPixels.reset(stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, inChannels));
    if (!mpPixels)
        return false;
    mWidth = width;
    mHeight = height;
    mFileChannels = channels;
    return true;
}
