#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"
#include "rules/program/QVSLVariableExpressionInitializer.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// "variable" Name with an optional "= expression". Children: [0] "variable", [1] blanks, [2] the
// name, [3] optional blanks, [4] the optional initializer.
class QVSLVariableDefinitionParser
    : public QVSLSequenceParser<QVSLKeywordParser<variableKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLOptionalParser<QVSLVariableExpressionInitializer>>
{
public:
    QVSLVariableDefinitionParser();
    ~QVSLVariableDefinitionParser() override;

    // A variable of the body ("Local variable name <name> is already used." when the name is
    // taken); an initial value adds the statement "_equals" (variable, value).
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    QVEnum GetVariableName() const { return GetChild<2>()->GetIdentifier(); }
    // The initializer; null when the variable has none.
    QVSLVariableExpressionInitializer* GetInitializer() const
    {
        return GetChild<4>()->IsPresent() ? GetChild<4>()->GetChild() : nullptr;
    }
};
