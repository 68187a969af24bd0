/*
 * Registers a property name in the global scope and refuses a second property of that name. A
 * property carries no value, so the name is all that is stored and no other compile step can fail.
 */
#include "rules/parser/definitions/QVSLPropertyDefinitionParser.h"

#include "rules/program/QVSL.h"

QVSLPropertyDefinitionParser::QVSLPropertyDefinitionParser() : QVSLSequenceParser("Property Definition") {}

QVSLPropertyDefinitionParser::~QVSLPropertyDefinitionParser() = default;

bool QVSLPropertyDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetPropertyName();
    QVSLAtom existing;
    if (ioProgram.GetGlobalScope().FindProperty(name, existing))
    {
        ReportError(QVString("Property ") + name.c_str() + " is already defined.");
        return false;
    }
    ioProgram.GetGlobalScope().AddProperty(name);
    return true;
}
