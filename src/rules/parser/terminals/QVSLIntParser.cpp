/*
 * Reads a whole number in two steps: the number string member takes the characters, then
 * ConvertLeading turns their leading part into a value. A failed parse leaves the former value in
 * place.
 */
#include "rules/parser/terminals/QVSLIntParser.h"

#include <limits>
#include <ostream>

QVSLIntParser::QVSLIntParser() = default;

QVSLIntParser::~QVSLIntParser() = default;

int32_t QVSLIntParser::ConvertLeading(const std::string& inText)
{
    size_t i = 0;
    const bool negative = i < inText.size() && inText[i] == '-';
    if (negative)
        ++i;
    int64_t magnitude = 0;
    // The negative side reaches one further, 2147483648 against 2147483647. The minimum is widened
    // to 64 bits before it is negated, as its negation does not fit in 32.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : static_cast<int64_t>(std::numeric_limits<int32_t>::max());
    for (; i < inText.size() && inText[i] >= '0' && inText[i] <= '9'; ++i)
    {
        // Cannot overflow: magnitude is at most limit here, so ten times it plus a digit stays far
        // inside 64 bits.
        magnitude = magnitude * 10 + (inText[i] - '0');
        if (magnitude > limit)
            magnitude = limit; // saturate; further digits cannot bring it back
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool QVSLIntParser::Parse(QVSLParseCursor& ioCursor)
{
    // The number string is a member, not a child, so the memo never shares it.
    const bool succeeded = RunChild(&mDigits, ioCursor);
    if (succeeded)
        mValue = ConvertLeading(mDigits.GetText());
    return succeeded;
}

void QVSLIntParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected an integer literal" << std::endl;
}

void QVSLIntParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Int: '" << mValue << "'}" << std::endl;
}
