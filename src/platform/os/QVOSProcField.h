#pragma once

#include <string_view>

// The text after "Field:" on the first line of a /proc status text ("Name:\tvalue" lines) that
// starts with inField and a colon; false when no line does. Allocates nothing, so the crash
// path may use it.
bool QVOSFindProcField(std::string_view inText, std::string_view inField, std::string_view& outValue);
