/*
 * Gives the entry point interface its one out-of-line virtual destructor.
 */
#include "rules/evaluation/entrypoints/QVSLRuleEntryPoint.h"

QVSLRuleEntryPoint::~QVSLRuleEntryPoint() = default;
