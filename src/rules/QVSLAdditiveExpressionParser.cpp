/*
 * Compiles an additive node by handing the work to the alternative its parse chose, and adds
 * nothing to the program itself. Parsing has to come first, since it decides which child is used.
 */
#include "rules/QVSLAdditiveExpressionParser.h"

QVSLAdditiveExpressionParser::QVSLAdditiveExpressionParser() = default;

QVSLAdditiveExpressionParser::~QVSLAdditiveExpressionParser() = default;

bool QVSLAdditiveExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                           QVArray<QVSLStackRef>& ioOperands) const
{
    // The case numbers follow the order of the base class's template list: 0 is the sum, 1 the
    // difference, 2 a lone multiplicative. A further alternative needs its own case here, or it
    // ends in the default and fails to compile.
    switch (mChosen)
    {
    case 0:
        return GetChild<0>()->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
    case 1:
        return GetChild<1>()->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
    case 2:
        return GetChild<2>()->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
    // An index outside 0 to 2 fails without touching ioOperands.
    default:
        return false;
    }
}
