#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include <memory>

// One image file of the texture folder, decoded to 8-bit pixels with the channels asked for.
// The file is looked up through the mods' overrides: a mod's image is the one the renderer
// loads, so it is the one read here. A file that cannot be read, that the decoder does not
// know or that it mishandles (QVOSImageDecoderHandles), or whose header claims more pixels than
// the file can account for (QVOSImageFitsFile) gives no pixels.
class QVImageFile
{
public:
    QVImageFile() = default;
    ~QVImageFile();
    QVImageFile(const QVImageFile&) = delete;
    QVImageFile& operator=(const QVImageFile&) = delete;

    // inName: relative to the texture folder; inChannels: 1 to 4. False, without pixels, when
    // the file gives no image.
    bool Load(QVEnum inName, int32_t inChannels);
    // The two halves of Load. The path of inName is found on the calling context's thread (its
    // texture folder, the mods' overrides); the decoding of that path touches no shared state
    // and may run on any thread.
    static QVString FindPath(QVEnum inName);
    bool LoadPath(const QVString& inPath, int32_t inChannels);

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // The channels the file itself stores (the pixels have the channels asked for).
    int32_t GetFileChannels() const { return mFileChannels; }
    // Rows top first, each pixel its channels; null before a successful load.
    const uint8_t* GetPixels() const { return mpPixels.get(); }

private:
    struct Free
    {
        void operator()(uint8_t* inPixels) const;
    };

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mFileChannels = 0;
    std::unique_ptr<uint8_t, Free> mpPixels;
};
