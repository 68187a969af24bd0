// The markup document reader: tokens, tags and attributes, entities, the tree and its styles,
// images, and the faults of malformed input (reported, never a hang or a crash).

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "render/documents/QVDocumentTokenize.h"
#include "render/documents/QVTagInfo.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// UTF-8, so that the cases can name characters beyond Latin-1.
std::string Narrow(const QVWString& inText)
{
    // Each UTF-16 unit is encoded by itself: U+201C becomes E2 80 9C. Surrogate pairs are not
    // joined, so a character beyond U+FFFF would come out as two three-byte groups; expected texts
    // should stay below that.
    std::string text;
    for (char16_t c : inText.GetStd())
    {
        if (c < 0x80)
            text += static_cast<char>(c);
        else if (c < 0x800)
            text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (c & 0x3F))};
    }
    return text;
}

// A node as text: its name, "/b" and "/i" for its style, its words in quotes joined by '|',
// its children in parentheses.
std::string Describe(QVObject* inObject)
{
    // The object and everything below it must be document nodes, as the result is used without a
    // null check. Children are described by recursion, so this suits shallow trees.
    QVDocumentNode* node = inObject->AsDocumentNode();
    std::string text = inObject->GetName().GetStd();
    if (node->IsBold())
        text += "/b";
    if (node->IsItalic())
        text += "/i";
    // Quotes appear where a node holds words, so an expected tree tells a text node from an
    // element: a bold element around "x" reads b/b(x/b"x").
    if (!node->GetWords().IsEmpty())
    {
        text += "\"";
        for (int32_t i = 0; i < node->GetWords().GetCount(); ++i)
            text += (i > 0 ? "|" : "") + Narrow(node->GetWords()[i].mText);
        text += "\"";
    }
    if (node->GetChildCount() > 0)
    {
        text += "(";
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            text += (i > 0 ? "," : "") + Describe(node->GetChild(i));
        text += ")";
    }
    return text;
}

// The root's children, described.
std::string DescribeDocument(const QVContentManager& inContent, const char16_t* inText)
{
    // The root itself is not described, so a document that yields no nodes gives an empty string.
    // The smart reference keeps the tree alive while its children are read through plain pointers.
    QVSmartReference<QVDocumentNode> root = QVDocumentParse(inContent, QV_DOCUMENT_FONT, "TileTextDoc", QVWString(inText));
    std::string text;
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        text += (i > 0 ? "," : "") + Describe(root->GetChild(i));
    return text;
}

// One source text with the exact tree it must give, in the notation of Describe. The tree is
// checked even where a report is expected, since malformed input still has a defined result.
struct TreeCase
{
    const char* mName;
    const char16_t* mSource;
    const char* mTree;
    // A report that must be made ("" for none at all).
    const char* mReport;
};

class QVDocumentParserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The script has to be open before the records can be declared, and the records must exist
        // before they are filed below. The name passed to SetTextureData is the one the image
        // tests write in src.
        ASSERT_TRUE(mScript.Open());
        // Texture records as the content scan makes them; names only these tests use.
        ASSERT_TRUE(mScript.RunString("Wide = {Name = 'doc-test-wide.png', DimensionsX = 128, DimensionsY = 32}\n"
                                      "Empty = {Name = 'doc-test-empty.png', DimensionsX = 0, DimensionsY = 0}\n"
                                      "Heading = {FontName = 'DocTestHeading', FontFace = 'DejaVu Sans', Bold = true}\n"));
        mContent.SetTextureData(mScript.GetGlobal("Wide"), "doc-test-wide.png");
        mContent.SetTextureData(mScript.GetGlobal("Empty"), "doc-test-empty.png");
    }

    // The first image node of the document, or null.
    QVDocumentNode* FindImage(QVDocumentNode& inNode)
    {
        // The node itself is tested before its children, so the first image in document order
        // wins. The result is a plain pointer into the tree and lasts as long as the caller holds
        // the root.
        if (inNode.GetImage())
            return &inNode;
        for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        {
            if (QVDocumentNode* image = FindImage(*inNode.GetChild(i)->AsDocumentNode()))
                return image;
        }
        return nullptr;
    }

    // Declared before mContent and so destroyed after it, since the records given to mContent come
    // from this script.
    QVScript mScript;

    // The content the documents look their font classes and images up in.
    QVContentManager mContent;
};

