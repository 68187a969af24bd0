#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstddef>
#include <cstdint>

class QVDocumentNode;

// A document file's bytes as wide text: UTF-8 sequences become their UTF-16 units; every byte
// that does not start a valid sequence becomes the unit of the same value, so single-byte text
// keeps its characters (and its typographic quotes and dashes, 0x85 and 0x91 to 0x97, reach the
// tokenizer as the characters it replaces).
QVWString QVDecodeDocumentBytes(const uint8_t* inBytes, size_t inSize);

class QVContentManager;

// Reads the document file at the logical path: its lines (LF or CR LF) each ended by "\n",
// parsed with the font class (fonts and images looked up in inContent); the root is named after
// the path. Null, after the report "Cannot open file: " + path, when the file cannot be opened.
QVSmartReference<QVDocumentNode> QVDocumentLoadFile(const QVContentManager& inContent, const QVString& inPath,
                                                    QVEnum inFontClass);
