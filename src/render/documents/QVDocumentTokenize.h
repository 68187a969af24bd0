#pragma once

#include "render/documents/QVDocumentTokenList.h"
#include "runtime/text/QVWString.h"

// Splits a document's text into tokens. Space, newline, tab, the double quote, '<', '>', '='
// and '/' are tokens of their own and end the text between them; '&' starting "&quot;",
// "&amp;", "&gt;" or "&lt;" gives one token with that whole entity text, any other '&' is
// dropped; the typographic characters U+0085 and U+0091 to U+0097 (what single-byte text
// carries for them) are tokens of their own holding their Unicode forms. Lines count from 1;
// a newline token carries the line it ends.
QVDocumentTokenList QVDocumentTokenize(const QVWString& inText);
