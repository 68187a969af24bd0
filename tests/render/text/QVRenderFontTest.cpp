// The renderer's fonts: the definition table, the cache file's name, a file written once and
// read afterwards, the fallback for a face that is not installed (reported once), fixed width,
// the metrics and the line limit of word wrapping.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "platform/toolkit/QVSpriteFont.h"
#include "render/text/QVRenderFont.h"
#include "render/text/QVSpriteFontCache.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Gives each test its own working folder, an open script state and a font cache inside that
// folder, so no cache file is left over from another test.
class QVRenderFontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScript.Open());
        // The path is relative and lands in the temporary folder, because mWorking is constructed
        // before SetUp runs.
        mCache = new QVSpriteFontCache("Data\\Fonts\\FontCache\\");
    }

    // Runs the table text as a script that assigns the global Definition, then has the font read
    // that global in Init. Each call replaces the global. inBold and inItalic are the style asked
    // for, separate from any Bold declared in the table. A script error fails the test but does
    // not stop it.
    QVSmartReference<QVRenderFont> MakeFont(const char* inTable, bool inBold = false, bool inItalic = false)
    {
        EXPECT_TRUE(mScript.RunString((std::string("Definition = ") + inTable).c_str()));
        QVSmartReference<QVRenderFont> font(new QVRenderFont(mCache.Get()));
        font->Init(mScript.GetGlobal("Definition"), inBold, inItalic);
        return font;
    }

    QVTempFolder mFolder;
    // Its initializer reads mFolder, so mFolder must stay declared above it. Members are destroyed
    // in reverse order, so the folder object also outlives the cache and the script.
    QVScopedCurrentPath mWorking{mFolder.GetPath()};
    QVScript mScript;
    QVSmartReference<QVSpriteFontCache> mCache;
};

