/*
 * Turns a parsed process definition into a compiled one: the name in the head selects a process
 * rule in the program, and the body is compiled into that rule with an empty parameter list.
 */
#include "rules/QVSLProcessDefinitionParser.h"

#include "rules/QVSL.h"
#include "rules/QVSLDefinitionCode.h"
#include "rules/QVSLUserRule.h"

QVSLProcessDefinitionParser::QVSLProcessDefinitionParser() : QVSLSequenceParser("Process Definition") {}

QVSLProcessDefinitionParser::~QVSLProcessDefinitionParser() = default;

bool QVSLProcessDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetHead()->GetDefinedName();
    QVSLUserRule* rule = ioProgram.FindProcess(name);
    // A process defined a second time under the same name reuses the rule found above.
    if (!rule)
        rule = ioProgram.AddProcess(name);
    // A process has no parameters.
    return QVSLCompileDefinition(*this, ioProgram, *rule, QVArray<QVEnum>(), GetBody(),
                                 "While generating body for process ");
}
