// Sprite fonts: measuring, monospacing, and the cache file's bytes (a round trip, and every
// malformed form refused).

#include "platform/toolkit/QVSpriteFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Three glyphs in a 16 x 8 atlas: 'a' 4 wide with advance 5, 'b' 6 wide, '?' the default.
QVSpriteFont MakeFont()
{
    QVSpriteFont font;
    font.mSourceFace = "Test Face";
    font.mLineSpacing = 10;
    font.mDefaultCharacter = '?';
    // The fields are the character, left, top, right, bottom, x offset, y offset and x advance. A
    // cell is x offset + (right - left) + x advance: 0 + 3 + 1 = 4 for '?', 1 + 4 + 0 = 5 for 'a'
    // and 0 + 6 + 2 = 8 for 'b'. The glyphs must stand in ascending order of character, as Decode
    // refuses them otherwise.
    font.mGlyphs = {{'?', 0, 0, 3, 7, 0, 1, 1}, {'a', 3, 0, 7, 7, 1, 2, 0}, {'b', 7, 0, 13, 8, 0, 0, 2}};
    font.mAtlasWidth = 16;
    font.mAtlasHeight = 8;
    font.mAtlas.assign(16 * 8, 0);
    // The 128 pixels get the values 0 to 127, all different, so a pixel that is moved or lost in
    // the cache file shows up in the comparison.
    for (size_t i = 0; i < font.mAtlas.size(); ++i)
        font.mAtlas[i] = static_cast<uint8_t>(i);
    return font;
}

TEST(QVSpriteFont, MeasuresCellsAndLines)
{
    const QVSpriteFont font = MakeFont();
    struct MeasureCase
    {
        const char16_t* mText;
        float mWidth;
        float mHeight;
    };
    // The width is that of the widest line: "ab" is 5 + 8 = 13, and "a\r\nb" is 8, with nothing
    // added for the '\r'. 'z' has no glyph and takes the cell of '?', so "zz" is 4 + 4 = 8. A line
    // break at the end adds no height, which leaves "a\n" at 10 and "\n" at 0.
    const MeasureCase cases[] = {
        {u"", 0, 0},        {u"a", 5, 10},         {u"ab", 13, 10},  {u"ba\nb", 13, 20},
        {u"a\r\nb", 8, 20}, {u"zz", 8, 10},        {u"\n", 0, 0},    {u"a\n", 5, 10},
    };
    for (const MeasureCase& c : cases)
    {
        // Starting from -1 makes the empty string's case prove that MeasureString writes both
        // results, since untouched values would not equal 0.
        float width = -1;
        float height = -1;
        font.MeasureString(c.mText, static_cast<int32_t>(std::char_traits<char16_t>::length(c.mText)), width, height);
        EXPECT_EQ(width, c.mWidth);
        EXPECT_EQ(height, c.mHeight);
    }
}

TEST(QVSpriteFont, MonospacingGivesEveryGlyphTheMeanCell)
{
    QVSpriteFont font = MakeFont();
    // Cells 4, 5 and 8: the mean 17 / 3 rounds up to 6.
    font.MakeMonospaced();
    for (const QVSpriteFont::Glyph& glyph : font.mGlyphs)
        EXPECT_EQ(glyph.mXOffset + static_cast<float>(glyph.mRight - glyph.mLeft) + glyph.mXAdvance, 6.0f);
    // Without glyphs there is no mean cell to compute; the call must still return and leave the
    // font empty.
    QVSpriteFont empty;
    empty.MakeMonospaced();
    EXPECT_TRUE(empty.mGlyphs.empty());
}

TEST(QVSpriteFont, CacheFileRoundTrips)
{
    const QVSpriteFont font = MakeFont();
    const std::vector<uint8_t> bytes = font.Encode();
    QVSpriteFont read;
    std::string error;
    ASSERT_TRUE(read.Decode(bytes.data(), bytes.size(), error)) << error;
    // Encoding again and comparing all the bytes also covers the fields not checked one by one
    // below, such as the line spacing and the default character.
    EXPECT_EQ(read.Encode(), bytes);
    EXPECT_EQ(read.mSourceFace, "Test Face");
    ASSERT_EQ(read.mGlyphs.size(), 3u);
    EXPECT_EQ(read.mGlyphs[2].mXAdvance, 2.0f);
    EXPECT_EQ(read.mAtlas, font.mAtlas);
}

TEST(QVSpriteFont, MalformedCacheFilesAreRefused)
{
    const std::vector<uint8_t> good = MakeFont().Encode();
    // Offsets: magic 0, face length 8, face 12 (9 bytes), line spacing 21, default 25, glyph
    // count 29, glyphs 33 (32 bytes each), atlas width 129, height 133, pixels 137.
    auto patch = [&](size_t inAt, uint32_t inValue) {
        // Every call starts from a fresh copy of the good file, so a patched case differs in one
        // value only. The value is copied with memcpy because offsets such as 21 are not aligned
        // for a 32-bit write.
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + inAt, &inValue, 4);
        return bytes;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    uint32_t infinityBits = 0;
    std::memcpy(&infinityBits, &infinity, 4);
    struct BadCase
    {
        const char* mName;
        std::vector<uint8_t> mBytes;
    };
    // The values sit close to the rule they break. Offset 33 + 64 + 12 is the right edge of 'b',
    // and 17 is one past the atlas width of 16. '!' (0x21) as the second character sorts before
    // '?' (0x3F). A height of 9 needs 16 * 9 = 144 pixels where the file holds 128.
    const BadCase cases[] = {
        {"empty", {}},
        {"wrong magic", patch(0, 0x41414141)},
        {"face longer than the file", patch(8, 0x7FFFFFFF)},
        {"infinite line spacing", patch(21, infinityBits)},
        {"glyph count beyond the file", patch(29, 60000)},
        {"glyph count beyond the limit", patch(29, 0xFFFFFFFF)},
        {"glyph outside the atlas", patch(33 + 32 * 2 + 12, 17)},
        {"negative rectangle", patch(33 + 4, 0xFFFFFFFF)},
        {"unsorted glyphs", patch(33 + 32, '!')},
        {"infinite advance", patch(33 + 28, infinityBits)},
        {"atlas side beyond the limit", patch(129, 5000)},
        {"atlas larger than the pixels", patch(133, 9)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"bytes left over", [&] { auto b = good; b.push_back(0); return b; }()},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVSpriteFont font = MakeFont();
        // The marker shows that a refused Decode leaves the font's earlier face name in place.
        font.mSourceFace = "kept";
        std::string error;
        EXPECT_FALSE(font.Decode(c.mBytes.data(), c.mBytes.size(), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(font.mSourceFace, "kept");
    }
}
} // namespace

namespace
{
// The fuzz target's seeds stay cache files the decoder accepts.
TEST(QVSpriteFont, FuzzSeedFilesDecode)
{
    // The test needs QV_SOURCE_DIR in the environment, naming the root of the source tree.
    const std::filesystem::path seeds =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "tests" / "fuzz" / "corpus" / "fuzz_sprite_fonts";
    int32_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds))
    {
        // rfind with position 0 matches only at the start of the name, so files whose names begin
        // with "crash-" are passed over; they aren't held to decoding.
        if (entry.path().filename().string().rfind("crash-", 0) == 0)
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        QVSpriteFont font;
        std::string error;
        EXPECT_TRUE(font.Decode(bytes.data(), bytes.size(), error)) << error;
        EXPECT_GT(font.mGlyphs.size(), 90u);
        ++count;
    }
    // Without this check a folder with no seeds in it would pass, as the loop would test nothing.
    EXPECT_GE(count, 1);
}
} // namespace
