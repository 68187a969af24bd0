/*
 * Trims the session's memo as the file's blocks finish, using the cursor's offset as the limit.
 */
#include "rules/parser/definitions/QVSLFileBodyParser.h"

#include "rules/parser/core/QVSLParseSession.h"

QVSLFileBodyParser::QVSLFileBodyParser() : QVSLMultiplesOfParser("File") {}

QVSLFileBodyParser::~QVSLFileBodyParser() = default;

void QVSLFileBodyParser::ElementFinished(const QVSLParseCursor& inCursor)
{
    // A cursor without a session has no memo to trim.
    if (inCursor.mpSession)
        inCursor.mpSession->ReleaseBefore(inCursor.mOffset);
}
