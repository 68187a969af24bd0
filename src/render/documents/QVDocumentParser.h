#pragma once

#include "render/documents/QVDocumentTokenList.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstdint>

class QVDocumentNode;
class QVTagInfo;

// The markup document reader: tags in angle brackets with attributes, text runs, the four
// entities. Every problem is reported and reading goes on; a text always gives a tree.

// Elements open deeper than this are read as empty: their content goes to the deepest element
// still open. The tree's own operations recurse through it, so a document of many thousand
// unclosed tags would otherwise run the thread out of stack.
inline constexpr int32_t QV_DOCUMENT_MAX_DEPTH = 128;

class QVContentManager;

// Tokenizes inText and reads it into a new root node of the font class, holding the document's
// data under inDocumentName; a closing tag at the top level ends the document. Font classes and
// images are looked up in inContent.
QVSmartReference<QVDocumentNode> QVDocumentParse(const QVContentManager& inContent, QVEnum inFontClass,
                                                 const QVString& inDocumentName, const QVWString& inText);
// Reads the children of ioParent while tokens remain: tags make nodes (their content read in
// turn), text runs make text nodes. Returns the closing tag that ended this level, or null at
// the end of the tokens. inDepth is the parent's depth below the root.
QVSmartReference<QVTagInfo> QVDocumentParseChildren(QVDocumentTokenList& ioTokens, QVDocumentNode& ioParent,
                                                    int32_t inDepth = 0);
// Reads one tag from its "<" into ioTag; entered away from a "<" it reports and skips to the
// next ">".
void QVDocumentParseTag(QVDocumentTokenList& ioTokens, QVTagInfo& ioTag, const QVDocumentNode& inNode);
// Reads one name=value attribute; false when the tag has no more (or after a reported error).
// A quoted value that the text ends inside ends there.
bool QVDocumentParseAttribute(QVDocumentTokenList& ioTokens, QVWString& outName, QVWString& outValue,
                              const QVDocumentNode& inNode);
