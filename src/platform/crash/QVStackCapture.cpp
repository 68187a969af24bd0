/*
 * Capture only walks the stack and stores numbers; resolving works on one address at a time and
 * does the symbol, source line and module lookups, leaving at its default whatever it cannot find.
 */
#include "platform/crash/QVStackCapture.h"

#include <boost/stacktrace.hpp>

#include <dlfcn.h>

// Kept out of line so that the first captured frame is this function, whatever the caller
// inlines: callers count the frames they skip from here.
[[gnu::noinline]] std::vector<uintptr_t> QVCaptureStackAddresses(int32_t inMaxFrames)
{
    std::vector<uintptr_t> addresses;
    if (inMaxFrames <= 0)
        return addresses;
    const boost::stacktrace::stacktrace trace(0, static_cast<size_t>(inMaxFrames));
    addresses.reserve(trace.size());
    for (const boost::stacktrace::frame& frame : trace)
        addresses.push_back(reinterpret_cast<uintptr_t>(frame.address()));
    return addresses;
}

QVStackFrame QVResolveStackFrame(uintptr_t inAddress, bool inIsReturnAddress)
{
    QVStackFrame result;
    result.address = inAddress;
    if (inAddress == 0)
        return result;
    // A return address may already belong to the next function when the call was the last
    // instruction. For 0x1005 the lookup uses 0x1004, while result.address keeps 0x1005.
    const uintptr_t lookup = inIsReturnAddress ? inAddress - 1 : inAddress;
    const boost::stacktrace::frame frame(reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(lookup));
    result.function = frame.name();
    result.sourceFile = frame.source_file();
    result.line = static_cast<int32_t>(frame.source_line());
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(lookup), &info) != 0 && info.dli_fname)
    {
        const std::string path = info.dli_fname;
        const size_t slash = path.rfind('/');
        // "/usr/lib/libfoo.so" becomes "libfoo.so"; a path without a slash is kept whole.
        result.module = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return result;
}
