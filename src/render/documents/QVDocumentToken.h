#pragma once

#include "runtime/text/QVWString.h"

#include <cstdint>

// One token of a markup document: its text and the source line it stands on (from 1). Tokens
// the reader makes itself (decoded entities, the line break of "br") carry line -1.
struct QVDocumentToken
{
    QVWString mText;
    int32_t mLine = -1;
    // The width and height in the node's font, -1 until the menu pass's layout first measures
    // it. Written only by the render thread, which alone reads a tree once it is handed over.
    mutable float mWidth = -1.0f;
    mutable float mHeight = -1.0f;
};
