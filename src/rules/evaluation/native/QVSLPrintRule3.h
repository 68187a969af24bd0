/*
 * Fixes the argument count at 3, giving two separators per line.
 */
#pragma once

#include "rules/evaluation/native/QVSLPrintRule.h"

// Print with 3 parameters.
class QVSLPrintRule3 : public QVSLPrintRule
{
public:
    QVSLPrintRule3() : QVSLPrintRule(3) {}
};
