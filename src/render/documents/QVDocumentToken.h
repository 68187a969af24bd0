#pragma once

#include "runtime/text/QVWString.h"

#include <cstdint>

// One token of a markup document: its text and the source line it stands on (from 1). Tokens
// the reader makes itself (decoded entities, the line break of "br") carry line -1.
struct QVDocumentToken
{
    QVWString mText;
    int32_t mLine = -1;
};
