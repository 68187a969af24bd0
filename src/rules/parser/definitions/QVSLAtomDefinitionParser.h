#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"
#include "rules/program/QVSLAtomValueInitializer.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// "const" Name = value: a global constant at the top level, a local one in a body. Children: [0]
// "const", [1] blanks, [2] the name, [3] optional blanks, [4] the initializer.
class QVSLAtomDefinitionParser
    : public QVSLSequenceParser<QVSLKeywordParser<constDefinitionKeyword>, QVSLWhiteSpaceParser, QVSLIdentifierParser,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLAtomValueInitializer>
{
public:
    QVSLAtomDefinitionParser();
    ~QVSLAtomDefinitionParser() override;

    // A constant of the file: refused ("Atom <name> is already defined.", false) when the global
    // scope has the name; a value that cannot be built is reported ("Could not generate atom")
    // and nothing is defined, but the file goes on.
    bool Compile(QVSL& ioProgram) const;
    // A constant of a body: a local atom under the name, with no statement. Refused when the
    // name is taken in the body or the value cannot be built.
    bool CompileLocal(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope) const;

    QVEnum GetConstantName() const { return GetChild<2>()->GetIdentifier(); }
    QVSLAtomValueInitializer* GetInitializer() const { return GetChild<4>(); }
};
