#include "rules/parser/core/QVSLParserBase.h"

#include "rules/parser/core/QVSLParseSession.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <ostream>

QVSLParserBase::QVSLParserBase(const char* inName) : mpName(inName) {}

QVSLParserBase::~QVSLParserBase() = default;

QVSLParseCursor QVSLParserBase::GetFurthestCursor() const
{
    return mSucceeded ? mEnd : mStart;
}

void QVSLParserBase::PrintError(std::ostream& ioStream) const
{
    ioStream << "{Undefined Error in " << (mpName ? mpName : "") << "}" << std::endl;
}

std::ostream& QVSLParserBase::PrintPosition(std::ostream& ioStream) const
{
    ioStream << "(Line " << mEnd.mLine + 1 << ", Col " << mEnd.mColumn + 1 << ") ";
    return ioStream;
}

void QVSLParserBase::ReportError(const QVString& inMessage) const
{
    const QVString text = QVString("(Line ") + (mStart.mLine + 1) + ", Col " + (mStart.mColumn + 1) + "): " + inMessage;
    // The site is fixed, so every semantic error of the rule files shares one report site.
    QVReportError("QVSLParserBase", 59, text);
}

bool QVSLParserBase::RunChild(QVSLParserBase* ioChild, QVSLParseCursor& ioCursor)
{
    if (ioChild->WasRun())
    {
        // A finished node shared from the memo: the same class at the same place gives the same
        // result, so its recorded run stands for this one.
        QVSLParseSession* session = ioCursor.mpSession;
        ioCursor = ioChild->mEnd;
        ioCursor.mpSession = session;
        return ioChild->mSucceeded;
    }
    ioChild->mStart = ioCursor;
    const bool succeeded = ioChild->Parse(ioCursor);
    ioChild->mSucceeded = succeeded;
    ioChild->mEnd = ioCursor;
    if (ioCursor.mpSession && ioChild->mpMemoKey)
        ioCursor.mpSession->StoreNode(ioChild->mpMemoKey, ioChild->mStart.mOffset, ioChild);
    return succeeded;
}

void QVSLParserBase::ReleaseNode(QVSLParserBase* ioNode)
{
    if (ioNode && --ioNode->mShareCount == 0)
        delete ioNode;
}

QVSLParserBase* QVSLParserBase::FindShared(const void* inKindKey, const QVSLParseCursor& inCursor)
{
    if (!inCursor.mpSession)
        return nullptr;
    QVSLParserBase* node = inCursor.mpSession->FindNode(inKindKey, inCursor.mOffset);
    if (node)
        node->AddShare();
    return node;
}
