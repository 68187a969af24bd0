#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/core/QVSLLiteral.h"
#include "rules/parser/expressions/QVSLAtomReferenceParser.h"
#include "rules/parser/terminals/QVSLBoolParser.h"
#include "rules/parser/terminals/QVSLFloatParser.h"
#include "rules/parser/terminals/QVSLIntParser.h"
#include "rules/parser/terminals/QVSLStringParser.h"

class QVSL;
class QVSLAtom;

// One literal of a constant value, a table key or value or an array element: float (0), int (1),
// bool (2), string (3) or the name of a global constant (4), chosen by length.
class QVSLAtomValueLiteralParser
    : public QVSLAnyOfParser<QVSLFloatParser, QVSLIntParser, QVSLBoolParser, QVSLStringParser, QVSLAtomReferenceParser>
{
public:
    QVSLAtomValueLiteralParser();
    ~QVSLAtomValueLiteralParser() override;

    // The literal as an atom: numbers as numbers, bools, strings as interned names, and a name
    // as the value of the global constant or concept it names ("Global <name> is Unknown" and
    // false when there is none).
    bool CompileValue(QVSL& ioProgram, QVSLAtom& outAtom) const;

    // The chosen literal in plain form; kind QV_NONE when none was chosen.
    QVSLLiteral GetLiteral() const;
};
