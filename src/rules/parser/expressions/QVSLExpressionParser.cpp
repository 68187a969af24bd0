/*
 * Brackets the parse of an expression with the session's enter and leave calls, and adds an error
 * of its own when compiling fails.
 */
#include "rules/parser/expressions/QVSLExpressionParser.h"

#include "runtime/text/QVString.h"

#include "rules/parser/core/QVSLParseSession.h"

QVSLExpressionParser::QVSLExpressionParser() = default;

QVSLExpressionParser::~QVSLExpressionParser() = default;

bool QVSLExpressionParser::Parse(QVSLParseCursor& ioCursor)
{
    QVSLParseSession* session = ioCursor.mpSession;
    if (session && !session->EnterExpression(ioCursor))
        return false;
    // The result is kept rather than returned at once, so LeaveExpression also runs after a failed
    // parse and each successful enter is matched.
    const bool succeeded = QVSLAnyOfParser::Parse(ioCursor);
    if (session)
        session->LeaveExpression();
    return succeeded;
}

bool QVSLExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                   QVArray<QVSLStackRef>& ioOperands) const
{
    if (mChosen == 0 && GetAdditive()->Compile(ioProgram, ioDefinition, ioScope, ioOperands))
        return true;
    ReportError("While Generating Code for expression");
    return false;
}
