#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/definitions/QVSLCommaSeparatedParametersParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

class QVSL;
class QVSLAtom;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;
class QVSLRule;

// "(" zero or more expressions separated by commas ")": the arguments of facts, rule references,
// production calls and property reads. Children: [0] "(", [1] optional blanks, [2] the optional
// expressions, [3] optional blanks, [4] ")".
class QVSLRuleParameterListParser
    : public QVSLSequenceParser<QVSLKeywordParser<openParenKeyword>, QVSLOptionalParser<QVSLWhiteSpaceParser>,
                                QVSLOptionalParser<QVSLCommaSeparatedParametersParser>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<closeParenKeyword>>
{
public:
    QVSLRuleParameterListParser();
    ~QVSLRuleParameterListParser() override;

    // Compiles each argument in order into ioOperands (one operand each); stops at the first that
    // fails and answers false.
    bool CompileArguments(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                          QVArray<QVSLStackRef>& ioOperands) const;
    // The operands of a property P used with two arguments a and b: a, the name P as a constant of
    // the body, b. False when an argument does not compile.
    bool CompilePropertyArguments(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                  const QVSLAtom& inProperty, QVArray<QVSLStackRef>& ioOperands) const;
    // What a fact or rule reference of inName with these arguments applies, and its operands: the
    // rule of the name and argument count (user rules, then native ones), else "_at" for a
    // property with two arguments. Reports "Rule <name> is Unknown" or "Reference to Property
    // <name> has wrong number of parameters" on inNode; false (outRule null) then, and when an
    // argument does not compile.
    bool CompileApplication(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                            const QVSLParserBase& inNode, QVEnum inName, QVSLRule*& outRule,
                            QVArray<QVSLStackRef>& outOperands) const;

    // Number of arguments: the elements of the optional list, 0 when it is absent.
    int32_t GetArgumentCount() const;
    // The argument expression at inIndex (0 <= inIndex < GetArgumentCount()).
    QVSLExpressionParser* GetArgument(int32_t inIndex) const;
};