// Closing tags are matched by position, not by name. In the row "closing tags close the innermost
// element" the closing b ends the i element, so "y" lands in b, and the closing i then ends b.
// With no element open, a closing tag ends the document and the text after it is lost.
TEST_F(QVDocumentParserTest, TreesOfTheMarkup)
{
    // A text node is named after its first visible word as written in the source, so the entity
    // row has the name "&lt;" but the word "<". With nothing but spaces the name is "...". A br is
    // a node holding one "\n", and a line end right after it in the source is dropped so that the
    // break does not count twice.
    const TreeCase cases[] = {
        {"entity decoded", u"AT&amp;T", "AT\"AT|&|T\"", ""},
        {"stray ampersand dropped", u"AT&T", "AT\"AT|T\"", ""},
        {"slash is a word", u"and/or", "and\"and|/|or\"", ""},
        {"all four entities", u"&lt;&gt;&quot;&amp;", "&lt;\"<|>|\"|&\"", ""},
        {"nested styles", u"<b>bold <i>both</i></b> plain",
         "b/b(bold/b\"bold| \",i/b/i(both/b/i\"both\")),plain\" |plain\"", ""},
        {"closing tags close the innermost element", u"<b><i>x</b>y</i>", "b/b(i/b/i(x/b/i\"x\"),y/b\"y\")", ""},
        {"strong and em", u"<strong>s</strong><em>e</em>", "strong/b(s/b\"s\"),em/i(e/i\"e\")", ""},
        {"top-level closing tag ends the document", u"a</b>lost", "a\"a\"", ""},
        {"open element ends at the end", u"<b>open", "b/b(open/b\"open\")", ""},
        {"tag names are case-sensitive", u"<B>x</B>", "B(x\"x\")", "Unrecognized tag name: B"},
        {"line end after br dropped", u"a<br>\nb", "a\"a\",br\"\n\",b\"b\"", ""},
        {"br with slash", u"a<br/>b", "a\"a\",br\"\n\",b\"b\"", ""},
        {"whitespace kept", u"a \tb\n", "a\"a| |\t|b|\n\"", ""},
        {"text node without a word", u"  ", "...\" | \"", ""},
        {"two spaces before >", u"<b  >text", "b/b", "Expected = and got: text"},
        {"two spaces before > then the missing >", u"<b  >text", "b/b", "but last token isn't \">\". It is: text"},
        // Names are narrow text: the opening quote's name is "?".
        {"typographic characters", u"\u0093Hi\u0094\u0085\u0097",
         "?\"\u201C|Hi|\u201D|\u2026|\u2014\"", ""},
        {"font without class", u"<font>x</font>", "font(x\"x\")", "Cannot find class attribute for <font> tag at line: 1"},
        {"unknown font keeps the style", u"<b><font class=Nope>x</font></b>", "b/b(font/b(x/b\"x\"))", "Cannot find font: Nope"},
        {"known font brings its own style", u"<i><font class=DocTestHeading>x</font></i>",
         "i/i(font/b(x/b\"x\"))", ""},
        {"unterminated quoted attribute ends with the text", u"<font class=\"Doc",
         "font", "Trying to consume token out of empty document: TileTextDoc"},
        {"unterminated tag", u"<b", "b/b", "Trying to pull token out of empty document: TileTextDoc"},
        {"lone <", u"<", "", "Trying to pull token out of empty document: TileTextDoc"},
        {"empty document", u"", "", ""},
    };
    // Must come before the loop, because the "known font" row looks this font up. Its definition
    // says bold and not italic, and the font's style replaces the one around it: the element
    // inside the italic one is expected as font/b, not font/b/i.
    mContent.CreateFont(mScript.GetGlobal("Heading"));
    for (const TreeCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A recorder per row, so that a report from one row can neither satisfy nor fail the next.
        QVReportRecorder reports;
        EXPECT_EQ(DescribeDocument(mContent, c.mSource), c.mTree);
        // An empty mReport demands silence, while any other text has to be among the reports,
        // which may hold more. That is why the source with two spaces before ">" appears in two
        // rows: it causes two reports and each row looks for one.
        if (c.mReport[0] == 0)
            EXPECT_EQ(reports.GetCount(), 0u) << (reports.GetCount() ? reports.GetTexts()[0] : "");
        else
            EXPECT_TRUE(reports.Contains(c.mReport)) << reports.GetCount();
    }
}

