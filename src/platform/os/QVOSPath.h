#pragma once

#include <string>
#include <string_view>

// The one place where the engine's logical paths (Windows style, "\" separators, names matched
// without regard to case) become Linux paths, and back. Every file access goes through
// QVOSResolvePath.

// "\" becomes "/"; nothing else changes.
std::string QVOSToNativeSeparators(std::string_view inLogicalPath);
// "/" becomes "\" (paths the system hands to the engine).
std::string QVOSToLogicalPath(std::string_view inNativePath);

// The Linux path of a logical path. Separators are converted; when the path does not exist as
// written, it is looked up component by component: a component missing under its exact name is
// replaced by the folder entry whose name equals it ignoring ASCII case (the first in byte order
// when several do). From the first component that matches nothing, the rest is kept as given,
// so the result also names files and folders that are about to be created.
std::string QVOSResolvePath(std::string_view inLogicalPath);
