#pragma once

#include "entities/QVObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/text/QVString.h"

// Reads a model file (the text object form: "QVG", the version, one object record) and
// returns its object tree with an identity local transform. Every version the format has had
// is read (0 to 20 and later: the palette value from 1, entry labels from 5, alpha above 15,
// emit colour and 0-1 hardness above 19).
//
// A file that does not open gives null silently. A file that yields no object is reported
// ("No result from loading file: " + path); a damaged or truncated one (counts or indices that
// do not fit the file, missing sections, the file ending early) is refused with a report naming
// it, and gives null. Any thread.
QVSmartReference<QVObject> QVLoadObjectFile(const QVString& inPath);