// MakeFileName is static and works on its arguments alone, so no script or folder is set up.
TEST(QVSpriteFontCacheNames, FileNamesAreMadeSafe)
{
    struct NameCase
    {
        const char* mFace;
        float mSize;
        bool mBold;
        bool mItalic;
        const char* mName;
    };
    // The size is cut to a whole number (14.7 gives 14), and _b comes before _i. Each dot,
    // separator, quote or other character that a file name can't hold becomes one underscore: the
    // six characters of "..\\..\\" give six. A face is cut after 64 characters, so the 70 given
    // here lose their last six, and an empty face leaves just "_12".
    const NameCase cases[] = {
        {"DejaVu Sans", 14.7f, false, false, "DejaVu Sans_14.spritefont"},
        {"F", 14, true, false, "F_14_b.spritefont"},
        {"F", 9, true, true, "F_9_b_i.spritefont"},
        {"F", 9, false, true, "F_9_i.spritefont"},
        {"..\\..\\Windows\\x", 8, false, false, "______Windows_x_8.spritefont"},
        {"/etc/passwd\" /o", 8, false, false, "_etc_passwd_ _o_8.spritefont"},
        {"a.b:c*d?e|f<g>h", 8, false, false, "a_b_c_d_e_f_g_h_8.spritefont"},
        {"", 12, false, false, "_12.spritefont"},
        {"0123456789012345678901234567890123456789012345678901234567890123456789", 8, false, false,
         "0123456789012345678901234567890123456789012345678901234567890123_8.spritefont"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(QVSpriteFontCache::MakeFileName(c.mFace, c.mSize, c.mBold, c.mItalic).GetStd(), c.mName);
}

TEST_F(QVRenderFontTest, DefinitionTableAndDefaults)
{
    QVSmartReference<QVRenderFont> plain = MakeFont("{FontName = 'Plain', FontFace = 'DejaVu Sans'}");
    EXPECT_EQ(plain->GetName().GetString().GetStd(), "Plain");
    EXPECT_EQ(plain->GetSize(), 8.0f);
    EXPECT_EQ(plain->GetColor().x, 1.0f);
    EXPECT_EQ(plain->GetAlpha(), 1.0f);
    EXPECT_EQ(plain->GetVerticalAlign(), QV_VALIGN_CENTER);
    EXPECT_EQ(plain->GetHorizontalAlign(), QV_HALIGN_LEFT);
    EXPECT_TRUE(plain->GetWordWrap());
    EXPECT_FALSE(plain->IsFixedWidth());
    // No style is declared and none was asked for, so the two agree.
    EXPECT_TRUE(plain->IsDefaultStyle());

    QVSmartReference<QVRenderFont> styled = MakeFont(
        "{FontName = 'Styled', FontFace = 'DejaVu Sans', Size = 20, Color = {0.5, 0.25, 1}, Alpha = 0.5,"
        " VerticleAlign = 'Sideways', HorizontalAlign = 'Right', WordWrap = false, Bold = true}",
        false, false);
    EXPECT_EQ(styled->GetSize(), 20.0f);
    EXPECT_EQ(styled->GetColor().y, 0.25f);
    EXPECT_EQ(styled->GetAlpha(), 0.5f);
    // 'Sideways' is no known alignment and gives bottom, whereas leaving the key out gives centre,
    // as the plain font shows.
    EXPECT_EQ(styled->GetVerticalAlign(), QV_VALIGN_BOTTOM);
    EXPECT_EQ(styled->GetHorizontalAlign(), QV_HALIGN_RIGHT);
    EXPECT_FALSE(styled->GetWordWrap());
    // Bold declared, plain asked for: not the default style.
    EXPECT_FALSE(styled->IsDefaultStyle());
    // Bold is both declared and asked for, so this counts as the default style.
    EXPECT_TRUE(MakeFont("{FontName = 'Styled', FontFace = 'DejaVu Sans', Bold = true}", true, false)->IsDefaultStyle());
    for (const char* align : {"Top", "Bottom"})
    {
        QVSmartReference<QVRenderFont> font =
            MakeFont((std::string("{FontName = 'A', FontFace = 'DejaVu Sans', VerticleAlign = '") + align + "'}").c_str());
        EXPECT_EQ(font->GetVerticalAlign(), std::string(align) == "Top" ? QV_VALIGN_TOP : QV_VALIGN_BOTTOM);
    }
}

TEST_F(QVRenderFontTest, CacheFileIsWrittenOnceAndReadAfterwards)
{
    QVReportRecorder reports;
    const char* definition = "{FontName = 'Body', FontFace = 'DejaVu Sans', Size = 14.7}";
    // Bold and italic are asked for by argument, which puts _b_i in the file's name below.
    QVSmartReference<QVRenderFont> first = MakeFont(definition, true, true);
    ASSERT_NE(first->GetSpriteFont(), nullptr);
    EXPECT_EQ(mCache->GetBuildCount(), 1);
    // The font keeps the exact size, and only the file's name uses the truncated 14. Sizes 14.2
    // and 14.7 of one face and style therefore get the same file name.
    EXPECT_EQ(first->GetSize(), 14.7f);
    const std::filesystem::path file = mFolder.GetPath() / "Data" / "Fonts" / "FontCache" / "DejaVu Sans_14_b_i.spritefont";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Kept to show later that reading leaves the file alone and that a rebuild writes the same
    // bytes.
    const std::string bytes = QVReadFileBytes(file);

    // Another cache over the same folder (a later run) reads the file and builds nothing.
    mCache = new QVSpriteFontCache("Data\\Fonts\\FontCache\\");
    QVSmartReference<QVRenderFont> second = MakeFont(definition, true, true);
    // The count belongs to one cache object, so it starts from 0 here and stays there when the
    // file can be read.
    EXPECT_EQ(mCache->GetBuildCount(), 0);
    EXPECT_EQ(QVReadFileBytes(file), bytes);
    // Equal widths show that the glyph measures survive being written and read back.
    EXPECT_EQ(second->MeasureString(QVWString(u"Cached text")).x, first->MeasureString(QVWString(u"Cached text")).x);
    EXPECT_EQ(reports.GetCount(), 0u);

    // A damaged file is reported and made again.
    mFolder.WriteFile("Data/Fonts/FontCache/DejaVu Sans_14_b_i.spritefont", "QVSPFNT1 broken");
    // A new cache has loaded nothing yet, so it has to go to the damaged file.
    mCache = new QVSpriteFontCache("Data\\Fonts\\FontCache\\");
    QVSmartReference<QVRenderFont> third = MakeFont(definition, true, true);
    EXPECT_TRUE(reports.Contains("Font cache file is damaged and is made again"));
    EXPECT_EQ(mCache->GetBuildCount(), 1);
    // The rebuilt file replaces the damaged one and matches the first byte for byte, so building
    // has to give the same output for the same font.
    EXPECT_EQ(QVReadFileBytes(file), bytes);
}

TEST_F(QVRenderFontTest, MissingFaceDrawsWithTheFallbackAndIsReportedOnce)
{
    QVReportRecorder reports;
    // The face name holds path parts and a quote. It must appear unchanged in the report but must
    // not steer where a file is written.
    QVSmartReference<QVRenderFont> missing = MakeFont("{FontName = 'Gone', FontFace = '../../Gone\" /x', Size = 30}");
    QVSmartReference<QVRenderFont> bold = MakeFont("{FontName = 'Gone', FontFace = '../../Gone\" /x', Size = 30}", true);
    ASSERT_NE(missing->GetSpriteFont(), nullptr);
    // Both styles get the same sprite font object, so the fallback is shared rather than built per
    // style.
    EXPECT_EQ(missing->GetSpriteFont(), bold->GetSpriteFont());
    EXPECT_GT(missing->MeasureString(QVWString(u"x")).x, 0.0f);
    // Two fonts asked for the missing face, yet there is one report.
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.Contains("Font face is not installed, the fallback font draws it: \"../../Gone\" /x\""));
    // Only the fallback's file was written, inside the cache folder.
    int32_t files = 0;
    // Walks the whole temporary folder and not just the cache folder: "../../Gone" taken from
    // Data/Fonts/FontCache would land in Data, which this count would notice.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mFolder.GetPath()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(std::filesystem::exists(mFolder.GetPath() / "Data" / "Fonts" / "FontCache" / "_default.spritefont"));
}

TEST_F(QVRenderFontTest, MetricsAndFixedWidth)
{
    QVSmartReference<QVRenderFont> font = MakeFont("{FontName = 'Body', FontFace = 'DejaVu Sans', Size = 12}");
    const QVSpriteFont& sprite = *font->GetSpriteFont();
    const QVSpriteFont::Glyph& space = *sprite.FindGlyph(' ');
    // A space takes up its left offset, its glyph's width and the advance that follows it. The sum
    // is cut to a whole number only at the end, so rounding the parts one by one could give
    // another width.
    EXPECT_EQ(font->GetSpaceWidth(), static_cast<int32_t>(space.mXOffset + (space.mRight - space.mLeft) + space.mXAdvance));
    EXPECT_EQ(font->GetTabWidth(), 4 * font->GetSpaceWidth());
    EXPECT_EQ(font->GetLineHeight(), static_cast<int32_t>(sprite.mLineSpacing));
    EXPECT_GT(font->GetLineHeight(), 10);
    EXPECT_GT(font->MeasureString(QVWString(u"W")).x, font->MeasureString(QVWString(u"i")).x);

    // Same face, size and style as the font above, so fixed width has to be applied when this font
    // measures and not written into the glyphs.
    QVSmartReference<QVRenderFont> fixed =
        MakeFont("{FontName = 'Fixed', FontFace = 'DejaVu Sans', Size = 12, FixedWidth = true}");
    EXPECT_EQ(fixed->MeasureString(QVWString(u"W")).x, fixed->MeasureString(QVWString(u"i")).x);
    // Four characters take exactly four cells, with nothing added between them or at the end.
    EXPECT_EQ(fixed->MeasureString(QVWString(u"iiii")).x, 4 * fixed->MeasureString(QVWString(u"W")).x);
    // The shared cached font keeps its own advances.
    EXPECT_GT(font->MeasureString(QVWString(u"W")).x, font->MeasureString(QVWString(u"i")).x);
}

TEST_F(QVRenderFontTest, WithoutAnySpriteFontNothingIsMeasured)
{
    QVReportRecorder reports;
    ASSERT_TRUE(mScript.RunString("Definition = {FontName = 'Nothing', FontFace = 'DejaVu Sans'}"));
    // Built by hand because MakeFont would pass the fixture's cache. With a null cache Init has
    // nowhere to get a sprite font from, and it reports that with the font's name.
    QVSmartReference<QVRenderFont> font(new QVRenderFont(nullptr));
    font->Init(mScript.GetGlobal("Definition"), false, false);
    EXPECT_TRUE(reports.Contains("Font creation failed: Nothing"));
    EXPECT_EQ(font->GetSpriteFont(), nullptr);
    EXPECT_EQ(font->MeasureString(QVWString(u"text")).x, 0.0f);
    // Without a sprite font the line height is -1 while the measured width is 0, so code that adds
    // up line heights has to check for this case.
    EXPECT_EQ(font->GetLineHeight(), -1);
}

TEST_F(QVRenderFontTest, LineLimitOfWordWrapping)
{
    QVSmartReference<QVRenderFont> left = MakeFont("{FontName = 'L', FontFace = 'DejaVu Sans'}");
    QVSmartReference<QVRenderFont> centre = MakeFont("{FontName = 'C', FontFace = 'DejaVu Sans', HorizontalAlign = 'Center'}");
    QVSmartReference<QVRenderFont> right = MakeFont("{FontName = 'R', FontFace = 'DejaVu Sans', HorizontalAlign = 'Right'}");
    // For left alignment the start and the width are added: 10 + 91 = 101 passes the limit of 100,
    // while 10 + 90 = 100 in the next line still fits, so reaching the limit exactly is allowed.
    EXPECT_TRUE(left->ExceedsLineLimit(10, 0, 100, 0, 91));
    EXPECT_FALSE(left->ExceedsLineLimit(10, 0, 100, 0, 90));
    EXPECT_TRUE(centre->ExceedsLineLimit(10, 0, 100, 0, 91));
    // The same numbers exceed the limit for left and centre but not for right, so right alignment
    // follows a rule of its own.
    EXPECT_FALSE(right->ExceedsLineLimit(10, 0, 100, 0, 91));
    EXPECT_TRUE(right->ExceedsLineLimit(100, 0, 5, 0, 90));
}
} // namespace
