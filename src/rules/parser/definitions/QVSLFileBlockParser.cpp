/*
 * Passes the compile step on to the alternative that the parse chose. The case numbers are
 * positions in the base class's template list, so a change of order there must be repeated in the
 * switch.
 */
#include "rules/parser/definitions/QVSLFileBlockParser.h"

QVSLFileBlockParser::QVSLFileBlockParser() : QVSLAnyOfParser("File Block") {}

QVSLFileBlockParser::~QVSLFileBlockParser() = default;

bool QVSLFileBlockParser::Compile(QVSL& ioProgram) const
{
    switch (mChosen)
    {
    case 0:
    case 4:
        return true;
    case 1:
        // GetContent unwraps the line parser around the definition; forms 5 to 7 have no such
        // wrapper.
        return GetChild<1>()->GetContent()->Compile(ioProgram);
    case 2:
        return GetChild<2>()->GetContent()->Compile(ioProgram);
    case 3:
        return GetChild<3>()->GetContent()->Compile(ioProgram);
    case 5:
        return GetChild<5>()->Compile(ioProgram);
    case 6:
        return GetChild<6>()->Compile(ioProgram);
    case 7:
        return GetChild<7>()->Compile(ioProgram);
    default:
        return false;
    }
}
