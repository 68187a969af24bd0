/*
 * Holds the entry point's defaulted destructor, defined outside the class.
 */
#include "rules/QVSLRuleEntryPoint.h"

QVSLRuleEntryPoint::~QVSLRuleEntryPoint() = default;
