/*
 * Turns code addresses into trace text. Each address is resolved to a frame; the filter drops it,
 * puts the script marker in its place or formats it, and the output step cuts the build root and
 * appends the text. The skip count and the inside-script flag carry over from frame to frame, so
 * the skip count is set before the walk and the addresses come innermost first.
 */
#include "runtime/core/QVStackWalker.h"

#include "runtime/core/QVErrorReporter.h"

#include "platform/crash/QVStackCapture.h"

#include <cstdio>

namespace
{
// Frames the process and its threads start with; they say nothing about the error.
constexpr std::string_view kStartupFrames[] = {
    "__tmainCRTStartup", "BaseThreadInitThunk", "RtlInitializeExceptionChain", "wWinMainCRTStartup",
    "_start", "__libc_start_main", "__libc_start_call_main", "start_thread", "clone", "clone3", "__clone",
};
constexpr std::string_view kScriptPrefixes[] = {"luaD_", "luaV_", "f_call", "lua_pcall", "luabind::detail::"};
} // namespace

QVStackWalker::QVStackWalker() : mBuildRoot(GetDefaultBuildRoot())
{
}

QVStackWalker::QVStackWalker(QVString inBuildRoot) : mBuildRoot(std::move(inBuildRoot))
{
}

QVString QVStackWalker::GetDefaultBuildRoot()
{
    // This file is compiled as <root>/src/runtime/core/QVStackWalker.cpp.
    constexpr std::string_view kSelf = "src/runtime/core/QVStackWalker.cpp";
    const std::string_view file = __FILE__;
    // A build at /a gives "/a/". A path that ends differently, or has nothing before kSelf, gives
    // an empty root, and OnOutput then cuts nothing.
    if (file.size() <= kSelf.size() || file.substr(file.size() - kSelf.size()) != kSelf)
        return QVString();
    return QVString(file.substr(0, file.size() - kSelf.size()));
}

bool QVStackWalker::IsStartupFrame(std::string_view inFunction)
{
    for (const std::string_view name : kStartupFrames)
    {
        if (inFunction == name)
            return true;
    }
    return false;
}

bool QVStackWalker::IsScriptFrame(std::string_view inFunction)
{
    for (const std::string_view prefix : kScriptPrefixes)
    {
        if (inFunction.substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

QVString QVStackWalker::FormatFrame(const QVStackFrame& inFrame)
{
    if (inFrame.address == 0)
        return QVString();
    const char* function = inFrame.function.empty() ? "(function-name not available)" : inFrame.function.c_str();
    std::string line;
    if (!inFrame.sourceFile.empty() && inFrame.line > 0)
    {
        line = inFrame.sourceFile + " (" + std::to_string(inFrame.line) + "): " + function + "\n";
    }
    else
    {
        char address[32];
        std::snprintf(address, sizeof(address), "%p", reinterpret_cast<void*>(inFrame.address));
        line = std::string(address) + " (" + (inFrame.module.empty() ? "(module-name not available)" : inFrame.module) +
               "): " + (inFrame.sourceFile.empty() ? "(filename not available)" : inFrame.sourceFile) + ": " + function +
               "\n";
    }
    return QVString(std::move(line));
}

void QVStackWalker::OnCallstackEntry(const QVStackFrame& inFrame)
{
    // Tested before the skip count, so script frames never use it up.
    if (IsScriptFrame(inFrame.function))
    {
        if (!mInsideScript)
        {
            mInsideScript = true;
            OnOutput(QV_SCRIPT_MARKER);
        }
        return;
    }
    // Even a frame that is dropped below ends the run, so the next script frame prints the marker
    // again.
    mInsideScript = false;
    if (IsStartupFrame(inFrame.function))
        return;
    if (mFramesToSkip > 0)
    {
        --mFramesToSkip;
        return;
    }
    OnOutput(FormatFrame(inFrame).GetView());
}

void QVStackWalker::OnOutput(std::string_view inText)
{
    const std::string_view root = mBuildRoot.GetView();
    // Only the front of the text is compared, so a line that begins with an address keeps its full
    // source path.
    if (!root.empty() && inText.substr(0, root.size()) == root)
        inText.remove_prefix(root.size());
    mTraceText += QVString(inText);
}

// Must keep a frame of its own: the skip count in QVGetNativeStackTrace includes it.
[[gnu::noinline]] void QVStackWalker::ShowCallstack()
{
    std::vector<uintptr_t> addresses = QVCaptureStackAddresses();
    // The capture routine's own frame is the walker's business, not the caller's.
    if (!addresses.empty())
        addresses.erase(addresses.begin());
    ShowCallstack(addresses, 0);
}

void QVStackWalker::ShowCallstack(const std::vector<uintptr_t>& inAddresses, uintptr_t inInterruptedAddress)
{
    // A return address points just past its call, while the interrupted address is the instruction
    // itself, so the resolver is told which kind it gets.
    for (const uintptr_t address : inAddresses)
        OnCallstackEntry(QVResolveStackFrame(address, address != inInterruptedAddress));
}

// Inlined, this function would have no frame, and the skip count of 2 would swallow the caller.
[[gnu::noinline]] QVString QVGetNativeStackTrace()
{
    QVStackWalker walker;
    // The walk routine and this function are left out: the trace begins at the caller.
    walker.SetFramesToSkip(2);
    walker.ShowCallstack();
    return walker.GetTraceText() + "\n";
}
