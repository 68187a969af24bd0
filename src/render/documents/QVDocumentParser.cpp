/*
 * Builds the document tree by recursive descent over a token list that is used up from the front.
 * QVDocumentParseChildren makes a node for each tag or run of text and calls itself for a tag's
 * content, while QVDocumentParseTag reads the tag itself, one attribute at a time. All of them
 * share the one list, so each starts where the last one stopped. Malformed markup is reported and
 * reading goes on, so the caller gets a root even for a broken document.
 */
#include "render/documents/QVDocumentParser.h"

#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentTokenize.h"
#include "render/documents/QVTagInfo.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
const QVWString kOpen(u"<");
const QVWString kClose(u">");
const QVWString kSlash(u"/");
const QVWString kEquals(u"=");
const QVWString kQuote(u"\"");
const QVWString kNewline(u"\n");
const QVWString kBreak(u"br");

// Changes A to Z only. Attribute names pass through it, so "SRC" is found as "src"; tag names and
// values keep the case of their tokens.
QVWString LowerCase(const QVWString& inText)
{
    QVWString lower(inText);
    for (char16_t& c : lower.GetStd())
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}
} // namespace

QVSmartReference<QVDocumentNode> QVDocumentParse(const QVContentManager& inContent, QVEnum inFontClass,
                                                 const QVString& inDocumentName,
                                                 const QVWString& inText)
{
    QVDocumentTokenList tokens = QVDocumentTokenize(inText);
    // Set before parsing, because the reports made on the way name the document.
    tokens.SetDocumentName(inDocumentName);
    QVSmartReference<QVDocumentNode> root(new QVDocumentNode());
    // The font class and data must be in place before the children are read: each child copies
    // them from its parent when it is filled, and later changes would not reach it.
    root->SetFontClass(inFontClass);
    root->SetData(new QVDocumentData(&inContent, inDocumentName, inText));
    // A closing tag handed back at the top level ends the document: the rest is not read.
    QVDocumentParseChildren(tokens, *root);
    return root;
}

// Returns the closing tag that ended the content, or null when the tokens ran out. The closing
// tag's name is not compared with the open element's: in "<b>x</i>y", the "</i>" ends the "b" and
// y lies outside it.
QVSmartReference<QVTagInfo> QVDocumentParseChildren(QVDocumentTokenList& ioTokens, QVDocumentNode& ioParent,
                                                    int32_t inDepth)
{
    while (!ioTokens.IsEmpty())
    {
        QVSmartReference<QVDocumentNode> node(new QVDocumentNode());
        if (ioTokens.Get(0).mText == kOpen)
        {
            QVSmartReference<QVTagInfo> tag(new QVTagInfo());
            QVDocumentParseTag(ioTokens, *tag, ioParent);
            // Tested before the node gets a parent, so a closing tag adds nothing to the tree.
            if (tag->mClosing)
                return tag;
            node->SetParent(&ioParent);
            node->ApplyTag(*tag);
            // An element without content must not recurse, or the text after it would become its
            // child.
            if (tag->mEmpty)
                continue;
            // Bounds the recursion, and with it the stack used, however deeply the text is nested.
            if (inDepth + 1 >= QV_DOCUMENT_MAX_DEPTH)
            {
                // Too deep: the element stays empty, and what it holds goes on at this level.
                if (ioTokens.MarkNestingReported())
                    QV_REPORT_ERROR("Document nested too deeply at line " + QVString(tag->mLine) + ": " +
                                    ioTokens.GetDocumentName());
                continue;
            }
            // The closing tag that ends the element's content is dropped.
            QVDocumentParseChildren(ioTokens, *node, inDepth + 1);
        }
        else
        {
            node->SetParent(&ioParent);
            node->ReadText(ioTokens);
        }
    }
    return nullptr;
}

