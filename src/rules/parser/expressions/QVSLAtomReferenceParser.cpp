/*
 * Resolves a name used in an expression to one operand, asking the rule scope first and the
 * program's global scope second.
 */
#include "rules/parser/expressions/QVSLAtomReferenceParser.h"

#include "rules/evaluation/stack/QVSLStackRef.h"
#include "rules/program/QVSL.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

QVSLAtomReferenceParser::QVSLAtomReferenceParser() = default;

QVSLAtomReferenceParser::~QVSLAtomReferenceParser() = default;

bool QVSLAtomReferenceParser::CompileTerm(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                          QVArray<QVSLStackRef>& ioOperands) const
{
    const QVEnum name = GetIdentifier();
    QVSLStackRef reference;
    if (ioScope.Resolve(name, reference))
    {
        ioOperands.Add(reference);
        return true;
    }
    QVSLAtom global;
    // Reached when the body does not know the name, so a body name hides a global one that is
    // spelled the same.
    if (ioProgram.GetGlobalScope().FindAtom(name, global))
    {
        // A global concept enters the body as the concept itself, so the body sees its value.
        ioOperands.Add(ioDefinition.AddLocalAtom(global));
        // A constant needs both calls: the definition receives its value, the scope its name.
        ioScope.AddLocalName(name);
        return true;
    }
    ReportError(QVString("Parameter ") + name.c_str() + " is Unknown");
    return false;
}
