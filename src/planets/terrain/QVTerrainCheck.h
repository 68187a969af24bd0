#pragma once

#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// Reports a failed check of the terrain code ("Assertion failed: " and the condition's text)
// under the class the check belongs to, and lets the caller go on. Returns the condition.
inline bool QVTerrainCheck(bool inCondition, const char* inSource, uint32_t inLine, const char* inText)
{
    if (!inCondition)
        QVReportError(inSource, inLine, QVString("Assertion failed: ") + inText);
    return inCondition;
}
