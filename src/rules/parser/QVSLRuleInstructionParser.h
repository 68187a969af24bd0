#pragma once

#include "rules/parser/QVSLAnyOfParser.h"
#include "rules/parser/QVSLAtomDefinitionParser.h"
#include "rules/parser/QVSLComparisonExpressionParser.h"
#include "rules/parser/QVSLFactParser.h"
#include "rules/parser/QVSLNullParser.h"
#include "rules/parser/QVSLRuleReferenceParser.h"
#include "rules/parser/QVSLVariableDefinitionParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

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
