#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/definitions/QVSLAtomDefinitionParser.h"
#include "rules/parser/definitions/QVSLFactParser.h"
#include "rules/parser/definitions/QVSLVariableDefinitionParser.h"
#include "rules/parser/expressions/QVSLComparisonExpressionParser.h"
#include "rules/parser/expressions/QVSLRuleReferenceParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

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
