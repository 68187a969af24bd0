#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/definitions/QVSLAtomDefinitionParser.h"
#include "rules/parser/definitions/QVSLFactParser.h"
#include "rules/parser/definitions/QVSLVariableDefinitionParser.h"
#include "rules/parser/expressions/QVSLComparisonExpressionParser.h"
#include "rules/parser/expressions/QVSLRuleReferenceParser.h"
#include "rules/parser/productions/QVSLProductionCallParser.h"
#include "rules/parser/productions/QVSLProductionConceptParser.h"
#include "rules/parser/productions/QVSProductionPriorityParser.h"
#include "rules/parser/productions/QVSProductionWeightParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// One instruction of a production body: [0] to [4] as in rule bodies, [5] new concepts, [6] a
// production call, [7] the priority, [8] the weight, [9] white space (never chosen), [10] nothing.
class QVSLProductionInstructionParser
    : public QVSLAnyOfParser<QVSLAtomDefinitionParser, QVSLFactParser, QVSLVariableDefinitionParser,
                             QVSLRuleReferenceParser, QVSLComparisonExpressionParser, QVSLProductionConceptParser,
                             QVSLProductionCallParser, QVSProductionPriorityParser, QVSProductionWeightParser,
                             QVSLWhiteSpaceParser, QVSLNullParser>
{
public:
    QVSLProductionInstructionParser();
    ~QVSLProductionInstructionParser() override;

    // Compiles the chosen instruction into the definition; an empty line succeeds. False when the
    // instruction failed or no alternative was chosen.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;
};
