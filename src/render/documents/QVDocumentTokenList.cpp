/*
 * Reads a document's tokens from the front, each primitive testing the list before it moves the
 * read position on. Running out of tokens is reported and answered with a blank token or false
 * instead of an access past the end, so the caller's parsing can go on.
 */
#include "render/documents/QVDocumentTokenList.h"

#include "runtime/core/QVErrorReporter.h"

namespace
{
void ReportEmptyConsume(const QVDocumentTokenList& inTokens)
{
    QV_REPORT_ERROR("Trying to consume token out of empty document: " + inTokens.GetDocumentName());
}
} // namespace

QVDocumentTokenList::QVDocumentTokenList(const QVString& inDocumentName) : mDocumentName(inDocumentName)
{
}

QVDocumentToken QVDocumentTokenList::TakeFront()
{
    // The slot stays in the array with its text moved out, so a reference got from Get(0) must not
    // be read for its text after this.
    QVDocumentToken token = std::move(mTokens[mFront]);
    ++mFront;
    return token;
}

QVDocumentToken QVDocumentPullToken(QVDocumentTokenList& ioTokens)
{
    if (ioTokens.IsEmpty())
    {
        QV_REPORT_ERROR("Trying to pull token out of empty document: " + ioTokens.GetDocumentName());
        return QVDocumentToken();
    }
    return ioTokens.TakeFront();
}

bool QVDocumentConsumeToken(QVDocumentTokenList& ioTokens, const QVWString& inText)
{
    // The peek also reports an empty list, so a failed consume needs no report of its own.
    if (!QVDocumentPeekToken(ioTokens, inText))
        return false;
    ioTokens.TakeFront();
    return true;
}

bool QVDocumentPeekToken(QVDocumentTokenList& ioTokens, const QVWString& inText)
{
    if (ioTokens.IsEmpty())
    {
        ReportEmptyConsume(ioTokens);
        return false;
    }
    return ioTokens.Get(0).mText == inText;
}

bool QVDocumentSkipWhitespace(QVDocumentTokenList& ioTokens)
{
    if (ioTokens.IsEmpty())
    {
        ReportEmptyConsume(ioTokens);
        return false;
    }
    const QVWString& text = ioTokens.Get(0).mText;
    // The length is tested first so that text[0] is not read from an empty text.
    if (text.Length() != 1 || (text[0] != u' ' && text[0] != u'\n' && text[0] != u'\t'))
        return false;
    ioTokens.TakeFront();
    return true;
}
