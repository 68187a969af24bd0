/*
 * Turns an installed font into a sprite font on the CPU: fontconfig picks the file, FreeType draws
 * each glyph, and the bitmaps are then packed into one coverage atlas. QVFindFontFile and
 * QVRasterizeSpriteFont share the same matching step, which also reports whether the chosen face
 * is bold or italic itself, so that the rasteriser knows which style to make up. Glyphs are drawn
 * first and packed afterwards, because the atlas height is known once all the bitmaps are
 * measured. The result is built in a local font and moved out at the end, so a failed call leaves
 * the caller's font as it was.
 */
#include "platform/toolkit/QVFontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>

namespace
{
// The width is fixed and the height grows with the glyphs, up to QV_MAX_ATLAS_SIDE.
constexpr int32_t kAtlasWidth = 512;
// The empty texels keep a filtered sample at a glyph's edge from picking up its neighbour.
constexpr int32_t kPadding = 1;
// Pixels per inch of the size: the tool kit's builder measures points at 96.
constexpr FT_UInt kDpi = 96;

struct PatternDeleter
{
    void operator()(FcPattern* inPattern) const { FcPatternDestroy(inPattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// A font may carry several family names, for instance one per language, so each is compared,
// ignoring case, until fontconfig has no further entry.
bool FamilyMatches(FcPattern* inMatch, const std::string& inFace)
{
    FcChar8* family = nullptr;
    for (int id = 0; FcPatternGetString(inMatch, FC_FAMILY, id, &family) == FcResultMatch; ++id)
    {
        if (strcasecmp(reinterpret_cast<const char*>(family), inFace.c_str()) == 0)
            return true;
    }
    return false;
}

// The best match and whether it carries the style itself.
PatternPtr Match(const QVFontRequest& inRequest, bool& outHasBold, bool& outHasItalic)
{
    // Several threads may ask for their first font at once; call_once makes the others wait until
    // fontconfig is initialised.
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
    PatternPtr pattern(FcPatternCreate());
    if (!pattern || inRequest.mFace.empty())
        return nullptr;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(inRequest.mFace.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, inRequest.mBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, inRequest.mItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been made: the first applies the
    // configuration's rules and aliases, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return nullptr;
    // FcFontMatch returns the nearest font even when the family is not installed, so the name has
    // to be compared to notice a substitute.
    if (!inRequest.mAcceptSubstitute && !FamilyMatches(match.get(), inRequest.mFace))
        return nullptr;
    // These defaults stand when the match lacks the property, so such a face counts as neither
    // bold nor italic.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    // Demi-bold already counts as bold and an oblique face as italic, so neither is thickened or
    // slanted a second time.
    outHasBold = weight >= FC_WEIGHT_DEMIBOLD;
    outHasItalic = slant != FC_SLANT_ROMAN;
    return match;
}

struct LibraryDeleter
{
    void operator()(FT_Library inLibrary) const { FT_Done_FreeType(inLibrary); }
};
struct FaceDeleter
{
    void operator()(FT_Face inFace) const { FT_Done_Face(inFace); }
};

// FreeType's 26.6 values count 64ths of a pixel; adding 32 before the shift rounds to the nearest
// pixel. For example 100 (about 1.56 pixels) gives 132 >> 6 = 2.
int32_t Round26Dot6(FT_Pos inValue)
{
    return static_cast<int32_t>((inValue + 32) >> 6);
}

// The installed file (and face index in it) fontconfig matches the request with, and whether the
// match is bold and italic itself (else the rasteriser makes them).
bool FindFontFile(const QVFontRequest& inRequest, std::string& outPath, int32_t& outIndex, bool& outHasBold,
                  bool& outHasItalic)
{
    PatternPtr match = Match(inRequest, outHasBold, outHasItalic);
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return false;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The string belongs to the match pattern, which is freed on return, so it is copied here.
    outPath = reinterpret_cast<const char*>(file);
    outIndex = index;
    return true;
}
} // namespace

bool QVFindFontFile(const QVFontRequest& inRequest, std::string& outPath, int32_t& outIndex)
{
    bool hasBold = false;
    bool hasItalic = false;
    return FindFontFile(inRequest, outPath, outIndex, hasBold, hasItalic);
}

bool QVRasterizeSpriteFont(const QVFontRequest& inRequest, const std::vector<uint32_t>& inCharacters,
                           QVSpriteFont& outFont, std::string& outError)
{
    bool hasBold = false;
    bool hasItalic = false;
    std::string file;
    int32_t index = 0;
    if (!FindFontFile(inRequest, file, index, hasBold, hasItalic))
        return outError = "no installed font family \"" + inRequest.mFace + "\"", false;

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return outError = "FreeType could not start", false;
    // Declared before the face so that it is destroyed after it: FT_Done_Face needs a library that
    // is still alive.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), index, &rawFace) != 0)
        return outError = "FreeType could not read " + file, false;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    // Sizes below 1 are raised to 1. At 96 pixels per inch a size of 12 gives an em of 16 pixels.
    const int32_t size = std::max(1, inRequest.mSize);
    if (FT_Set_Char_Size(face.get(), 0, static_cast<FT_F26Dot6>(size) * 64, kDpi, kDpi) != 0)
        return outError = "FreeType could not size the face", false;
    const bool makeBold = inRequest.mBold && !hasBold;
    if (inRequest.mItalic && !hasItalic)
    {
        // A slant of about 11 degrees, as oblique faces have.
        FT_Matrix slant{0x10000, 0x3333, 0, 0x10000};
        // The face keeps the matrix and applies it in each later FT_Load_Glyph, so it must be set
        // before the loop. In 16.16 fixed point 0x3333 is about 0.2: a point 10 pixels above the
        // baseline moves 2 pixels right.
        FT_Set_Transform(face.get(), &slant, nullptr);
    }
    // One 24th of the em in 26.6 units, but at least half a pixel so that small text still looks
    // bolder. Size 12 gives 768 * 96 / 72 / 24 = 42, about 0.66 of a pixel; sizes up to 9 get 32.
    const FT_Pos emboldenStrength = std::max<FT_Pos>(32, static_cast<FT_Pos>(size) * 64 * kDpi / 72 / 24);

    QVSpriteFont font;
    font.mSourceFace = inRequest.mFace;
    font.mLineSpacing = static_cast<float>(Round26Dot6(face->size->metrics.height));
    const int32_t ascender = Round26Dot6(face->size->metrics.ascender);
    struct Bitmap
    {
        int32_t mWidth;
        int32_t mHeight;
        std::vector<uint8_t> mPixels;
    };
    // Runs parallel to font.mGlyphs: both are appended together, and the packing and copying below
    // pair them by index.
    std::vector<Bitmap> bitmaps;
    std::vector<uint32_t> characters(inCharacters);
    // Sorting here gives the glyphs their order by character; removing duplicates keeps a
    // character from taking two places in the atlas.
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    for (uint32_t character : characters)
    {
        const FT_UInt glyphIndex = FT_Get_Char_Index(face.get(), character);
        // Index 0 is the face's "missing glyph". Embedded bitmaps are refused because emboldening
        // and slanting need an outline.
        if (glyphIndex == 0 || FT_Load_Glyph(face.get(), glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        FT_Pos advance = slot->advance.x;
        if (makeBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            // Must come before FT_Render_Glyph, which replaces the outline with a bitmap. The
            // advance grows by the same amount so that thickened letters do not crowd each other.
            FT_Outline_Embolden(&slot->outline, emboldenStrength);
            advance += emboldenStrength;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap& source = slot->bitmap;
        Bitmap bitmap{static_cast<int32_t>(source.width), static_cast<int32_t>(source.rows), {}};
        bitmap.mPixels.resize(static_cast<size_t>(bitmap.mWidth) * static_cast<size_t>(bitmap.mHeight));
        // FreeType's rows may be padded, and with a negative pitch the bottom row comes first in
        // memory; the copy is tightly packed and top row first. A blank glyph such as a space has
        // no rows, but is still kept for its advance.
        for (int32_t row = 0; row < bitmap.mHeight; ++row)
        {
            const unsigned char* line = source.pitch >= 0 ? source.buffer + row * source.pitch
                                                          : source.buffer + (bitmap.mHeight - 1 - row) * -source.pitch;
            std::memcpy(bitmap.mPixels.data() + static_cast<size_t>(row) * static_cast<size_t>(bitmap.mWidth), line,
                        static_cast<size_t>(bitmap.mWidth));
        }
        QVSpriteFont::Glyph glyph;
        glyph.mCharacter = character;
        glyph.mXOffset = static_cast<float>(slot->bitmap_left);
        // FreeType measures the bitmap's top upwards from the baseline, the sprite font downwards
        // from the line's top: with an ascender of 15 and a top of 12 the offset is 3.
        glyph.mYOffset = static_cast<float>(ascender - slot->bitmap_top);
        // Holds what remains of the advance after the left offset and the bitmap's width, since
        // DrawString adds all three. An advance of 9 with offset 1 and width 7 stores 1; it may be
        // negative when the glyph overhangs its cell.
        glyph.mXAdvance = static_cast<float>(Round26Dot6(advance) - bitmap.mWidth - slot->bitmap_left);
        font.mGlyphs.push_back(glyph);
        bitmaps.push_back(std::move(bitmap));
    }

    // Shelf packing, a pixel apart.
    int32_t x = kPadding;
    int32_t y = kPadding;
    int32_t rowHeight = 0;
    for (size_t i = 0; i < font.mGlyphs.size(); ++i)
    {
        const Bitmap& bitmap = bitmaps[i];
        // Starts a new shelf below the tallest glyph of the current one when the glyph and its
        // right padding would pass the atlas edge.
        if (x + bitmap.mWidth + kPadding > kAtlasWidth)
        {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        QVSpriteFont::Glyph& glyph = font.mGlyphs[i];
        glyph.mLeft = x;
        glyph.mTop = y;
        glyph.mRight = x + bitmap.mWidth;
        glyph.mBottom = y + bitmap.mHeight;
        x += bitmap.mWidth + kPadding;
        rowHeight = std::max(rowHeight, bitmap.mHeight);
    }
    font.mAtlasWidth = kAtlasWidth;
    // Adds the last shelf and the bottom padding, then rounds up to a multiple of 4: y = 1 with a
    // row height of 20 makes 22, which becomes 24.
    font.mAtlasHeight = (y + rowHeight + kPadding + 3) / 4 * 4;
    if (font.mAtlasHeight > QVSpriteFont::QV_MAX_ATLAS_SIDE)
        return outError = "the glyphs do not fit an atlas", false;
    // Zero is no coverage, so the padding and the unused ends of the shelves stay transparent.
    font.mAtlas.assign(static_cast<size_t>(font.mAtlasWidth) * static_cast<size_t>(font.mAtlasHeight), 0);
    for (size_t i = 0; i < font.mGlyphs.size(); ++i)
    {
        const QVSpriteFont::Glyph& glyph = font.mGlyphs[i];
        const Bitmap& bitmap = bitmaps[i];
        for (int32_t row = 0; row < bitmap.mHeight; ++row)
            std::memcpy(font.mAtlas.data() + static_cast<size_t>(glyph.mTop + row) * kAtlasWidth + glyph.mLeft,
                        bitmap.mPixels.data() + static_cast<size_t>(row) * static_cast<size_t>(bitmap.mWidth),
                        static_cast<size_t>(bitmap.mWidth));
    }
    font.mDefaultCharacter = '?';
    outFont = std::move(font);
    return true;
}