void QVDocumentParseTag(QVDocumentTokenList& ioTokens, QVTagInfo& ioTag, const QVDocumentNode& inNode)
{
    if (!QVDocumentPeekToken(ioTokens, kOpen))
    {
        const QVDocumentToken token = QVDocumentPullToken(ioTokens);
        QV_REPORT_ERROR("Attempting to parse tag at line " + QVString(token.mLine) + ", but first token isn't \"<\". It is: " +
                        QVString(token.mText));
        // Drops everything up to and including the next ">", so that reading resumes after the
        // broken tag; mParsed is not set on this path.
        while (!ioTokens.IsEmpty() && !(ioTokens.TakeFront().mText == kClose))
        {
        }
        return;
    }
    ioTag.mLine = QVDocumentPullToken(ioTokens).mLine;
    if (QVDocumentConsumeToken(ioTokens, kSlash))
    {
        ioTag.mClosing = true;
        ioTag.mEmpty = true;
    }
    ioTag.mName = QVDocumentPullToken(ioTokens).mText;
    QVWString name;
    QVWString value;
    // The names arrive in lower case, so "SRC" and "src" fill the same entry and the later value
    // stays.
    while (QVDocumentParseAttribute(ioTokens, name, value, inNode))
        ioTag.mAttributes[name] = value;
    // A "br" never has content, even written without a slash; otherwise the rest of the text would
    // end up inside it.
    if (ioTag.mName == kBreak)
        ioTag.mEmpty = true;
    QVDocumentSkipWhitespace(ioTokens);
    if (QVDocumentConsumeToken(ioTokens, kSlash))
        ioTag.mEmpty = true;
    // When the ">" is missing, one token is taken and reported, and the tag is still used with
    // what was read so far.
    if (!QVDocumentConsumeToken(ioTokens, kClose))
    {
        const QVDocumentToken token = QVDocumentPullToken(ioTokens);
        QV_REPORT_ERROR("Attempting to parse <tag at line " + QVString(token.mLine) + ", but last token isn't \">\". It is: " +
                        QVString(token.mText));
    }
    // The source line end right after a "br" is the break itself.
    if (ioTag.mName == kBreak && !ioTokens.IsEmpty() && ioTokens.Get(0).mText == kNewline)
        ioTokens.TakeFront();
    ioTag.mParsed = true;
}

// False means that the tag has no further attribute or that the "=" is missing. The name may have
// been overwritten by then, so the outputs count only when it returns true.
bool QVDocumentParseAttribute(QVDocumentTokenList& ioTokens, QVWString& outName, QVWString& outValue,
                              const QVDocumentNode& inNode)
{
    QVDocumentSkipWhitespace(ioTokens);
    // The "/" or ">" is only looked at, not taken, because the tag reader needs it to tell an
    // empty element and to find the tag's end.
    if (ioTokens.IsEmpty() || QVDocumentPeekToken(ioTokens, kSlash) || QVDocumentPeekToken(ioTokens, kClose))
    {
        // At the end of the text the tag reader's next step reports the missing ">".
        return false;
    }
    QVDocumentSkipWhitespace(ioTokens);
    outName = LowerCase(QVDocumentPullToken(ioTokens).mText);
    // A name without "=" ends the attribute list: the name is dropped, and the tag reader goes on
    // from the token after it.
    if (!QVDocumentConsumeToken(ioTokens, kEquals))
    {
        if (!ioTokens.IsEmpty())
        {
            const QVDocumentToken& token = ioTokens.Get(0);
            QV_REPORT_ERROR("Parsing attributes in document: " +
                            (inNode.GetData() ? inNode.GetData()->GetName() : ioTokens.GetDocumentName()) + " at line " +
                            QVString(token.mLine) + "... Expected = and got: " + QVString(token.mText));
        }
        return false;
    }
    // The caller reuses the same string for each attribute and the loop below appends to it:
    // without this, src="a" followed by width="5" would read the width as "a5".
    outValue = QVWString();
    if (ioTokens.IsEmpty() || !(ioTokens.Get(0).mText == kQuote))
    {
        // Without quotes the value is a single token, whatever follows it.
        outValue = QVDocumentPullToken(ioTokens).mText;
        return true;
    }
    // Inside quotes only another quote ends the value, so "/", "<" and ">" are plain text there
    // and a path such as "ui/logo" stays whole.
    ioTokens.TakeFront();
    // Everything up to the closing quote, joined as it stands; a text that ends first ends the
    // value there (the consume below reports the end of the document).
    while (!ioTokens.IsEmpty() && !(ioTokens.Get(0).mText == kQuote))
        outValue += ioTokens.TakeFront().mText;
    QVDocumentConsumeToken(ioTokens, kQuote);
    return true;
}
