/*
 * Holds the defaulted destructor of the entry point declared under evaluation.
 */
#include "rules/evaluation/QVSLRuleEntryPoint.h"

QVSLRuleEntryPoint::~QVSLRuleEntryPoint() = default;
