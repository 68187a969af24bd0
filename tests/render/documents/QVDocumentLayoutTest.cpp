// The menu pass's document layout: word wrapping, line breaks, centred and right-aligned lines
// (whose words never share a place), the area's bottom limit and missing fonts.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/documents/QVDocumentLayout.h"
#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "render/text/QVRenderFont.h"
#include "render/text/QVSpriteFontCache.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The area is 200 wide and starts at 10 rather than 0, so a left edge missing from a sum shows up
// as a wrong x.
constexpr int32_t kLeft = 10;
constexpr int32_t kRight = 210;

// Tests call UseAlignment first, which makes mFont, and then Layout, which parses a text and
// places its words. Width and Lookup both read mFont, so measuring a word before a font exists
// would dereference null.
class QVDocumentLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScript.Open());
        mCache = new QVSpriteFontCache("Data\\Fonts\\FontCache\\");
    }

    // The document font in the alignment ("Left", "Center" or "Right").
    void UseAlignment(const char* inAlignment)
    {
        const std::string table = std::string("Definition = {FontName = 'DocumentFont', FontFace = 'DejaVu Sans', "
                                              "Size = 12, HorizontalAlign = '") +
                                  inAlignment + "'}";
        ASSERT_TRUE(mScript.RunString(table.c_str()));
        // A new font for each alignment, since the test that loops over them must not measure with
        // the previous definition. The sprite font is asserted because the widths and line heights
        // the tests compare with depend on it.
        mFont = new QVRenderFont(mCache.Get());
        mFont->Init(mScript.GetGlobal("Definition"), false, false);
        ASSERT_TRUE(mFont->GetSpriteFont());
    }

    // The layout calls back with the pointer it was given, here the fixture. A name other than
    // DocumentFont gets null, which is how a missing font is produced. The style flags are
    // ignored, so bold text is measured with the same font as plain text.
    static const QVRenderFont* Lookup(void* inTest, QVEnum inName, bool, bool)
    {
        auto* test = static_cast<QVDocumentLayoutTest*>(inTest);
        return inName == QVEnum("DocumentFont") ? test->mFont.Get() : nullptr;
    }

    const QVArray<QVPlacedWord>& Layout(const char16_t* inText, int32_t inBottomLimit = 10000)
    {
        // The document stays in a member because the placed words refer to their text by pointer
        // and are measured after this returns. The returned words belong to mLayout: read them
        // before calling Layout again.
        mDocument = QVDocumentParse(mContent, QVEnum("DocumentFont"), "Test", QVWString(inText));
        mLayout.Layout(*mDocument, kLeft, 5, kRight, inBottomLimit, &Lookup, this);
        return mLayout.GetWords();
    }

    int32_t Width(const QVPlacedWord& inWord) const
    {
        // The fraction is cut off, so a measured 17.8 counts as 17 in the checks on whole pixels.
        return static_cast<int32_t>(mFont->MeasureString(*inWord.mpText).x);
    }

    // The words grouped by line (their y), in order.
    std::map<int32_t, std::vector<QVPlacedWord>> Lines(const QVArray<QVPlacedWord>& inWords) const
    {
        // The map is sorted by y, so a loop over it runs from the top line down, while the words
        // of one line keep the order in which the layout placed them.
        std::map<int32_t, std::vector<QVPlacedWord>> lines;
        for (const QVPlacedWord& word : inWords)
            lines[word.mY].push_back(word);
        return lines;
    }

    // The order of these members matters: mWorking is built from mFolder's path, so the folder
    // must come first, and it is also destroyed after mWorking. The font cache's relative path
    // then resolves inside the temporary folder.
    QVTempFolder mFolder;
    QVScopedCurrentPath mWorking{mFolder.GetPath()};
    QVScript mScript;
    QVSmartReference<QVSpriteFontCache> mCache;
    QVSmartReference<QVRenderFont> mFont;
    QVSmartReference<QVDocumentNode> mDocument;
    QVDocumentLayout mLayout;
    QVContentManager mContent;
};

constexpr const char16_t* kParagraph =
    u"The quick brown fox jumps over the lazy dog while seven wizards quietly judge boxing matches";

