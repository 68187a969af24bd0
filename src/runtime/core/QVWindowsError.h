#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>

// System error codes as report texts. The codes are the ones the file and shell services get
// from the operating system (errno values on Linux).

// The system's text for inCode, or empty when the system has none.
QVString QVGetWindowsErrorText(int32_t inCode);
// Reports inMessage + QVGetWindowsErrorText(inCode).
void QVReportWindowsError(const QVString& inMessage, int32_t inCode);
