// Fuzz target for the production-rule parser: any bytes are read as a .tsl file. A malformed
// file is rejected with an error trace, never a crash, a hang or a stack overflow; an accepted
// one prints its tree. Small inputs are also parsed without the memo, and both parses must give
// the same result, consumed length and report.
#include "rules/parser/core/QVSLParseSession.h"
#include "rules/parser/definitions/QVSLFileParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
// The plain parse re-parses every alternative, which grows exponentially with nesting: compare
// only inputs small and shallow enough for it.
constexpr size_t QV_PLAIN_COMPARE_LENGTH = 256;
constexpr long QV_PLAIN_COMPARE_PARENTHESES = 3;

struct ParseOutcome
{
    bool mAccepted = false;
    int32_t mConsumed = 0;
    std::string mReport;
};

ParseOutcome Parse(const std::string& inText, bool inMemoise)
{
    ParseOutcome outcome;
    QVSLParseSession session(inMemoise);
    QVSLFileParser root;
    outcome.mAccepted = session.Run(root, inText.c_str());
    outcome.mConsumed = root.GetEnd().mOffset;
    std::ostringstream report;
    if (outcome.mAccepted)
        root.Print(report);
    else
        session.PrintError(root, report);
    outcome.mReport = report.str();
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // The file reader hands the parser one NUL-terminated block, so a NUL inside the bytes ends
    // the text early, as it would for a file.
    const std::string text(reinterpret_cast<const char*>(inData), inSize);
    const ParseOutcome memo = Parse(text, true);
    if (inSize <= QV_PLAIN_COMPARE_LENGTH && std::count(text.begin(), text.end(), '(') <= QV_PLAIN_COMPARE_PARENTHESES)
    {
        const ParseOutcome plain = Parse(text, false);
        if (plain.mAccepted != memo.mAccepted || plain.mConsumed != memo.mConsumed || plain.mReport != memo.mReport)
            __builtin_trap();
    }
    return 0;
}
