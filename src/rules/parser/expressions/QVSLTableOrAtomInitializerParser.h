#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/expressions/QVSLArrayInitializerParser.h"
#include "rules/parser/expressions/QVSLAtomValueLiteralParser.h"
#include "rules/parser/expressions/QVSLTableInitializerParser.h"

class QVSL;
class QVSLAtom;

// The value of a constant or concept: a single literal (0), a table (1) or an array (2), side by
// side so the longer wins: "{1: 2}" is a table, "{1, 2}" an array, "{}" the empty table.
class QVSLTableOrAtomInitializerParser
    : public QVSLAnyOfParser<QVSLAtomValueLiteralParser, QVSLTableInitializerParser, QVSLArrayInitializerParser>
{
public:
    QVSLTableOrAtomInitializerParser();
    ~QVSLTableOrAtomInitializerParser() override;

    // The value by the chosen form, into outAtom; false when it cannot be built.
    bool Compile(QVSL& ioProgram, QVSLAtom& outAtom) const;
};
