/*
 * Prints signatures with positional names: rule r with two parameters gives r(arg0, arg1).
 */
#include "rules/program/QVSLRule.h"

#include <ostream>

QVSLRule::~QVSLRule() = default;

void QVSLRule::PrintSignature(std::ostream& ioStream) const
{
    ioStream << mName.c_str() << "(";
    for (int32_t i = 0; i < mParameterCount; ++i)
        ioStream << (i > 0 ? ", " : "") << "arg" << i;
    ioStream << ")";
}
