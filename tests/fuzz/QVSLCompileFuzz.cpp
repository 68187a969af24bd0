// Fuzz target for the rule compiler: any bytes are read as a .tsl file and compiled into a fresh
// program. Whatever the text, compiling reports its errors and returns: no crash, no hang, no
// stack overflow, no read outside the program's stacks. The fixtures under tests/rules/data make
// a good seed corpus.
#include "rules/program/QVSL.h"
#include "runtime/core/QVErrorReporter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Longer texts only repeat what shorter ones reach, at the cost of the planner's search.
constexpr size_t QV_MAX_INPUT = 4096;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    // The file reader hands the compiler one NUL-terminated block.
    const std::string text(reinterpret_cast<const char*>(inData), inSize);
    QVSL program;
    program.ParseText(text.c_str());
    return 0;
}
