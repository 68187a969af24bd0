/*
 * Hands one parsed production instruction to the alternative that matched, which compiles itself
 * into the given definition and scope. The choice is the index in mChosen, so the case numbers
 * have to follow the order of the template arguments in the class declaration.
 */
#include "rules/QVSLProductionInstructionParser.h"

QVSLProductionInstructionParser::QVSLProductionInstructionParser() : QVSLAnyOfParser("Production Instruction") {}

QVSLProductionInstructionParser::~QVSLProductionInstructionParser() = default;

bool QVSLProductionInstructionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                              QVSLRuleScope& ioScope) const
{
    switch (mChosen)
    {
    // A constant inside a body goes through CompileLocal; the other compiled alternatives use
    // Compile.
    case 0:
        return GetChild<0>()->CompileLocal(ioProgram, ioDefinition, ioScope);
    case 1:
        return GetChild<1>()->Compile(ioProgram, ioDefinition, ioScope);
    case 2:
        return GetChild<2>()->Compile(ioProgram, ioDefinition, ioScope);
    case 3:
        return GetChild<3>()->Compile(ioProgram, ioDefinition, ioScope);
    case 4:
        return GetChild<4>()->Compile(ioProgram, ioDefinition, ioScope);
    case 5:
        return GetChild<5>()->Compile(ioProgram, ioDefinition, ioScope);
    case 6:
        return GetChild<6>()->Compile(ioProgram, ioDefinition, ioScope);
    case 7:
        return GetChild<7>()->Compile(ioProgram, ioDefinition, ioScope);
    case 8:
        return GetChild<8>()->Compile(ioProgram, ioDefinition, ioScope);
    case 9:
    case 10:
        return true;
    // An alternative added to the class also ends here until it gets its own case.
    default:
        return false;
    }
}
