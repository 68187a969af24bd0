/*
 * Parses an expression between an enter and a leave call on the parse session, which is how
 * nesting depth gets limited.
 */
#include "rules/QVSLExpressionParser.h"

#include "rules/QVSLParseSession.h"

QVSLExpressionParser::QVSLExpressionParser() = default;

QVSLExpressionParser::~QVSLExpressionParser() = default;

bool QVSLExpressionParser::Parse(QVSLParseCursor& ioCursor)
{
    QVSLParseSession* session = ioCursor.mpSession;
    // A cursor without a session is parsed with no depth limit. A refused level returns before
    // LeaveExpression, so leave calls pair with accepted levels alone.
    if (session && !session->EnterExpression(ioCursor))
        return false;
    const bool succeeded = QVSLAnyOfParser::Parse(ioCursor);
    // Runs after a failed parse too; otherwise the level would stay open for whatever is tried
    // next.
    if (session)
        session->LeaveExpression();
    return succeeded;
}