TEST_F(QVDocumentParserTest, AttributesAreReadAsTheyStand)
{
    // A single tag, the attribute to look up in it and the value that must be found.
    struct AttributeCase
    {
        const char16_t* mTag;
        const char16_t* mName;
        const char16_t* mValue;
    };
    // Attribute names are found in lower case however they were written, unlike tag names, which
    // keep their case. Values are not decoded, so "a&amp;b" stays as it is, although the same
    // entity in running text becomes "&". When a name is given twice the last value counts, and
    // the slash that ends an unquoted value is not part of it.
    const AttributeCase cases[] = {
        {u"<img SRC=icon/>", u"src", u"icon"},
        {u"<font class=\"Two words\">", u"class", u"Two words"},
        {u"<font class=\"a&amp;b\">", u"class", u"a&amp;b"},
        {u"<font class=&amp;>", u"class", u"&amp;"},
        {u"<font class=\"\">", u"class", u""},
        {u"<x a=1 a=2>", u"a", u"2"},
        {u"<x a=\"line\nbreak\">", u"a", u"line\nbreak"},
    };
    for (const AttributeCase& c : cases)
    {
        SCOPED_TRACE(Narrow(QVWString(c.mTag)));
        QVDocumentTokenList tokens = QVDocumentTokenize(QVWString(c.mTag));
        QVDocumentNode node;
        QVTagInfo tag;
        QVDocumentParseTag(tokens, tag, node);
        EXPECT_TRUE(tag.mParsed);
        const QVWString* value = tag.FindAttribute(QVWString(c.mName));
        // Besides guarding the dereference, this separates an empty value from a missing one:
        // class="" must be found and be empty.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(Narrow(*value), Narrow(QVWString(c.mValue)));
    }
    // The empty marker after an unquoted value, a closing tag, and the tag's line.
    QVDocumentTokenList tokens = QVDocumentTokenize(QVWString(u"\n\n<img src=icon/></b >"));
    tokens.TakeFront();
    tokens.TakeFront();
    QVDocumentNode node;
    QVTagInfo image;
    // The reader takes its tokens off the list and must stop right after the tag's ">", because
    // the second call starts with whatever is left.
    QVDocumentParseTag(tokens, image, node);
    EXPECT_TRUE(image.mEmpty);
    EXPECT_FALSE(image.mClosing);
    EXPECT_EQ(image.mLine, 3);
    QVTagInfo closing;
    QVDocumentParseTag(tokens, closing, node);
    // A closing tag is also marked empty, as it has no content of its own. The space before its
    // ">" is consumed too, or the list would not be empty at the end.
    EXPECT_TRUE(closing.mClosing && closing.mEmpty);
    EXPECT_EQ(Narrow(closing.mName), "b");
    EXPECT_TRUE(tokens.IsEmpty());
}

TEST_F(QVDocumentParserTest, TokensCarryTheirLines)
{
    QVDocumentTokenList tokens = QVDocumentTokenize(QVWString(u"a\nb c\n\nd"));
    std::vector<std::pair<std::string, int32_t>> seen;
    // TakeFront removes the token it returns, which is what ends this loop.
    while (!tokens.IsEmpty())
    {
        const QVDocumentToken token = tokens.TakeFront();
        seen.emplace_back(Narrow(token.mText), token.mLine);
    }
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"a", 1}, {"\n", 1}, {"b", 2}, {" ", 2}, {"c", 2}, {"\n", 2}, {"\n", 3}, {"d", 4}};
    EXPECT_EQ(seen, expected);
}

