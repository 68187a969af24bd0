#pragma once

#include "rules/parser/QVSLAnyOfParser.h"
#include "rules/parser/QVSLAtomDefinitionParser.h"
#include "rules/parser/QVSLComparisonExpressionParser.h"
#include "rules/parser/QVSLFactParser.h"
#include "rules/parser/QVSLNullParser.h"
#include "rules/parser/QVSLProductionCallParser.h"
#include "rules/parser/QVSLProductionConceptParser.h"
#include "rules/parser/QVSLRuleReferenceParser.h"
#include "rules/parser/QVSLVariableDefinitionParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"
#include "rules/parser/QVSProductionPriorityParser.h"
#include "rules/parser/QVSProductionWeightParser.h"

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
