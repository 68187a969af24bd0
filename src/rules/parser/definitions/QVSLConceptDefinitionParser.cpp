/*
 * Compiles a concept into a concept atom of the global scope. The name is looked up among the
 * atoms, constants included, before the optional value is built, and the atom is added last.
 */
#include "rules/parser/definitions/QVSLConceptDefinitionParser.h"

#include "rules/program/QVSL.h"
#include "rules/values/QVSLConcept.h"

QVSLConceptDefinitionParser::QVSLConceptDefinitionParser() : QVSLSequenceParser("Concept Definition") {}

QVSLConceptDefinitionParser::~QVSLConceptDefinitionParser() = default;

bool QVSLConceptDefinitionParser::Compile(QVSL& ioProgram) const
{
    const QVEnum name = GetConceptName();
    QVSLGlobalScope& scope = ioProgram.GetGlobalScope();
    QVSLAtom existing;
    if (scope.FindAtom(name, existing))
    {
        ReportError(QVString("Concept ") + name.c_str() + " is already defined.");
        return false;
    }
    QVSLAtom value;
    if (const QVSLAtomValueInitializer* initializer = GetInitializer())
    {
        // Unlike a global constant, a concept whose value does not compile fails as a whole, and
        // its name stays undefined.
        if (!initializer->GetValue()->Compile(ioProgram, value))
            return false;
    }
    scope.AddAtom(name, QVSLAtom::MakeConcept(new QVSLConcept(name, value)));
    return true;
}
