#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Call stacks of the running thread: raw code addresses first (cheap, usable in a crash), names,
// source lines and modules on request.

struct QVStackFrame
{
    uintptr_t address = 0;
    std::string function;   // demangled name, empty when unknown
    std::string sourceFile; // empty when unknown
    int32_t line = 0;       // 0 when unknown
    std::string module;     // the executable or library file name, empty when unknown
};

// The code addresses of the calling thread's stack, innermost first; the first is inside
// QVCaptureStackAddresses itself. At most inMaxFrames.
std::vector<uintptr_t> QVCaptureStackAddresses(int32_t inMaxFrames = 128);
// Symbol, source line and module of a code address. A return address (every frame but one
// interrupted by a signal) is looked up one byte back, inside the call it returns from.
QVStackFrame QVResolveStackFrame(uintptr_t inAddress, bool inIsReturnAddress);
