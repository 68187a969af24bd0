/*
 * Fixes the argument count at 2, giving one separator per line.
 */
#pragma once

#include "rules/evaluation/native/QVSLPrintRule.h"

// Print with 2 parameters.
class QVSLPrintRule2 : public QVSLPrintRule
{
public:
    QVSLPrintRule2() : QVSLPrintRule(2) {}
};