// After the report the reader drops everything up to and including the first ">", here x, a space,
// y and ">". The space and "z" remain, so "z" is at index 1. The tag stays unparsed, which tells a
// caller not to use it.
TEST_F(QVDocumentParserTest, TagReaderAwayFromATagSkipsToItsEnd)
{
    QVReportRecorder reports;
    QVDocumentTokenList tokens = QVDocumentTokenize(QVWString(u"x y> z"));
    QVDocumentNode node;
    QVTagInfo tag;
    QVDocumentParseTag(tokens, tag, node);
    EXPECT_TRUE(reports.Contains("Attempting to parse tag at line 1, but first token isn't \"<\". It is: x"));
    ASSERT_EQ(tokens.GetCount(), 2);
    EXPECT_EQ(Narrow(tokens.Get(1).mText), "z");
    EXPECT_FALSE(tag.mParsed);
}

TEST_F(QVDocumentParserTest, ImagesTakeTheirSizeFromTheRecordAndTheTag)
{
    struct ImageCase
    {
        const char16_t* mSource;
        const char* mTexture;
        float mWidth;
        float mHeight;
    };
    // One given size scales the other by the record's proportions of 128 x 32: width 64 gives 64 *
    // 32 / 128 = 16, and height 64 gives 64 * 128 / 32 = 256. With both given the proportions are
    // not kept. Negative, infinite or non-numeric sizes count as not given, so the record's own
    // size is used.
    const ImageCase cases[] = {
        {u"<img src=doc-test-wide.png/>", "doc-test-wide.png", 128, 32},
        {u"<img src=doc-test-wide.png width=64/>", "doc-test-wide.png", 64, 16},
        {u"<img src=doc-test-wide.png height=64/>", "doc-test-wide.png", 256, 64},
        {u"<img src=doc-test-wide.png width=10 height=20/>", "doc-test-wide.png", 10, 20},
        {u"<img src=doc-test-wide.png width=-5 height=abc/>", "doc-test-wide.png", 128, 32},
        {u"<img src=doc-test-wide.png width=inf/>", "doc-test-wide.png", 128, 32},
        // A record without a size and one size given: no division by zero, a square.
        {u"<img src=doc-test-empty.png width=64/>", "doc-test-empty.png", 64, 64},
        {u"<img src=doc-test-empty.png height=8/>", "doc-test-empty.png", 8, 8},
        {u"<img src=doc-test-empty.png/>", "doc-test-empty.png", 0, 0},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(Narrow(QVWString(c.mSource)));
        // The root has to be held here, as the image found below is a plain pointer into its tree.
        QVSmartReference<QVDocumentNode> root = QVDocumentParse(mContent, QV_DOCUMENT_FONT, "TileTextDoc", QVWString(c.mSource));
        QVDocumentNode* image = FindImage(*root);
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->GetImageSize().x, c.mWidth);
        EXPECT_FLOAT_EQ(image->GetImageSize().y, c.mHeight);
        EXPECT_EQ(image->GetImageSize().z, 0.0f);
        QVMaterialMenu* material = image->GetImage()->GetMaterial()->AsMaterialMenu();
        ASSERT_NE(material, nullptr);
        // The material must carry the same texture name and size as the node, since both describe
        // the one picture. The four vertices are the corners of its rectangle.
        EXPECT_EQ(material->GetTexture().GetString().GetStd(), c.mTexture);
        EXPECT_FLOAT_EQ(material->GetElementSize().x, c.mWidth);
        EXPECT_EQ(material->GetEntry(0).mDiffuse.x, 1.0f);
        ASSERT_NE(image->GetImage()->GetVertices(), nullptr);
        EXPECT_EQ(image->GetImage()->GetVertices()->GetCount(), 4);
    }
}

