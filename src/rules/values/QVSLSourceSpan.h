#pragma once

#include <cstdint>

// Where a block or a statement stands in its rule file: lines and columns counted from 1 (the
// parse node's start and end cursors plus one).
struct QVSLSourceSpan
{
    int32_t mStartLine = 0;
    int32_t mStartColumn = 0;
    int32_t mEndLine = 0;
    int32_t mEndColumn = 0;
};
