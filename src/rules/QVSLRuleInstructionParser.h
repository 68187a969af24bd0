#pragma once

#include "rules/QVSLAnyOfParser.h"
#include "rules/QVSLAtomDefinitionParser.h"
#include "rules/QVSLComparisonExpressionParser.h"
#include "rules/QVSLFactParser.h"
#include "rules/QVSLNullParser.h"
#include "rules/QVSLRuleReferenceParser.h"
#include "rules/QVSLVariableDefinitionParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// One instruction of a rule or process body: [0] a local constant, [1] a fact, [2] a variable, [3]
// a rule reference, [4] a comparison, [5] white space (never chosen), [6] nothing (a line of
// blanks or a comment).
class QVSLRuleInstructionParser
    : public QVSLAnyOfParser<QVSLAtomDefinitionParser, QVSLFactParser, QVSLVariableDefinitionParser,
                             QVSLRuleReferenceParser, QVSLComparisonExpressionParser, QVSLWhiteSpaceParser,
                             QVSLNullParser>
{
public:
    QVSLRuleInstructionParser();
    ~QVSLRuleInstructionParser() override;

    // Compiles the chosen instruction into the definition; an empty line succeeds. False when the
    // instruction failed or no alternative was chosen.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;
};
