#pragma once

#include "render/documents/QVDocumentToken.h"
#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// The tokens of one document, consumed from the front. Taking a token moves a read position
// on instead of moving the rest down, so reading a document stays linear in its length. The
// list knows the document's name for the reports of the token primitives below.
class QVDocumentTokenList
{
public:
    explicit QVDocumentTokenList(const QVString& inDocumentName = QVString());

    void Add(QVDocumentToken&& ioToken) { mTokens.Add(std::move(ioToken)); }
    bool IsEmpty() const { return mFront >= mTokens.GetCount(); }
    // Tokens not yet taken.
    int32_t GetCount() const { return mTokens.GetCount() - mFront; }
    // The token inIndex places after the front; only for 0 <= inIndex < GetCount().
    const QVDocumentToken& Get(int32_t inIndex) const { return mTokens[mFront + inIndex]; }
    // Removes the front token and hands it over; only on a list that is not empty.
    QVDocumentToken TakeFront();

    const QVString& GetDocumentName() const { return mDocumentName; }
    void SetDocumentName(const QVString& inName) { mDocumentName = inName; }
    // True the first time only: a document's too-deep nesting is reported once.
    bool MarkNestingReported()
    {
        const bool first = !mNestingReported;
        mNestingReported = true;
        return first;
    }

private:
    QVArray<QVDocumentToken> mTokens{1};
    int32_t mFront = 0;
    QVString mDocumentName;
    bool mNestingReported = false;
};

// The token primitives of the reader, all on the front of the list. On an empty list the pull
// reports "Trying to pull token out of empty document: " + the document's name and yields an
// empty text with line -1; the other three report "Trying to consume token out of empty
// document: " + the name and answer no.
//
// Removes and returns the first token.
QVDocumentToken QVDocumentPullToken(QVDocumentTokenList& ioTokens);
// Removes the first token only when its text is inText; whether it did.
bool QVDocumentConsumeToken(QVDocumentTokenList& ioTokens, const QVWString& inText);
// Whether the first token's text is inText.
bool QVDocumentPeekToken(QVDocumentTokenList& ioTokens, const QVWString& inText);
// Removes the first token when it is a single space, newline or tab (one token at most).
bool QVDocumentSkipWhitespace(QVDocumentTokenList& ioTokens);