TEST_F(QVDocumentLayoutTest, LinesWrapInsideTheAreaInEveryAlignment)
{
    for (const char* alignment : {"Left", "Center", "Right"})
    {
        SCOPED_TRACE(alignment);
        UseAlignment(alignment);
        const QVArray<QVPlacedWord>& words = Layout(kParagraph);
        // The paragraph has 16 visible words. The parser also makes words of the spaces between
        // them, but the layout does not place those.
        ASSERT_EQ(words.GetCount(), 16);
        const auto lines = Lines(words);
        ASSERT_GE(lines.size(), 3u);
        // Stands for "no line yet"; real lines start at y 5, so the value cannot be mistaken for
        // one.
        int32_t previousY = -1;
        for (const auto& [y, line] : lines)
        {
            if (previousY >= 0)
            {
                EXPECT_EQ(y - previousY, mFont->GetLineHeight());
            }
            previousY = y;
            // In order, inside the area, and never two words on the same place or overlapping:
            // a right-aligned line does not pile its words at one place.
            for (size_t i = 0; i < line.size(); ++i)
            {
                EXPECT_GE(line[i].mX, kLeft);
                EXPECT_LE(line[i].mX + Width(line[i]), kRight);
                if (i > 0)
                {
                    EXPECT_GE(line[i].mX, line[i - 1].mX + Width(line[i - 1]) + mFont->GetSpaceWidth());
                }
            }
            const int32_t leftGap = line.front().mX - kLeft;
            const int32_t rightGap = kRight - (line.back().mX + Width(line.back()));
            const std::string name(alignment);
            // A left-aligned line must have no left gap, and a centred one equal gaps on both
            // sides, give or take the pixel lost when the free space is odd (7 splits into 3 and
            // 4). For "Right" the gap is compared with itself, and the check that decides is the
            // one on rightGap below.
            const int32_t expectedLeftGap = name == "Left" ? 0 : name == "Right" ? leftGap : rightGap;
            EXPECT_NEAR(leftGap, expectedLeftGap, 1);
            if (name == "Right")
            {
                EXPECT_EQ(rightGap, 0);
            }
        }
    }
}

// A break moves the next word down and is not placed as a word itself, hence three words in the
// first text. For the limit, the lines start at 5, 5 + line and 5 + 2 * line: with 5 + line + 1
// the second starts one pixel above the limit and stays, and the third is left out.
TEST_F(QVDocumentLayoutTest, LineBreaksAndTheBottomLimit)
{
    UseAlignment("Left");
    const int32_t line = mFont->GetLineHeight();
    // A "\n" that ends a node moves the next node's words down one line.
    const QVArray<QVPlacedWord>& words = Layout(u"<b>first\n</b>second<br>third");
    ASSERT_EQ(words.GetCount(), 3);
    EXPECT_EQ(words[0].mY, 5);
    EXPECT_EQ(words[1].mY, 5 + line);
    EXPECT_EQ(words[2].mY, 5 + 2 * line);
    for (const QVPlacedWord& word : words)
        EXPECT_EQ(word.mX, kLeft);
    // Lines that start at or below the limit are left out.
    EXPECT_EQ(Layout(u"one\ntwo\nthree", 5 + line + 1).GetCount(), 2);
}

// A word that cannot fit on any line must not wrap away from a line that is still empty, or the
// text would begin with a blank line. It stays at the top left, and "and" goes to the line below.
TEST_F(QVDocumentLayoutTest, AWordWiderThanTheAreaStartsNoEmptyLine)
{
    UseAlignment("Left");
    const QVArray<QVPlacedWord>& words = Layout(u"Pneumonoultramicroscopicsilicovolcanoconiosis and more");
    ASSERT_EQ(words.GetCount(), 3);
    EXPECT_EQ(words[0].mX, kLeft);
    EXPECT_EQ(words[0].mY, 5);
    EXPECT_EQ(words[1].mY, 5 + mFont->GetLineHeight());
}

TEST_F(QVDocumentLayoutTest, MissingFontIsReportedAndItsWordsLeftOut)
{
    // No font is made in this test, as the lookup answers null for this name anyway. The recorder
    // is in place before the parse, so the count of one covers parsing and layout together: two
    // words in the same missing font give a single report.
    QVReportRecorder reports;
    mDocument = QVDocumentParse(mContent, QVEnum("NoSuchFont"), "Test", QVWString(u"some words"));
    mLayout.Layout(*mDocument, kLeft, 5, kRight, 1000, &Lookup, this);
    EXPECT_EQ(mLayout.GetWords().GetCount(), 0);
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.Contains("Font not found: NoSuchFont for document: "));
}
} // namespace
