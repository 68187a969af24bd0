#pragma once

#include <string>

// Where the layer's messages go: the engine installs its log; until then they go to the
// standard error stream. Any thread.
using QVGpuLogFunction = void (*)(const std::string& inLine);
void QVGpuSetLogFunction(QVGpuLogFunction inFunction);
void QVGpuLog(const std::string& inLine);
