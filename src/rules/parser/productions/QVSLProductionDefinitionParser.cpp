/*
 * Compiles a production block into the program: name and parameter count select the production,
 * and the body is compiled as a definition of it.
 */
#include "rules/parser/productions/QVSLProductionDefinitionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLDefinitionCode.h"
#include "rules/program/QVSLUserRule.h"

QVSLProductionDefinitionParser::QVSLProductionDefinitionParser() : QVSLSequenceParser("Production Definition") {}

QVSLProductionDefinitionParser::~QVSLProductionDefinitionParser() = default;

bool QVSLProductionDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetHead()->GetDefinedName();
    const QVArray<QVEnum> parameters = GetHead()->GetParameterList()->GetParameterNames();
    QVSLUserRule* rule = ioProgram.FindProduction(name, parameters.GetCount());
    // Added before the body is compiled, so a body that calls its own production with the same
    // argument count finds it.
    if (!rule)
        rule = ioProgram.AddProduction(name, parameters.GetCount());
    return QVSLCompileDefinition(*this, ioProgram, *rule, parameters, GetBody(), "While generating body for rule ");
}
