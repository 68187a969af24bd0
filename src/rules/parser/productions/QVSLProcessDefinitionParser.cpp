/*
 * Compiles a process block into the program: the process of the head's name is looked up, or added
 * when missing, and the body is compiled as a definition of it. Blocks with the same name
 * therefore share one process.
 */
#include "rules/parser/productions/QVSLProcessDefinitionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLDefinitionCode.h"
#include "rules/program/QVSLUserRule.h"

QVSLProcessDefinitionParser::QVSLProcessDefinitionParser() : QVSLSequenceParser("Process Definition") {}

QVSLProcessDefinitionParser::~QVSLProcessDefinitionParser() = default;

bool QVSLProcessDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetHead()->GetDefinedName();
    QVSLUserRule* rule = ioProgram.FindProcess(name);
    if (!rule)
        rule = ioProgram.AddProcess(name);
    // A process has no parameters.
    return QVSLCompileDefinition(*this, ioProgram, *rule, QVArray<QVEnum>(), GetBody(),
                                 "While generating body for process ");
}
