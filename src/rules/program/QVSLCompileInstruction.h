#pragma once

#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/definitions/QVSLAtomDefinitionParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;

// Compiles one chosen instruction of a rule, process or production body. A constant defined in a
// body is local to it; white space and empty lines compile to nothing; every other instruction
// compiles itself into the definition.
template <typename TInstruction>
bool QVSLCompileInstruction(const TInstruction* inInstruction, QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                            QVSLRuleScope& ioScope)
{
    return inInstruction->Compile(ioProgram, ioDefinition, ioScope);
}

inline bool QVSLCompileInstruction(const QVSLAtomDefinitionParser* inInstruction, QVSL& ioProgram,
                                   QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope)
{
    return inInstruction->CompileLocal(ioProgram, ioDefinition, ioScope);
}

inline bool QVSLCompileInstruction(const QVSLWhiteSpaceParser*, QVSL&, QVSLUserRuleDef&, QVSLRuleScope&)
{
    return true;
}

inline bool QVSLCompileInstruction(const QVSLNullParser*, QVSL&, QVSLUserRuleDef&, QVSLRuleScope&)
{
    return true;
}
