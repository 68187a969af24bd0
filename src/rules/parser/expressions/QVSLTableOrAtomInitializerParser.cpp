/*
 * Turns the initializer of a constant or concept into one atom by passing the work to the
 * alternative the parse chose.
 */
#include "rules/parser/expressions/QVSLTableOrAtomInitializerParser.h"

QVSLTableOrAtomInitializerParser::QVSLTableOrAtomInitializerParser() = default;

QVSLTableOrAtomInitializerParser::~QVSLTableOrAtomInitializerParser() = default;

bool QVSLTableOrAtomInitializerParser::Compile(QVSL& ioProgram, QVSLAtom& outAtom) const
{
    switch (mChosen)
    {
    case 0:
        return GetChild<0>()->CompileValue(ioProgram, outAtom);
    case 1:
        return GetChild<1>()->Compile(ioProgram, outAtom);
    case 2:
        return GetChild<2>()->Compile(ioProgram, outAtom);
    // No alternative was chosen; outAtom is left as it was.
    default:
        return false;
    }
}
