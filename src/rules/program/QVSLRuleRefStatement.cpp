/*
 * Prints a sub-rule condition, with its rule written like name/2.
 */
#include "rules/program/QVSLRuleRefStatement.h"

void QVSLRuleRefStatement::Print(std::ostream& ioStream) const
{
    mReference.Print(ioStream, "Subrule Reference", "/");
}
