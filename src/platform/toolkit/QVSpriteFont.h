#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A bitmap font: one alpha atlas and a glyph table, as a sprite font of the tool kit holds them.
// The atlas keeps coverage only (no colour, so nothing is premultiplied: a pixel draws as the
// text colour with alpha = coverage). Pure data: measuring and the cache file need no GPU; the
// menu pass uploads the atlas when it first draws.
//
// A glyph's cell is x offset + source width + x advance: drawing puts the bitmap at the pen plus
// the x offset and moves the pen by the whole cell.
class QVSpriteFont
{
public:
    struct Glyph
    {
        uint32_t mCharacter = 0;
        // Source rectangle in the atlas, in pixels.
        int32_t mLeft = 0;
        int32_t mTop = 0;
        int32_t mRight = 0;
        int32_t mBottom = 0;
        float mXOffset = 0;
        // From the top of the line to the top of the bitmap.
        float mYOffset = 0;
        float mXAdvance = 0;
    };

    // Largest atlas side and glyph count a cache file may claim.
    static constexpr int32_t QV_MAX_ATLAS_SIDE = 4096;
    static constexpr int32_t QV_MAX_GLYPHS = 65536;

    // Glyphs must be sorted by character; FindGlyph searches them.
    std::vector<Glyph> mGlyphs;
    float mLineSpacing = 0;
    uint32_t mDefaultCharacter = 0;
    int32_t mAtlasWidth = 0;
    int32_t mAtlasHeight = 0;
    std::vector<uint8_t> mAtlas;
    // What the font was made for (the face as asked, size, style): a cache file whose name two
    // faces share after the name was made safe is told apart by it.
    std::string mSourceFace;

    // The glyph of the character; else the default character's; else null.
    const Glyph* FindGlyph(uint32_t inCharacter) const;
    // Width and height in pixels: the widest line's cells, and the line spacing down to the
    // last line that draws a glyph. '\n' starts a line; '\r' is skipped. Empty text is 0 x 0.
    void MeasureString(const char16_t* inText, int32_t inLength, float& outWidth, float& outHeight) const;
    // Every glyph's advance set so that all cells are the rounded-up mean cell.
    void MakeMonospaced();

    // The cache file's bytes (little-endian).
    std::vector<uint8_t> Encode() const;
    // Reads cache file bytes; false (with the reason) for anything malformed: a wrong header,
    // counts or sides beyond the limits, rectangles outside the atlas, unsorted glyphs,
    // numbers that are not finite, or bytes missing or left over. The font is unchanged then.
    bool Decode(const uint8_t* inBytes, size_t inSize, std::string& outError);
};
