/*
 * Walks a document tree depth first and gives each word and image a place, using one cursor that
 * all nodes share, so text runs on from node to node within a line. A node's own words come first,
 * then its image, then its children. The placed words point at the tokens' texts and at the fonts,
 * so the tree and the fonts must stay alive and unchanged while the list is in use.
 */
#include "render/documents/QVDocumentLayout.h"

#include "render/documents/QVDocumentNode.h"
#include "render/text/QVRenderFont.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsLineBreak(const QVWString& inText)
{
    return inText.Length() == 1 && inText[0] == u'\n';
}

bool IsTab(const QVWString& inText)
{
    return inText.Length() == 1 && inText[0] == u'\t';
}

bool IsSpace(const QVWString& inText)
{
    return inText.Length() == 1 && inText[0] == u' ';
}
} // namespace

QVDocumentLayout::QVDocumentLayout() = default;

void QVDocumentLayout::Layout(QVDocumentNode& ioRoot, int32_t inLeft, int32_t inTop, int32_t inRight,
                              int32_t inBottomLimit, FontLookup inFonts, void* inFontData)
{
    mWords.Reset();
    mLeft = inLeft;
    mRight = inRight;
    mBottomLimit = inBottomLimit;
    mFonts = inFonts;
    mpFontData = inFontData;
    // The first line starts with no height and grows with its first word; a line break before any
    // word leaves y at inTop.
    mCursor = Cursor{inLeft, inTop, inRight, inTop, false};
    LayoutNode(ioRoot);
}

int32_t QVDocumentLayout::Advance(const QVRenderFont& inFont, const QVWString& inText, float& ioWidth,
                                  float& ioHeight)
{
    if (IsTab(inText))
        return inFont.GetTabWidth();
    if (IsSpace(inText))
        return inFont.GetSpaceWidth();
    // A negative width marks a word not measured yet; spaces and tabs never get here and take
    // their width from the font.
    if (ioWidth < 0)
    {
        const QVVector size = inFont.MeasureString(inText);
        ioWidth = size.x;
        ioHeight = size.y;
    }
    return static_cast<int32_t>(ioWidth);
}

// The next line starts at the bottom of the current one, which its tallest font has set: at y 100,
// with line heights 20 and 30, the next y is 130.
void QVDocumentLayout::NewLine(const QVRenderFont& inFont)
{
    mCursor.mX = mLeft;
    mCursor.mY = mCursor.mBottom;
    mCursor.mRight = mRight;
    mCursor.mBottom = mCursor.mY + inFont.GetLineHeight();
    mCursor.mLineUsed = false;
}

// Looks ahead over the tokens that will fit on the line, to learn how wide its words are before
// the first is placed. Only this node's tokens count, and only the room right of the cursor, so a
// node that starts in mid-line aligns within what is left.
void QVDocumentLayout::StartLine(const QVRenderFont& inFont, const QVDocumentNode& inNode, int32_t inFrom)
{
    const QVEnum alignment = inFont.GetHorizontalAlign();
    if (alignment != QV_HALIGN_CENTER && alignment != QV_HALIGN_RIGHT)
        return;
    const QVArray<QVDocumentToken>& words = inNode.GetWords();
    const int32_t room = mCursor.mRight - mCursor.mX;
    int32_t sum = 0;
    // Spaces after the line's last word do not count: the words themselves are centred or
    // end at the edge.
    int32_t sumOfWords = 0;
    for (int32_t i = inFrom; i < words.GetCount(); ++i)
    {
        const QVDocumentToken& token = words[i];
        if (IsLineBreak(token.mText))
            break;
        const int32_t advance = Advance(inFont, token.mText, token.mWidth, token.mHeight);
        // The first token counts even when it is wider than the room, since it gets placed on this
        // line anyway.
        if (sum + advance > room && sum > 0)
            break;
        sum += advance;
        if (!IsTab(token.mText) && !IsSpace(token.mText))
            sumOfWords = sum;
        if (sum > room)
            break;
    }
    // With room 300 and words reaching 180, spare is 120: a centred line moves right by 60, a
    // right-aligned one by 120. The clamp keeps an overlong word from pulling the line to the
    // left.
    const int32_t spare = std::max(0, room - sumOfWords);
    // The right edge stays: the line breaks before the same word as without the shift.
    mCursor.mX += alignment == QV_HALIGN_CENTER ? spare / 2 : spare;
}

