// Document files: bytes decoded as UTF-8 with single-byte text kept, line ends, the root's name
// and the report of a file that cannot be opened.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/documents/QVDocumentFile.h"
#include "render/documents/QVDocumentNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The rows pin one rule: a well-formed UTF-8 sequence becomes its character, and a byte that
// belongs to none becomes the code unit of the same value. In "latin-1 letter" the byte E9
// announces two more bytes, but '!' follows, so E9 alone becomes U+00E9 and the '!' is still read
// as itself.
TEST(QVDocumentFile, BytesDecodeAsUtf8OrSingleBytes)
{
    struct DecodeCase
    {
        const char* mName;
        std::string mBytes;
        std::u16string mText;
    };
    // Three rows have the bit pattern of UTF-8 but break its rules: C0 80 would give U+0000 in two
    // bytes, ED A0 80 the surrogate U+D800, and F4 90 80 80 the value 0x110000. Their bytes must
    // come through one by one.
    const DecodeCase cases[] = {
        {"ascii", "a<b>", u"a<b>"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"three-byte", "\xE2\x80\x9CHi\xE2\x80\x9D", u"\u201CHi\u201D"},
        {"four-byte to a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"single-byte quotes", "\x93Hi\x94", u"\u0093Hi\u0094"},
        {"latin-1 letter", "caf\xE9!", u"caf\u00E9!"},
        {"overlong form", "\xC0\x80", u"\u00C0\u0080"},
        {"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u0080"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},
        {"cut short at the end", "a\xE2\x82", u"a\u00E2\u0082"},
        {"stray continuation", "\x80x", u"\u0080x"},
        {"zero byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const DecodeCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The size goes along with the pointer because a zero is ordinary data here: "a\0b" counts
        // 3 bytes, where a search for a terminator would stop after 'a'.
        const QVWString text =
            QVDecodeDocumentBytes(reinterpret_cast<const uint8_t*>(c.mBytes.data()), c.mBytes.size());
        EXPECT_EQ(text.GetStd(), c.mText);
    }
}

TEST(QVDocumentFile, LinesEndInNewlinesAndTheRootIsNamedAfterThePath)
{
    QVTempFolder folder;
    folder.WriteFile("Data/Documents/Doc.txt", "<b>one\r\n\x93two\x94\nthree");
    // The logical path is relative, so the temporary folder has to be the current one before the
    // load.
    QVScopedCurrentPath working(folder.GetPath());
    const QVString logical("Data\\Documents\\Doc.txt");
    const QVContentManager content;
    QVReportRecorder reports;
    QVSmartReference<QVDocumentNode> root = QVDocumentLoadFile(content, logical, "BodyText");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(root->GetName(), logical);
    EXPECT_EQ(root->GetFontClass().GetString().GetStd(), "BodyText");
    ASSERT_NE(root->GetData(), nullptr);
    EXPECT_EQ(root->GetData()->GetName(), logical);
    // "\r\n" has become "\n", and the last line has gained the "\n" it lacked in the file. The
    // kept text still holds U+0093; the word made from it, checked below, is U+201C.
    EXPECT_EQ(root->GetData()->GetText().GetStd(), u"<b>one\n\u0093two\u0094\nthree\n");
    ASSERT_EQ(root->GetChildCount(), 1);
    const QVDocumentNode* text = root->GetChild(0)->GetChild(0)->AsDocumentNode();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetWords().GetCount(), 8);
    EXPECT_EQ(text->GetWords()[2].mText.GetStd(), u"\u201C");
    EXPECT_EQ(text->GetWords()[7].mText.GetStd(), u"\n");
    EXPECT_EQ(text->GetWords()[7].mLine, 3);
}

TEST(QVDocumentFile, MissingFileIsReported)
{
    QVReportRecorder reports;
    const QVContentManager content;
    EXPECT_EQ(QVDocumentLoadFile(content, "Data\\Documents\\NoSuchDocument.txt", "BodyText"), nullptr);
    EXPECT_TRUE(reports.Contains("Cannot open file: Data\\Documents\\NoSuchDocument.txt"));
}
} // namespace


namespace
{
// The fuzz target's seeds stay documents the reader reads (with reports, never a failure).
TEST(QVDocumentFile, FuzzSeedCorpusLoads)
{
    const QVContentManager content;
    const std::filesystem::path seeds =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "tests" / "fuzz" / "corpus" / "fuzz_documents";
    int32_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds))
    {
        SCOPED_TRACE(entry.path().string());
        // A fresh recorder for each seed. Its reports are not checked, since malformed seeds may
        // cause some.
        QVReportRecorder reports;
        QVSmartReference<QVDocumentNode> root = QVDocumentLoadFile(content, QVString(entry.path().string().c_str()), "BodyText");
        ASSERT_NE(root, nullptr);
        EXPECT_GT(root->GetChildCount(), 0);
        ++count;
    }
    // Without this count an empty folder would pass, as the loop's checks would not run.
    EXPECT_GE(count, 3);
}
} // namespace
