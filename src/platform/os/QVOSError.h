#pragma once

#include <string>

// The system's text for an error code (an errno value), or empty when there is none.
std::string QVOSGetErrorText(int inCode);
