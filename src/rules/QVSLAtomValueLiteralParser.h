#pragma once

#include "rules/QVSLAnyOfParser.h"
#include "rules/QVSLAtomReferenceParser.h"
#include "rules/QVSLBoolParser.h"
#include "rules/QVSLFloatParser.h"
#include "rules/QVSLIntParser.h"
#include "rules/QVSLLiteral.h"
#include "rules/QVSLStringParser.h"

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
