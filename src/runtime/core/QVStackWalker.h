#pragma once

#include "runtime/text/QVString.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct QVStackFrame;

// Walks a call stack into text, one line a frame. It leaves out the start-up frames of the
// process and of threads, skips a number of frames at the start, shows each run of script
// interpreter frames as one "----- In Lua -----" line, and shows source paths under the build
// root relative to it. Lives for one walk.
class QVStackWalker
{
public:
    static constexpr const char* QV_SCRIPT_MARKER = "----- In Lua -----\n";

    // inBuildRoot: the prefix cut from trace lines; by default the root of the source tree this
    // engine was built from.
    QVStackWalker();
    explicit QVStackWalker(QVString inBuildRoot);

    void SetFramesToSkip(int32_t inCount) { mFramesToSkip = inCount; }
    const QVString& GetTraceText() const { return mTraceText; }

    // Walks the calling thread's stack; the first frame handed to the filter is this function
    // itself (the walk routine), then its caller.
    void ShowCallstack();
    // Walks captured code addresses, innermost first. inInterruptedAddress is the address of the
    // frame a signal interrupted (not a return address), or 0.
    void ShowCallstack(const std::vector<uintptr_t>& inAddresses, uintptr_t inInterruptedAddress);

    // The frame filter: start-up frames are dropped, interpreter runs collapse into the marker,
    // skipped frames are dropped, the rest are printed.
    void OnCallstackEntry(const QVStackFrame& inFrame);
    // Everything printed arrives here: the build root is cut and the text appended.
    void OnOutput(std::string_view inText);

    static bool IsStartupFrame(std::string_view inFunction);
    static bool IsScriptFrame(std::string_view inFunction);
    // The frame's line: "file (line): function\n" when the source line is known, else
    // "address (module): file: function\n" with placeholders; empty for address 0.
    static QVString FormatFrame(const QVStackFrame& inFrame);
    // The root of the source tree, with its trailing separator.
    static QVString GetDefaultBuildRoot();

private:
    QVString mTraceText;
    int32_t mFramesToSkip = 0;
    bool mInsideScript = false;
    QVString mBuildRoot;
};
