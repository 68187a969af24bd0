#pragma once

#include "platform/gpu/QVGpuTypes.h"
#include "runtime/text/QVString.h"

// The description of a GPU result code, for error reports ("Prepare Geometry Vertex Buffer
// Error: " + text). At most 255 characters, as the fixed text buffer of the reports holds.
QVString QVGetResultText(QVResult inResult);
