#pragma once

#include "platform/toolkit/QVSpriteFont.h"

#include <cstdint>
#include <string>
#include <vector>

// What a sprite font is made of: an installed font family by name, a size in points (at 96
// pixels per inch, as the tool kit's font builder measures) and a style.
struct QVFontRequest
{
    std::string mFace;
    int32_t mSize = 12;
    bool mBold = false;
    bool mItalic = false;
    // Take fontconfig's substitute when no family of that name is installed (the fallback font
    // asks for a generic family such as "sans-serif"); else such a face counts as missing.
    bool mAcceptSubstitute = false;
};

// The installed font file fontconfig picks for the request and the face index inside it; false
// when nothing matches (or, without mAcceptSubstitute, only another family does). Nothing is
// started: fontconfig reads its configuration and cache in this process.
bool QVFindFontFile(const QVFontRequest& inRequest, std::string& outPath, int32_t& outIndex);

// Rasterises the characters of the request's face with FreeType into outFont (coverage atlas,
// glyphs sorted by character, line spacing of the face's size). A style the face's files lack
// is made up: bold by widening the outlines, italic by slanting them. Characters the face has
// no glyph for are left out. False (with the reason) when the face cannot be found or read.
bool QVRasterizeSpriteFont(const QVFontRequest& inRequest, const std::vector<uint32_t>& inCharacters,
                           QVSpriteFont& outFont, std::string& outError);
