#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVWString.h"

#include <cstdint>

class QVDocumentNode;
class QVRenderFont;

// Where one word of a document is drawn: its font, its text (the token's, owned by the tree)
// and the top left of its line box in pixels, y growing downwards.
struct QVPlacedWord
{
    const QVRenderFont* mpFont = nullptr;
    const QVWString* mpText = nullptr;
    int32_t mX = 0;
    int32_t mY = 0;
};

// The menu pass's layout of a markup document: words in their node's font, spaces and tabs as
// the font's space and tab widths, "\n" tokens and words that do not fit as line breaks, lines
// of centred fonts centred and of right-aligned fonts ending at the right edge, images centred
// in what is left of their line and followed by a line break. The words land in a list the pass
// then draws; images' positions are written into their nodes.
//
// The list keeps its storage between layouts: once warm, laying out allocates nothing. Words
// are measured once (their width is kept in the token). Render thread only.
class QVDocumentLayout
{
public:
    // The font of a class and style, or null when there is none.
    using FontLookup = const QVRenderFont* (*)(void* inData, QVEnum inFontClass, bool inBold, bool inItalic);

    QVDocumentLayout();

    // Lays the tree out in the area from inLeft to inRight, from inTop downwards; words whose
    // line starts at or below inBottomLimit are left out. A node whose font is missing is
    // reported ("Font not found: " + font class + " for document: " + the node's name) and its
    // words are left out.
    void Layout(QVDocumentNode& ioRoot, int32_t inLeft, int32_t inTop, int32_t inRight, int32_t inBottomLimit,
                FontLookup inFonts, void* inFontData);

    const QVArray<QVPlacedWord>& GetWords() const { return mWords; }

private:
    struct Cursor
    {
        int32_t mX = 0;
        int32_t mY = 0;
        int32_t mRight = 0;
        int32_t mBottom = 0;
        // Whether the current line holds a word yet: a word wider than the whole line starts
        // no empty line before it.
        bool mLineUsed = false;
    };

    void LayoutNode(QVDocumentNode& ioNode);
    void NewLine(const QVRenderFont& inFont);
    // Moves the start of the line for centred and right-aligned fonts.
    void StartLine(const QVRenderFont& inFont, const QVDocumentNode& inNode, int32_t inFrom);
    // The advance of a token in the font, measuring a word the first time.
    static int32_t Advance(const QVRenderFont& inFont, const QVWString& inText, float& ioWidth, float& ioHeight);

    QVArray<QVPlacedWord> mWords{64};
    Cursor mCursor;
    int32_t mLeft = 0;
    int32_t mRight = 0;
    int32_t mBottomLimit = 0;
    FontLookup mFonts = nullptr;
    void* mpFontData = nullptr;
};
