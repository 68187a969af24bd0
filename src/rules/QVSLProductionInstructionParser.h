#pragma once

#include "rules/QVSLAnyOfParser.h"
#include "rules/QVSLAtomDefinitionParser.h"
#include "rules/QVSLComparisonExpressionParser.h"
#include "rules/QVSLFactParser.h"
#include "rules/QVSLNullParser.h"
#include "rules/QVSLProductionCallParser.h"
#include "rules/QVSLProductionConceptParser.h"
#include "rules/QVSLRuleReferenceParser.h"
#include "rules/QVSLVariableDefinitionParser.h"
#include "rules/QVSLWhiteSpaceParser.h"
#include "rules/QVSProductionPriorityParser.h"
#include "rules/QVSProductionWeightParser.h"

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
