#pragma once

#include "runtime/core/QVErrorReporter.h"

// Reports from the renderer's files carry the renderer's name as their source, whichever of its
// files made them, and the calling line: their site keys read "QVRenderer_<line>".
#define QV_RENDERER_ERROR(text) ::QVReportError("QVRenderer", static_cast<uint32_t>(__LINE__), ::QVString(text))
