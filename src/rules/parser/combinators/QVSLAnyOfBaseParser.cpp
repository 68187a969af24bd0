/*
 * Tries every alternative from the same place and keeps the longest match. ParseAlternatives
 * records the winner in mChosen, and Print shows only that child, although the losing alternatives
 * stay among the children too.
 */
#include "rules/parser/combinators/QVSLAnyOfBaseParser.h"

#include "rules/parser/core/QVSLIndentingWOStream.h"

#include <ostream>

QVSLAnyOfBaseParser::QVSLAnyOfBaseParser(const char* inName, int32_t inAlternativeCount)
    : QVSLCompoundParser(inName, inAlternativeCount)
{}

QVSLAnyOfBaseParser::~QVSLAnyOfBaseParser() = default;

bool QVSLAnyOfBaseParser::ParseAlternatives(QVSLParseCursor& ioCursor,
                                            std::initializer_list<QVSLParserBase*> inAlternatives)
{
    mChosen = -1;
    // Starting below zero lets an empty match, of length 0, win when nothing longer succeeds.
    int32_t bestLength = -1;
    bool anySucceeded = false;
    const QVSLParseCursor start = ioCursor;
    for (QVSLParserBase* alternative : inAlternatives)
    {
        const int32_t index = mChildren.GetCount();
        AddChild(alternative);
        const bool succeeded = RunChild(alternative, ioCursor);
        const int32_t length = alternative->GetEnd().mOffset - alternative->GetStart().mOffset;
        // The comparison is strict, so the earlier of two equal matches wins: lengths 1, 2, 2
        // choose the second alternative.
        if (succeeded && length > bestLength)
        {
            bestLength = length;
            mChosen = index;
            anySucceeded = true;
        }
        // Rewinds after successes as well as failures, so that each alternative starts at the same
        // offset.
        ioCursor = start;
    }
    if (anySucceeded)
    {
        ioCursor = mChildren[mChosen]->GetEnd();
        // The line above replaced the whole cursor with the child's end, so the session is set
        // again from the starting cursor.
        ioCursor.mpSession = start.mpSession;
    }
    return anySucceeded;
}

void QVSLAnyOfBaseParser::Print(std::ostream& ioStream) const
{
    ioStream << "{" << (GetName() ? GetName() : "") << "}" << std::endl;
    const std::unique_ptr<QVSLIndentingWOStream> indented = QVSLIndentingWOStream::Wrap(ioStream);
    if (mChosen >= 0)
        mChildren[mChosen]->Print(*indented);
}
