/*
 * Gives statements a virtual destructor, so deletion through the base works.
 */
#include "rules/program/QVSLRuleStatement.h"

QVSLRuleStatement::~QVSLRuleStatement() = default;
