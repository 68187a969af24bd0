/*
 * Turns a parsed constant into an atom, either in the program's global scope or in a rule body.
 * Both paths check the name first, then the initializer, and store the atom only once its value
 * exists, so a refused constant defines nothing. A constant without a value is accepted globally
 * but refused in a body.
 */
#include "rules/parser/definitions/QVSLAtomDefinitionParser.h"

#include "rules/program/QVSL.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"

QVSLAtomDefinitionParser::QVSLAtomDefinitionParser() : QVSLSequenceParser("Atom Definition") {}

QVSLAtomDefinitionParser::~QVSLAtomDefinitionParser() = default;

bool QVSLAtomDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetConstantName();
    QVSLGlobalScope& scope = ioProgram.GetGlobalScope();
    QVSLAtom existing;
    // Concepts are stored with AddAtom too, so a constant also collides with a concept of the same
    // name.
    if (scope.FindAtom(name, existing))
    {
        ReportError(QVString("Atom ") + name.c_str() + " is already defined.");
        return false;
    }
    const QVSLAtomValueInitializer* initializer = GetInitializer();
    if (!initializer->HasSucceeded())
    {
        // A bare constant is its own name.
        scope.AddAtom(name, QVSLAtom::MakeString(name));
        return true;
    }
    QVSLAtom value;
    if (initializer->GetValue()->Compile(ioProgram, value))
        scope.AddAtom(name, value);
    else
        ReportError("Could not generate atom");
    return true;
}

bool QVSLAtomDefinitionParser::CompileLocal(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition,
                                            QVSLRuleScope& ioScope) const
{
    const QVEnum name = GetConstantName();
    if (!ioScope.IsNameFree(name))
    {
        ReportError(QVString("Local atom name ") + name.c_str() + " is already used.");
        return false;
    }
    const QVSLAtomValueInitializer* initializer = GetInitializer();
    if (!initializer->HasSucceeded())
    {
        ReportError(QVString("Local atom ") + name.c_str() + " must have a value");
        return false;
    }
    QVSLAtom value;
    // Only the program is passed, not the body's scope.
    if (!initializer->GetValue()->Compile(ioProgram, value))
    {
        ReportError(QVString("While parsing value for local atom ") + name.c_str());
        return false;
    }
    // The definition receives the value without its name and the scope the name without its value,
    // so the two calls belong together.
    ioDefinition.AddLocalAtom(value);
    ioScope.AddLocalName(name);
    return true;
}
