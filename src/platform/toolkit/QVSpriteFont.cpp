/*
 * Measures text against a bitmap font's glyph table, and turns the font into a little-endian byte
 * block and back. Encode and Decode walk the same fields in the same order, so a change to one
 * needs the matching change in the other. Decode fills a separate font and moves it into place
 * only after the last check, which is how a failure leaves the object as it was. Its order check
 * also guards the sorting that FindGlyph's binary search rests on, and MeasureString depends on
 * that search for its glyphs.
 */
#include "platform/toolkit/QVSpriteFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Eight bytes with no terminating null, so they are written and compared by count and not as a C
// string.
constexpr char kMagic[8] = {'Q', 'V', 'S', 'P', 'F', 'N', 'T', '1'};
constexpr int32_t kMaxFaceLength = 1024;

void PutU32(std::vector<uint8_t>& ioBytes, uint32_t inValue)
{
    for (int32_t i = 0; i < 4; ++i)
        ioBytes.push_back(static_cast<uint8_t>(inValue >> (8 * i)));
}

// Copies the bit pattern and does not convert the number, so Reader::F32 gets back exactly the
// same float.
void PutF32(std::vector<uint8_t>& ioBytes, float inValue)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &inValue, 4);
    PutU32(ioBytes, bits);
}

// Reads little-endian values from a byte range; a read past its end fails and stays failed.
class Reader
{
public:
    Reader(const uint8_t* inBytes, size_t inSize) : mpBytes(inBytes), mSize(inSize) {}
    bool U32(uint32_t& outValue)
    {
        // The position moves only after a check like this one, so it stays within mSize and the
        // unsigned subtraction does not wrap.
        if (mSize - mAt < 4 || mSize < mAt)
            return false;
        outValue = 0;
        for (int32_t i = 0; i < 4; ++i)
            outValue |= static_cast<uint32_t>(mpBytes[mAt + static_cast<size_t>(i)]) << (8 * i);
        mAt += 4;
        return true;
    }
    bool I32(int32_t& outValue)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        outValue = static_cast<int32_t>(bits);
        return true;
    }
    bool F32(float& outValue)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        std::memcpy(&outValue, &bits, 4);
        // Infinities and NaN count as a failed read, although outValue has already been written by
        // then.
        return std::isfinite(outValue);
    }
    bool Bytes(size_t inCount, const uint8_t*& outBytes)
    {
        // Comparing with what is left avoids an addition that could overflow. The result points
        // into the caller's buffer, so it is valid only as long as that buffer.
        if (mSize - mAt < inCount)
            return false;
        outBytes = mpBytes + mAt;
        mAt += inCount;
        return true;
    }
    size_t Left() const { return mSize - mAt; }

private:
    const uint8_t* mpBytes;
    size_t mSize;
    size_t mAt = 0;
};
} // namespace

const QVSpriteFont::Glyph* QVSpriteFont::FindGlyph(uint32_t inCharacter) const
{
    // The second pass runs only when the character itself has no glyph.
    for (uint32_t character : {inCharacter, mDefaultCharacter})
    {
        const auto found = std::lower_bound(mGlyphs.begin(), mGlyphs.end(), character,
                                            [](const Glyph& g, uint32_t c) { return g.mCharacter < c; });
        if (found != mGlyphs.end() && found->mCharacter == character)
            return &*found;
    }
    return nullptr;
}

void QVSpriteFont::MeasureString(const char16_t* inText, int32_t inLength, float& outWidth, float& outHeight) const
{
    outWidth = 0;
    outHeight = 0;
    float x = 0;
    float y = 0;
    for (int32_t i = 0; i < inLength; ++i)
    {
        const char16_t c = inText[i];
        if (c == u'\r')
            continue;
        if (c == u'\n')
        {
            x = 0;
            y += mLineSpacing;
            continue;
        }
        const Glyph* glyph = FindGlyph(c);
        if (!glyph)
            continue;
        // With an x offset of 1, a 8 pixel wide source and an advance of 2, the pen moves 11
        // pixels.
        x += glyph->mXOffset + static_cast<float>(glyph->mRight - glyph->mLeft) + glyph->mXAdvance;
        // An advance can be negative, so the widest pen position is kept and not the final one.
        outWidth = std::max(outWidth, x);
        // Height grows only when a glyph is found: at a line spacing of 20, "A\n" measures 20 and
        // "A\nB" measures 40.
        outHeight = std::max(outHeight, y + mLineSpacing);
    }
}

void QVSpriteFont::MakeMonospaced()
{
    // Without glyphs the mean below would divide by zero.
    if (mGlyphs.empty())
        return;
    float sum = 0;
    for (const Glyph& glyph : mGlyphs)
        sum += glyph.mXOffset + static_cast<float>(glyph.mRight - glyph.mLeft) + glyph.mXAdvance;
    // Cells of 7 and 10 average 8.5 and round up to 9. A glyph 9 wide with offset 1 then gets an
    // advance of -1.
    const float cell = std::ceil(sum / static_cast<float>(mGlyphs.size()));
    for (Glyph& glyph : mGlyphs)
        glyph.mXAdvance = cell - (static_cast<float>(glyph.mRight - glyph.mLeft) + glyph.mXOffset);
}