void QVDocumentLayout::LayoutNode(QVDocumentNode& ioNode)
{
    const QVArray<QVDocumentToken>& words = ioNode.GetWords();
    const QVRenderFont* font = nullptr;
    if (!words.IsEmpty())
    {
        font = mFonts ? mFonts(mpFontData, ioNode.GetFontClass(), ioNode.IsBold(), ioNode.IsItalic()) : nullptr;
        if (!font)
            QVReportError("QVRenderPassMenu", static_cast<uint32_t>(__LINE__),
                          "Font not found: " + ioNode.GetFontClass().GetString() +
                              " for document: " + ioNode.GetName());
    }
    // A missing font costs only this node's words; its image and children are still laid out.
    if (font)
    {
        StartLine(*font, ioNode, 0);
        for (int32_t k = 0; k < words.GetCount(); ++k)
        {
            const QVDocumentToken& token = words[k];
            if (IsLineBreak(token.mText))
            {
                NewLine(*font);
                StartLine(*font, ioNode, k + 1);
                continue;
            }
            const int32_t advance = Advance(*font, token.mText, token.mWidth, token.mHeight);
            if (!IsTab(token.mText) && !IsSpace(token.mText))
            {
                mCursor.mBottom = std::max(mCursor.mBottom, mCursor.mY + font->GetLineHeight());
                // Every alignment lays its words out from the left of the line (StartLine
                // placed the line), so a word overflows when it passes the right edge.
                if (mCursor.mLineUsed && mCursor.mX + advance > mCursor.mRight)
                {
                    NewLine(*font);
                    // Measures from k, not k + 1, because the word that did not fit is the first
                    // of the new line.
                    StartLine(*font, ioNode, k);
                }
                // Words outside the visible height are left out of the list only; the cursor moves
                // on as usual, so what follows keeps its place.
                if (mCursor.mBottom >= 1 && mCursor.mY < mBottomLimit)
                    mWords.Add(QVPlacedWord{font, &token.mText, mCursor.mX, mCursor.mY});
                mCursor.mLineUsed = true;
            }
            mCursor.mX += advance;
            // A token ending exactly at the edge stays on the line. After the node's last token no
            // line is started here, which leaves that to whatever comes next.
            if (mCursor.mRight < mCursor.mX && k + 1 < words.GetCount())
            {
                NewLine(*font);
                StartLine(*font, ioNode, k + 1);
            }
        }
    }

    if (ioNode.GetImage())
    {
        const QVVector& size = ioNode.GetImageSize();
        const int32_t gap = mCursor.mRight - mCursor.mX;
        // The y stored is the image's lower edge: at y 20 with height 60 it is 80. For x, a gap of
        // 400 and a width of 100 add 150.
        ioNode.SetImagePosition(QVVector(static_cast<float>(mCursor.mX + static_cast<int32_t>((gap - size.x) / 2)),
                                         static_cast<float>(mCursor.mY) + size.y, 0));
        mCursor.mY += static_cast<int32_t>(size.y);
        mCursor.mBottom = mCursor.mY;
        // Leaves no room on a line marked as used, so the next word that has any width starts a
        // new line.
        mCursor.mX = mRight;
        mCursor.mRight = mRight;
        mCursor.mLineUsed = true;
    }

    for (int32_t i = 0; i < ioNode.GetChildCount(); ++i)
    {
        // A child that is no document node is skipped together with all below it.
        if (QVDocumentNode* child = ioNode.GetChild(i) ? ioNode.GetChild(i)->AsDocumentNode() : nullptr)
            LayoutNode(*child);
    }
}
