#pragma once

#include "platform/toolkit/QVFontRasterizer.h"
#include "platform/toolkit/QVSpriteFont.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"

#include <map>
#include <memory>
#include <set>
#include <string>

// The sprite-font cache: one file per face, size and style in the cache folder (the font
// folder's "FontCache" in the game), rasterised in this process the first time it is asked
// for, read from then on, and kept in memory once read. A face that is not installed gets the fallback
// font ("_default.spritefont", made from the generic sans-serif family when missing) and is
// reported once per face. Shared by every render font (counted); any thread, under its lock.
//
// A face name comes from data or a mod: it only ever selects a font through fontconfig and,
// made safe (letters, digits, space, '-' and '_'; anything else '_', at most 64 characters),
// names a file inside the cache folder. No program is started.
class QVSpriteFontCache : public QVRefObject
{
public:
    static constexpr int32_t QV_MAX_FACE_IN_NAME = 64;
    // Printable ASCII, then tab, (R), (C), a-circumflex, e-acute, o-diaeresis, the ellipsis,
    // the curly quotes, the bullet and the en and em dashes.
    static const std::vector<uint32_t>& GetCharacterSet();
    // Face + "_" + size (truncated, "%d") + "_b" when bold + "_i" when italic + ".spritefont",
    // the face made safe.
    static QVString MakeFileName(const QVString& inFace, float inSize, bool inBold, bool inItalic);

    explicit QVSpriteFontCache(const QVString& inFolder);

    // The font for the request: from memory, else from its cache file, else rasterised and
    // written; the fallback when the face cannot be made. Null only when not even the
    // fallback can be made (no font installed at all), after a report.
    std::shared_ptr<const QVSpriteFont> GetFont(const QVString& inFace, float inSize, bool inBold, bool inItalic);

    const QVString& GetFolder() const { return mFolder; }
    // Fonts rasterised (not read from a file) so far.
    int32_t GetBuildCount() const;

private:
    std::shared_ptr<const QVSpriteFont> ReadOrBuild(const QVString& inFileName, const QVFontRequest& inRequest);
    std::shared_ptr<const QVSpriteFont> GetFallback();

    mutable QVMutex mLock;
    QVString mFolder;
    std::map<std::string, std::shared_ptr<const QVSpriteFont>> mFonts;
    std::set<std::string> mReportedFaces;
    int32_t mBuildCount = 0;
};
