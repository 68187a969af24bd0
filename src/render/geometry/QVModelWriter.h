#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>

class QVObject;

// The newest version of the model file form that the writer knows; the reader reads every
// version from 0 on.
inline constexpr int32_t QV_MODEL_FILE_VERSION = 20;

// Writes an object tree (plain nodes and geometry) as a model file of the given version
// (0 to QV_MODEL_FILE_VERSION), the form QVLoadObjectFile reads. Used by the model tool that
// makes the default content and by tests. Each material is written with the entries up to its
// last named one (at least one; two when it has textures, which the reader takes from the
// entries after the first). False after a report when the file cannot be written.
bool QVWriteModelFile(const QVString& inPath, QVObject& inRoot, int32_t inVersion);
