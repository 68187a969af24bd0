#pragma once

#include "rules/QVSLIdentifierParser.h"

// An identifier that names a value (a constant, parameter, variable or new concept) inside
// values and expressions. It parses, reports and prints as an identifier.
class QVSLAtomReferenceParser : public QVSLIdentifierParser
{
public:
    QVSLAtomReferenceParser();
    ~QVSLAtomReferenceParser() override;
};
