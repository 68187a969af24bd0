#pragma once

#include "runtime/text/QVString.h"

// Three-way comparison of two narrow strings byte by byte (bytes as unsigned): 1 when the
// first is greater, 0 when equal, -1 when smaller. A null text counts as empty.
int QVCompareString(const char* inA, const char* inB);
int QVCompareString(const QVString& inA, const QVString& inB);
