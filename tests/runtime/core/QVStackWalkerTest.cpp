/*
 * Checks how a native call stack becomes text. Hand-made frames are fed to a walker one by one,
 * which drops, merges or prints each and gathers the lines in its trace text. The line format and
 * the cutting of the build root are tested apart from that filter. The last test takes a real
 * trace, so it also depends on the function names and source lines the platform can find for the
 * running program.
 */
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVStackWalker.h"

#include "platform/crash/QVStackCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The default address is not 0 because the walker prints nothing for a frame at address 0,
// whatever names it carries.
QVStackFrame Frame(const char* inFunction, const char* inFile = "", int32_t inLine = 0, uintptr_t inAddress = 0x1000)
{
    QVStackFrame frame;
    frame.address = inAddress;
    frame.function = inFunction;
    frame.sourceFile = inFile;
    frame.line = inLine;
    return frame;
}

// Splits at each newline. Text after the last newline is kept as a line, but a closing newline
// adds no empty one.
std::vector<std::string> SplitLines(const std::string& inText)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = inText.find('\n'); at != std::string::npos; at = inText.find('\n', start))
    {
        lines.push_back(inText.substr(start, at - start));
        start = at + 1;
    }
    if (start < inText.size())
        lines.push_back(inText.substr(start));
    return lines;
}

// Inlining would take this function's own frame off the stack, and the test looks for its name in
// the first line.
[[gnu::noinline]] QVString TraceFromKnownCaller()
{
    QVString trace = QVGetNativeStackTrace();
    // Keeps the call out of tail position, so this frame stays on the stack.
    trace += "";
    return trace;
}
} // namespace

TEST(QVStackWalker, FrameFilter)
{
    struct Case
    {
        const char* name;
        int32_t skip;
        std::vector<QVStackFrame> frames;
        std::string expected;
    };
    // In the first case Walk and Trace use up the skip count of 2. The luaD_call between them does
    // not count and still leaves its marker, so the output is the marker and then Report.
    const Case cases[] = {
        {"skipped frames are ordinary frames only", 2,
         {Frame("Walk", "w.cpp", 1), Frame("luaD_call"), Frame("Trace", "t.cpp", 2), Frame("Report", "r.cpp", 3)},
         "----- In Lua -----\nr.cpp (3): Report\n"},
        {"a run of interpreter frames is one marker", 0,
         {Frame("A", "a.cpp", 1), Frame("luaD_call"), Frame("luaV_execute"), Frame("lua_pcall"),
          Frame("luabind::detail::invoke_member(...)"), Frame("B", "b.cpp", 2)},
         "a.cpp (1): A\n----- In Lua -----\nb.cpp (2): B\n"},
        {"two runs give two markers", 0,
         {Frame("f_call"), Frame("A", "a.cpp", 1), Frame("luaV_execute")},
         "----- In Lua -----\na.cpp (1): A\n----- In Lua -----\n"},
        {"start-up frames are never shown", 0,
         {Frame("Main", "m.cpp", 9), Frame("__libc_start_call_main"), Frame("__libc_start_main"), Frame("_start"),
          Frame("BaseThreadInitThunk"), Frame("start_thread"), Frame("clone3")},
         "m.cpp (9): Main\n"},
        {"a start-up frame does not use up the skip count", 1,
         {Frame("_start"), Frame("A", "a.cpp", 1), Frame("B", "b.cpp", 2)},
         "b.cpp (2): B\n"},
        {"a frame at address 0 prints nothing", 0, {Frame("A", "a.cpp", 1, 0)}, ""},
    };
    for (const Case& c : cases)
    {
        // Braces are needed here: with parentheses the line would declare a function instead of a
        // walker.
        QVStackWalker walker{QVString()};
        walker.SetFramesToSkip(c.skip);
        for (const QVStackFrame& frame : c.frames)
            walker.OnCallstackEntry(frame);
        EXPECT_EQ(walker.GetTraceText().GetStd(), c.expected) << c.name;
    }
}

TEST(QVStackWalker, FrameLineForms)
{
    // With a source file known, the line has file, line number and function, and leaves out
    // address and module.
    QVStackFrame known = Frame("QVReportError(char const*, unsigned int, QVString)", "/src/QVLog.cpp", 42);
    EXPECT_EQ(QVStackWalker::FormatFrame(known), "/src/QVLog.cpp (42): QVReportError(char const*, unsigned int, QVString)\n");

    QVStackFrame bare = Frame("", "", 0, 0x1234);
    EXPECT_EQ(QVStackWalker::FormatFrame(bare),
              "0x1234 ((module-name not available)): (filename not available): (function-name not available)\n");

    // Each missing part gets its own placeholder: here only the file name is unknown, so module
    // and function appear as given.
    QVStackFrame named = Frame("memcpy", "", 0, 0x1234);
    named.module = "libc.so.6";
    EXPECT_EQ(QVStackWalker::FormatFrame(named), "0x1234 (libc.so.6): (filename not available): memcpy\n");
}

TEST(QVStackWalker, BuildRootIsCutExactly)
{
    QVStackWalker walker{QVString("/home/build/tolvar/")};
    // The root is removed only where it matches at the very start with the same letter case. The
    // second line differs in case and the third has the root further in, so both stay whole.
    walker.OnOutput("/home/build/tolvar/src/runtime/QVLog.cpp (1): A\n");
    walker.OnOutput("/HOME/build/tolvar/src/runtime/QVLog.cpp (2): B\n");
    walker.OnOutput("/elsewhere/home/build/tolvar/x.cpp (3): C\n");
    EXPECT_EQ(walker.GetTraceText().GetStd(), "src/runtime/QVLog.cpp (1): A\n"
                                              "/HOME/build/tolvar/src/runtime/QVLog.cpp (2): B\n"
                                              "/elsewhere/home/build/tolvar/x.cpp (3): C\n");
}

TEST(QVStackWalker, NativeTraceBeginsAtTheCaller)
{
    const std::string trace = TraceFromKnownCaller().GetStd();
    const std::vector<std::string> lines = SplitLines(trace);
    // The checks below index the first line, so an empty trace has to end the test here.
    ASSERT_FALSE(lines.empty()) << trace;
    EXPECT_NE(lines[0].find("TraceFromKnownCaller"), std::string::npos) << trace;
    // Source paths under the source tree are shown relative to it.
    EXPECT_NE(lines[0].find("tests/runtime/core/QVStackWalkerTest.cpp ("), std::string::npos) << trace;
    EXPECT_EQ(lines[0].find(QVStackWalker::GetDefaultBuildRoot().GetStd()), std::string::npos) << trace;
    // The tracing function must not list itself, and the start-up frames must be filtered from a
    // real stack too.
    EXPECT_EQ(trace.find("QVGetNativeStackTrace"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("__libc_start_main"), std::string::npos) << trace;
    EXPECT_EQ(trace.back(), '\n');
}
