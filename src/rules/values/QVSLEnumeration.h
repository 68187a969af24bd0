#pragma once

// The answer of every enumeration callback of the rule language: go on, or stop after this one.
enum QVSLEnumeration : int
{
    QVSL_CONTINUE = 0,
    QVSL_STOP = 1,
};
