#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/productions/QVSLRuleParameterListParser.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

// A property read: name, optional blanks, an argument list ("foo(1)", "foo ()"). Only the one-
// argument form compiles. Children: [0] the property name, [1] optional blanks, [2] the argument
// list.
class QVSLPropertyExpressionParser
    : public QVSLSequenceParser<QVSLIdentifierParser, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLRuleParameterListParser>
{
public:
    QVSLPropertyExpressionParser();
    ~QVSLPropertyExpressionParser() override;

    // Code of the expression: its statements and temporaries go into the definition and the
    // operand holding its value is appended to ioOperands. False when it cannot be compiled.
    bool Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                 QVArray<QVSLStackRef>& ioOperands) const;

    QVEnum GetPropertyName() const { return GetChild<0>()->GetIdentifier(); }
    QVSLRuleParameterListParser* GetArguments() const { return GetChild<2>(); }
};