// The two failures leave different trees. Without a src there is no image node at all, while a src
// that no texture record matches still gives one, with geometry but without a material and with
// size 0. Code that draws images must therefore expect a null material.
TEST_F(QVDocumentParserTest, ImageFailuresAreReported)
{
    {
        // The inner block ends this recorder before the second one is made, so that each sees its
        // own document's reports.
        QVReportRecorder reports;
        QVSmartReference<QVDocumentNode> root = QVDocumentParse(mContent, QV_DOCUMENT_FONT, "TileTextDoc", QVWString(u"<img width=4/>"));
        EXPECT_TRUE(reports.Contains("Cannot find src attribute for <img> tag"));
        EXPECT_EQ(FindImage(*root), nullptr);
    }
    QVReportRecorder reports;
    QVSmartReference<QVDocumentNode> root = QVDocumentParse(mContent, QV_DOCUMENT_FONT, "TileTextDoc", QVWString(u"<img src=nothing.png/>"));
    EXPECT_TRUE(reports.Contains("Failure to create document image texture: nothing.png"));
    QVDocumentNode* image = FindImage(*root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImage()->GetMaterial(), nullptr);
    EXPECT_EQ(image->GetImageSize().x, 0.0f);
}

TEST_F(QVDocumentParserTest, StyleAndDataReachEveryNode)
{
    // The bold element has two children: the text "x" at index 0 and the italic element at index
    // 1.
    QVSmartReference<QVDocumentNode> root = QVDocumentParse(mContent, "BodyText", "TileTextDoc", QVWString(u"<b>x<i>y</i></b>"));
    EXPECT_EQ(root->GetFontClass().GetString().GetStd(), "BodyText");
    EXPECT_EQ(root->GetName().GetStd(), "");
    ASSERT_NE(root->GetData(), nullptr);
    EXPECT_EQ(root->GetData()->GetName().GetStd(), "TileTextDoc");
    QVDocumentNode* italic = root->GetChild(0)->GetChild(1)->AsDocumentNode();
    // The pointers are compared, not the contents: all nodes checked here share the root's one
    // data object.
    EXPECT_EQ(italic->GetData(), root->GetData());
    EXPECT_EQ(italic->GetFontClass(), root->GetFontClass());
    EXPECT_TRUE(italic->IsBold() && italic->IsItalic());

    // A clone keeps style, data and children, not the words.
    QVDocumentNode* text = root->GetChild(0)->GetChild(0)->AsDocumentNode();
    QVSmartReference<QVObject> copy = root->GetChild(0)->Clone();
    ASSERT_NE(copy->AsDocumentNode(), nullptr);
    EXPECT_TRUE(copy->AsDocumentNode()->IsBold());
    EXPECT_EQ(copy->AsDocumentNode()->GetData(), root->GetData());
    ASSERT_EQ(copy->GetChildCount(), 2);
    // The original must still have its words at this point; otherwise the empty list in the copy
    // would prove nothing.
    EXPECT_FALSE(text->GetWords().IsEmpty());
    EXPECT_TRUE(copy->GetChild(0)->AsDocumentNode()->GetWords().IsEmpty());
}

// Thousands of unclosed tags would run the reader and the tree's own recursion out of stack:
// elements deeper than the limit are read as empty, with a report.
TEST_F(QVDocumentParserTest, DeepNestingIsCut)
{
    std::u16string source;
    for (int32_t i = 0; i < 20000; ++i)
        source += u"<b>";
    source += u"x";
    QVReportRecorder reports;
    QVSmartReference<QVDocumentNode> root = QVDocumentParse(mContent, QV_DOCUMENT_FONT, "TileTextDoc", QVWString(source));
    EXPECT_TRUE(reports.Contains("Document nested too deeply at line 1: TileTextDoc"));
    int32_t depth = 0;
    // Follows the first child from the root and counts the steps. The element at the limit is left
    // without children and ends the walk, so the count is the number of levels below the root. It
    // must equal the limit exactly: a smaller number would mean that permitted nesting is cut as
    // well.
    for (QVObject* node = root.Get(); node->GetChildCount() > 0; node = node->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, QV_DOCUMENT_MAX_DEPTH);
}
} // namespace