std::vector<uint8_t> QVSpriteFont::Encode() const
{
    std::vector<uint8_t> bytes(kMagic, kMagic + 8);
    PutU32(bytes, static_cast<uint32_t>(mSourceFace.size()));
    bytes.insert(bytes.end(), mSourceFace.begin(), mSourceFace.end());
    PutF32(bytes, mLineSpacing);
    PutU32(bytes, mDefaultCharacter);
    PutU32(bytes, static_cast<uint32_t>(mGlyphs.size()));
    for (const Glyph& glyph : mGlyphs)
    {
        // One record is eight 4-byte fields, 32 bytes; Decode divides by that size to bound the
        // glyph count.
        PutU32(bytes, glyph.mCharacter);
        for (int32_t value : {glyph.mLeft, glyph.mTop, glyph.mRight, glyph.mBottom})
            PutU32(bytes, static_cast<uint32_t>(value));
        PutF32(bytes, glyph.mXOffset);
        PutF32(bytes, glyph.mYOffset);
        PutF32(bytes, glyph.mXAdvance);
    }
    PutU32(bytes, static_cast<uint32_t>(mAtlasWidth));
    PutU32(bytes, static_cast<uint32_t>(mAtlasHeight));
    bytes.insert(bytes.end(), mAtlas.begin(), mAtlas.end());
    return bytes;
}

bool QVSpriteFont::Decode(const uint8_t* inBytes, size_t inSize, std::string& outError)
{
    Reader reader(inBytes, inSize);
    const uint8_t* magic = nullptr;
    if (!reader.Bytes(8, magic) || std::memcmp(magic, kMagic, 8) != 0)
        return outError = "not a sprite font file", false;
    uint32_t faceLength = 0;
    const uint8_t* face = nullptr;
    if (!reader.U32(faceLength) || faceLength > kMaxFaceLength || !reader.Bytes(faceLength, face))
        return outError = "bad face name", false;
    QVSpriteFont font;
    font.mSourceFace.assign(reinterpret_cast<const char*>(face), faceLength);
    uint32_t glyphCount = 0;
    // The count is checked against the bytes left before the table is allocated: 100 remaining
    // bytes allow at most 3 records.
    if (!reader.F32(font.mLineSpacing) || font.mLineSpacing < 0 || !reader.U32(font.mDefaultCharacter) ||
        !reader.U32(glyphCount) || glyphCount > QV_MAX_GLYPHS || reader.Left() / 32 < glyphCount)
        return outError = "bad glyph table", false;
    font.mGlyphs.resize(glyphCount);
    for (Glyph& glyph : font.mGlyphs)
    {
        if (!reader.U32(glyph.mCharacter) || !reader.I32(glyph.mLeft) || !reader.I32(glyph.mTop) ||
            !reader.I32(glyph.mRight) || !reader.I32(glyph.mBottom) || !reader.F32(glyph.mXOffset) ||
            !reader.F32(glyph.mYOffset) || !reader.F32(glyph.mXAdvance))
            return outError = "bad glyph", false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // The side limits come first and keep the product small; the exact match then rejects both
    // missing and surplus bytes.
    if (!reader.U32(width) || !reader.U32(height) || width > QV_MAX_ATLAS_SIDE || height > QV_MAX_ATLAS_SIDE ||
        reader.Left() != static_cast<size_t>(width) * height)
        return outError = "bad atlas size", false;
    font.mAtlasWidth = static_cast<int32_t>(width);
    font.mAtlasHeight = static_cast<int32_t>(height);
    const uint8_t* pixels = nullptr;
    reader.Bytes(reader.Left(), pixels);
    font.mAtlas.assign(pixels, pixels + static_cast<size_t>(width) * height);
    for (size_t i = 0; i < font.mGlyphs.size(); ++i)
    {
        const Glyph& glyph = font.mGlyphs[i];
        // Right and bottom are exclusive, so they may equal the atlas size, and an empty rectangle
        // passes.
        if (glyph.mLeft < 0 || glyph.mTop < 0 || glyph.mRight < glyph.mLeft || glyph.mBottom < glyph.mTop ||
            glyph.mRight > font.mAtlasWidth || glyph.mBottom > font.mAtlasHeight)
            return outError = "glyph outside the atlas", false;
        // Using >= rejects duplicate characters as well as descending ones.
        if (i > 0 && font.mGlyphs[i - 1].mCharacter >= glyph.mCharacter)
            return outError = "glyphs not sorted", false;
    }
    *this = std::move(font);
    return true;
}
