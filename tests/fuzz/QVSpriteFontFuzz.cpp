// Fuzz target for sprite-font cache files: the cache folder is writable by anyone who can write
// the game's folder, and a mod may ship one. Any bytes are refused or give a font whose glyphs
// all lie inside its atlas, which encodes back to the same bytes and measures and monospaces
// without reading outside its tables.
#include "platform/toolkit/QVSpriteFont.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    QVSpriteFont font;
    std::string error;
    if (!font.Decode(inData, inSize, error))
        return 0;
    if (font.Encode() != std::vector<uint8_t>(inData, inData + inSize))
        std::abort();
    for (const QVSpriteFont::Glyph& glyph : font.mGlyphs)
    {
        if (glyph.mRight > font.mAtlasWidth || glyph.mBottom > font.mAtlasHeight || glyph.mLeft < 0 || glyph.mTop < 0)
            std::abort();
    }
    const char16_t text[] = u"Text\twith\nlines \u2014 and ?\r\n";
    float width = 0;
    float height = 0;
    font.MeasureString(text, static_cast<int32_t>(sizeof(text) / sizeof(text[0]) - 1), width, height);
    font.MakeMonospaced();
    font.MeasureString(text, static_cast<int32_t>(sizeof(text) / sizeof(text[0]) - 1), width, height);
    return 0;
}
