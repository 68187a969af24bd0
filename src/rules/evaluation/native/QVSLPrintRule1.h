/*
 * Fixes the argument count at 1, so no separator is written.
 */
#pragma once

#include "rules/evaluation/native/QVSLPrintRule.h"

// Print with 1 parameter.
class QVSLPrintRule1 : public QVSLPrintRule
{
public:
    QVSLPrintRule1() : QVSLPrintRule(1) {}
};
