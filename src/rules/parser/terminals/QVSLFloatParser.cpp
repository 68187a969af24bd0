/*
 * Reads a fraction through the inherited sequence, then joins both number strings around a "." and
 * converts the leading decimal part. When the sequence fails, the value of an earlier parse stays.
 */
#include "rules/parser/terminals/QVSLFloatParser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <system_error>

QVSLFloatParser::QVSLFloatParser() = default;

QVSLFloatParser::~QVSLFloatParser() = default;

float QVSLFloatParser::ConvertLeading(const std::string& inText)
{
    // Ends up as the size of the accepted prefix: "1.-5" stops at the minus and leaves "1.", while
    // "1-2.5" leaves just "1".
    size_t length = 0;
    const bool negative = !inText.empty() && inText[0] == '-';
    if (negative)
        ++length;
    bool sawPoint = false;
    bool sawDigit = false;
    // Needed because from_chars reports too large and too small with the same error code and
    // leaves the value unmodified.
    bool sawNonZeroWhole = false;
    for (; length < inText.size(); ++length)
    {
        const char c = inText[length];
        if (c >= '0' && c <= '9')
        {
            sawDigit = true;
            if (!sawPoint && c != '0')
                sawNonZeroWhole = true;
        }
        else if (c == '.' && !sawPoint)
            sawPoint = true;
        else
            break;
    }
    // Without a digit, as in "-" or "-.", there is nothing to convert.
    if (!sawDigit)
        return 0.0f;
    float value = 0.0f;
    const std::from_chars_result result =
        std::from_chars(inText.data(), inText.data() + length, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the float range: a whole part that is not zero overflows, anything else is a
        // fraction too small to hold.
        value = sawNonZeroWhole ? std::numeric_limits<float>::infinity() : 0.0f;
        // The magnitude was chosen without a sign, so a negative overflow becomes minus infinity
        // here.
        return negative ? -value : value;
    }
    if (result.ec != std::errc())
        return 0.0f;
    return value;
}

bool QVSLFloatParser::Parse(QVSLParseCursor& ioCursor)
{
    if (!QVSLSequenceParser::Parse(ioCursor))
        return false;
    mValue = ConvertLeading(GetChild<0>()->GetText() + "." + GetChild<2>()->GetText());
    return true;
}

void QVSLFloatParser::PrintError(std::ostream& ioStream) const
{
    PrintPosition(ioStream) << "Expected a float literal" << std::endl;
}

void QVSLFloatParser::Print(std::ostream& ioStream) const
{
    ioStream << "{Float: '" << mValue << "'}" << std::endl;
}
