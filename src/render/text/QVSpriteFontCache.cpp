/*
 * Finds or makes the sprite font for a face, size and style, and keeps it in memory and on disk.
 * GetFont takes the lock and lets ReadOrBuild try the memory map, then the cache file, then the
 * rasteriser. When that gives nothing, GetFallback goes through the same steps with a generic
 * family. ReadOrBuild and GetFallback use the shared map and build count without locking, so they
 * may only be called with the lock held.
 */
#include "render/text/QVSpriteFontCache.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileOpen.h"
#include "runtime/io/QVFileSystem.h"

#include <fstream>
#include <iterator>

namespace
{
const char* const kFallbackFile = "_default.spritefont";
// The fallback's family and size: whatever sans-serif face fontconfig knows.
const char* const kFallbackFamily = "sans-serif";
constexpr int32_t kFallbackSize = 12;

// False tells the caller to rasterise the font. outFont may then already hold another face's
// decoded data, so it must not be used as it is.
bool ReadFont(const QVString& inPath, const std::string& inFace, QVSpriteFont& outFont)
{
    if (!QVFileExists(inPath))
        return false;
    std::fstream file;
    if (!QVOpenFileStream(file, inPath, false))
        return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string error;
    if (!outFont.Decode(bytes.data(), bytes.size(), error))
    {
        QV_REPORT_ERROR("Font cache file is damaged and is made again: " + inPath + " (" + QVString(error.c_str()) + ")");
        return false;
    }
    // Two faces whose safe names agree share the file name: the file is the other face's.
    return outFont.mSourceFace == inFace;
}

void WriteFont(const QVString& inPath, const QVSpriteFont& inFont)
{
    std::fstream file;
    // A file that cannot be opened costs only the disk copy: the caller still keeps the font in
    // memory.
    if (!QVOpenFileStream(file, inPath, true))
    {
        QV_REPORT_ERROR("Cannot write font cache file: " + inPath);
        return;
    }
    const std::vector<uint8_t> bytes = inFont.Encode();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

const std::vector<uint32_t>& QVSpriteFontCache::GetCharacterSet()
{
    // Built on the first call; the language makes other threads wait for a static's
    // initialisation, so this needs no lock.
    static const std::vector<uint32_t> characters = [] {
        std::vector<uint32_t> set;
        for (uint32_t c = 0x20; c <= 0x7E; ++c)
            set.push_back(c);
        for (uint32_t c : {0x9u, 0xAEu, 0xA9u, 0xE2u, 0xE9u, 0xF6u, 0x2026u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u,
                           0x2013u, 0x2014u})
            set.push_back(c);
        return set;
    }();
    return characters;
}

QVString QVSpriteFontCache::MakeFileName(const QVString& inFace, float inSize, bool inBold, bool inItalic)
{
    std::string face;
    for (char c : inFace.GetStd())
    {
        // The limit and the replacement count bytes, so a letter of two UTF-8 bytes becomes two
        // underscores.
        if (static_cast<int32_t>(face.size()) >= QV_MAX_FACE_IN_NAME)
            break;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                          c == '-' || c == '_';
        face += keep ? c : '_';
    }
    QVString name(face.c_str());
    name += "_";
    // The fraction is dropped here as in GetFont's request, so 14.2 and 14.7 share one font:
    // "Sans" at 14.7 in bold gives "Sans_14_b.spritefont".
    name += QVString(static_cast<int>(inSize));
    if (inBold)
        name += "_b";
    if (inItalic)
        name += "_i";
    name += ".spritefont";
    return name;
}

QVSpriteFontCache::QVSpriteFontCache(const QVString& inFolder) : mFolder(inFolder)
{
}

int32_t QVSpriteFontCache::GetBuildCount() const
{
    // Locks even to read, since GetFont may be raising the count on another thread.
    QVScopedLock lock(mLock);
    return mBuildCount;
}

std::shared_ptr<const QVSpriteFont> QVSpriteFontCache::GetFont(const QVString& inFace, float inSize, bool inBold,
                                                              bool inItalic)
{
    QVScopedLock lock(mLock);
    QVFontRequest request;
    request.mFace = inFace.GetStd();
    request.mSize = static_cast<int32_t>(inSize);
    request.mBold = inBold;
    request.mItalic = inItalic;
    if (std::shared_ptr<const QVSpriteFont> font = ReadOrBuild(MakeFileName(inFace, inSize, inBold, inItalic), request))
        return font;
    // The set holds faces only, so other sizes and styles of a reported face stay quiet.
    if (mReportedFaces.insert(request.mFace).second)
        QV_REPORT_ERROR("Font face is not installed, the fallback font draws it: \"" + inFace + "\"");
    return GetFallback();
}

std::shared_ptr<const QVSpriteFont> QVSpriteFontCache::ReadOrBuild(const QVString& inFileName, const QVFontRequest& inRequest)
{
    const auto known = mFonts.find(inFileName.GetStd());
    // The file name does not identify a face: "A/B" and "A:B" both become "A_B". The exact face is
    // therefore compared as well.
    if (known != mFonts.end() && known->second->mSourceFace == inRequest.mFace)
        return known->second;
    // Joined without a separator, so mFolder has to end with one. The loop below also makes
    // folders only up to the last backslash: "a\b\" makes "a", then "a\b".
    const QVString path = mFolder + inFileName;
    auto font = std::make_shared<QVSpriteFont>();
    if (!ReadFont(path, inRequest.mFace, *font))
    {
        std::string error;
        // An empty face is never rasterised; null sends GetFont to the fallback.
        if (inRequest.mFace.empty() ||
            !QVRasterizeSpriteFont(inRequest, GetCharacterSet(), *font, error))
            return nullptr;
        ++mBuildCount;
        // The folder and any missing parent of it.
        for (size_t at = mFolder.GetStd().find('\\'); at != std::string::npos; at = mFolder.GetStd().find('\\', at + 1))
            QVMakeDirectory(QVString(mFolder.GetStd().substr(0, at).c_str()));
        WriteFont(path, *font);
    }
    // Replaces the entry of another face with the same file name; fonts handed out earlier live on
    // through their shared pointers.
    mFonts[inFileName.GetStd()] = font;
    return font;
}

std::shared_ptr<const QVSpriteFont> QVSpriteFontCache::GetFallback()
{
    QVFontRequest request;
    request.mFace = kFallbackFamily;
    request.mSize = kFallbackSize;
    // A generic family stands for whichever face is installed, so a substitute has to be accepted
    // here; GetFont does not set this flag.
    request.mAcceptSubstitute = true;
    std::shared_ptr<const QVSpriteFont> font = ReadOrBuild(kFallbackFile, request);
    if (!font)
        QV_REPORT_ERROR("No font is installed: the fallback font cannot be made");
    return font;
}
