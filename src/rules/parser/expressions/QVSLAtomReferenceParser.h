#pragma once

#include "rules/parser/terminals/QVSLIdentifierParser.h"
#include "runtime/containers/QVArray.h"

class QVSL;
class QVSLRuleScope;
class QVSLUserRuleDef;
struct QVSLStackRef;

// An identifier that names a value (a constant, parameter, variable or new concept) inside
// values and expressions. It parses, reports and prints as an identifier.
class QVSLAtomReferenceParser : public QVSLIdentifierParser
{
public:
    QVSLAtomReferenceParser();
    ~QVSLAtomReferenceParser() override;

    // The name as an operand: the body's own name, else a global constant or concept copied in
    // as a constant of the body (later uses find that copy). Reports "Parameter <name> is
    // Unknown" and answers false for a name that neither knows.
    bool CompileTerm(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                     QVArray<QVSLStackRef>& ioOperands) const;
};
