// Fonts rasterised in process: the face found by fontconfig, and measured strings against
// FreeType's own advances for the same file, size and style.

#include "platform/toolkit/QVFontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Both ends are included, so 0x7E - 0x20 + 1 = 95 characters come back, in ascending order. The
// size test counts on that number, and '?' (0x3F), the default character, is among them.
std::vector<uint32_t> PrintableAscii()
{
    std::vector<uint32_t> characters;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        characters.push_back(c);
    return characters;
}

// The text's width by FreeType: the rounded advances of the file's glyphs at the size (96
// pixels per inch), and the rounded line height.
void MeasureWithFreeType(const std::string& inFile, int32_t inIndex, int32_t inSize, const std::u16string& inText,
                         int32_t& outWidth, int32_t& outLineHeight)
{
    // ASSERT_EQ returns from the function it stands in and so needs one that returns void; that is
    // why the two results leave through reference parameters.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, inFile.c_str(), inIndex, &face), 0);
    // The size is in 1/64 points and a width of 0 means the same as the height. At 96 pixels per
    // inch, size 12 goes in as 768 and gives 12 * 96 / 72 = 16 pixels per em.
    ASSERT_EQ(FT_Set_Char_Size(face, 0, inSize * 64, 96, 96), 0);
    outWidth = 0;
    for (char16_t c : inText)
    {
        ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
        // Advances are in 1/64 pixel, and adding 32 (half a pixel) before the shift rounds to the
        // nearest pixel. Each glyph is rounded on its own: two advances of 600 (9.375 pixels) add
        // up to 9 + 9 = 18, while rounding their sum would give 19.
        outWidth += static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    }
    outLineHeight = static_cast<int32_t>((face->size->metrics.height + 32) >> 6);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(QVFontRasterizer, MeasuredStringsMatchFreeTypeAdvances)
{
    struct FaceCase
    {
        const char* mFace;
        int32_t mSize;
        bool mBold;
        bool mItalic;
        const char* mFileName;
    };
    // The fourth row spells the face in lower case: the lookup must still find the file, while
    // mSourceFace must keep the spelling of the request.
    const FaceCase cases[] = {
        {"DejaVu Sans", 12, false, false, "DejaVuSans.ttf"},
        {"DejaVu Sans", 12, true, false, "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans", 12, false, true, "DejaVuSans-Oblique.ttf"},
        {"dejavu sans", 24, true, true, "DejaVuSans-BoldOblique.ttf"},
        {"DejaVu Sans Mono", 11, false, false, "DejaVuSansMono.ttf"},
    };
    const std::u16string text = u"The quick brown fox, 42 jumps!";
    for (const FaceCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mFace) + " " + std::to_string(c.mSize) + (c.mBold ? " bold" : "") +
                     (c.mItalic ? " italic" : ""));
        // The last field is mAcceptSubstitute. With false, a face that isn't installed stops the
        // test at QVFindFontFile instead of letting some other font be measured.
        QVFontRequest request{c.mFace, c.mSize, c.mBold, c.mItalic, false};
        std::string file;
        // A font file can hold several faces, so the index found here goes to FreeType with the
        // path, and both sides measure the same face.
        int32_t index = -1;
        ASSERT_TRUE(QVFindFontFile(request, file, index));
        EXPECT_EQ(file.substr(file.rfind('/') + 1), c.mFileName);
        QVSpriteFont font;
        std::string error;
        ASSERT_TRUE(QVRasterizeSpriteFont(request, PrintableAscii(), font, error)) << error;
        EXPECT_EQ(font.mGlyphs.size(), 95u);
        EXPECT_EQ(font.mDefaultCharacter, static_cast<uint32_t>('?'));
        EXPECT_EQ(font.mSourceFace, c.mFace);
        int32_t width = 0;
        int32_t lineHeight = 0;
        MeasureWithFreeType(file, index, c.mSize, text, width, lineHeight);
        float measuredWidth = 0;
        float measuredHeight = 0;
        font.MeasureString(text.c_str(), static_cast<int32_t>(text.size()), measuredWidth, measuredHeight);
        // Exact comparison of floats works here because the expected values are sums of whole
        // pixels, small enough for a float to hold without rounding.
        EXPECT_EQ(measuredWidth, static_cast<float>(width));
        EXPECT_EQ(measuredHeight, static_cast<float>(lineHeight));
        // Every glyph's bitmap lies inside the atlas and carries some coverage (but the space).
        for (const QVSpriteFont::Glyph& glyph : font.mGlyphs)
        {
            // These two are ASSERTs because the loops below use the rectangle to index the atlas;
            // a rectangle beyond it has to end the test before any pixel is read.
            ASSERT_LE(glyph.mRight, font.mAtlasWidth);
            ASSERT_LE(glyph.mBottom, font.mAtlasHeight);
            if (glyph.mCharacter == ' ')
                continue;
            int32_t covered = 0;
            // The atlas is one byte a pixel, row after row, with right and bottom exclusive. Each
            // comparison adds 1 for a pixel above zero, so covered counts pixels and doesn't sum
            // their values.
            for (int32_t y = glyph.mTop; y < glyph.mBottom; ++y)
                for (int32_t x = glyph.mLeft; x < glyph.mRight; ++x)
                    covered += font.mAtlas[static_cast<size_t>(y * font.mAtlasWidth + x)] > 0;
            EXPECT_GT(covered, 0) << static_cast<char>(glyph.mCharacter);
        }
    }
}

TEST(QVFontRasterizer, FaceNotInstalledIsRefusedUnlessASubstituteWillDo)
{
    QVFontRequest request{"No Such Face Anywhere", 12, false, false, false};
    std::string file;
    int32_t index = 0;
    EXPECT_FALSE(QVFindFontFile(request, file, index));
    QVSpriteFont font;
    std::string error;
    EXPECT_FALSE(QVRasterizeSpriteFont(request, PrintableAscii(), font, error));
    // The message has to name the face that was asked for, so that a failed load can be traced to
    // its request.
    EXPECT_NE(error.find("No Such Face Anywhere"), std::string::npos);
    // Only this flag changes between the refused call and the accepted one, so the flag alone
    // accounts for the different result.
    request.mAcceptSubstitute = true;
    EXPECT_TRUE(QVRasterizeSpriteFont(request, PrintableAscii(), font, error)) << error;
    EXPECT_FALSE(font.mGlyphs.empty());
    // Characters the face lacks are left out; the default character stands in for them.
    QVFontRequest sans{"DejaVu Sans", 12, false, false, false};
    // Three characters are asked for and two glyphs come back, as 0xE000 lies in Unicode's private
    // use area and this face has no glyph for it. The '?' must be in the list, or there would be
    // no default to fall back on.
    ASSERT_TRUE(QVRasterizeSpriteFont(sans, {'?', 'A', 0xE000}, font, error)) << error;
    ASSERT_EQ(font.mGlyphs.size(), 2u);
    EXPECT_EQ(font.FindGlyph(0xE000), font.FindGlyph('?'));
}
} // namespace
