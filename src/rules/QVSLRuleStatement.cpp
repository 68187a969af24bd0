/*
 * Holds the rule statement's defaulted destructor, defined outside the class.
 */
#include "rules/QVSLRuleStatement.h"

QVSLRuleStatement::~QVSLRuleStatement() = default;
