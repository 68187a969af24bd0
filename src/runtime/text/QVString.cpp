/*
 * Builds narrow text from wide text, numbers and interned names, and examines finished texts for
 * an extension or for digits. The number constructors share one printf helper and the two wide
 * ones share one narrowing helper, so a change to either helper reaches all of its constructors.
 */
#include "runtime/text/QVString.h"

#include "runtime/core/QVEnum.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVWString.h"

#include <cctype>
#include <cstdio>

namespace
{
// Ample for the longest "%f" text: the largest negative double takes a sign, 309 digits, a point
// and 6 decimals, 317 characters in all.
constexpr size_t QV_NUMBER_BUFFER = 512;

template <typename... Args>
std::string FormatNumberString(const char* inFormat, Args... inArgs)
{
    char buffer[QV_NUMBER_BUFFER];
    std::snprintf(buffer, sizeof(buffer), inFormat, inArgs...);
    return buffer;
}

// Wide to narrow in the classic "C" locale: units up to 255 map to the byte of the same value;
// others cannot be represented and become '?'. Longer texts are cut and reported.
std::string NarrowFromWide(const char16_t* inText)
{
    std::string result;
    if (!inText)
        return result;
    size_t n = 0;
    while (inText[n] != 0)
        ++n;
    const size_t limit = static_cast<size_t>(QVString::QV_CONVERSION_LIMIT);
    if (n > limit)
    {
        // The reported size counts the terminating zero: a text of 131072 units is reported as
        // 131073 and cut to 131071.
        QV_REPORT_ERROR(QVString("QVWString(): Truncating string of size ") + static_cast<int>(n + 1));
        n = limit;
    }
    result.resize(n);
    for (size_t i = 0; i < n; ++i)
        result[i] = inText[i] <= 0xFF ? static_cast<char>(inText[i]) : '?';
    return result;
}
} // namespace

QVString::QVString(const char16_t* inWideText) : mText(NarrowFromWide(inWideText)) {}

QVString::QVString(const QVWString& inWideText) : mText(NarrowFromWide(inWideText.c_str())) {}

QVString::QVString(int inValue, bool inHex) : mText(FormatNumberString(inHex ? "%X" : "%d", inValue)) {}

QVString::QVString(unsigned int inValue, bool inHex) : mText(FormatNumberString(inHex ? "%08X" : "%u", inValue)) {}

QVString::QVString(float inValue) : mText(FormatNumberString("%f", static_cast<double>(inValue))) {}

QVString::QVString(double inValue) : mText(FormatNumberString("%f", inValue)) {}

QVString::QVString(const QVEnum& inName) : mText(inName.GetString().GetStd()) {}

// "a.b/c" gives "b/c", and a path ending in a dot gives "".
QVString QVGetFileExtension(const QVString& inPath)
{
    const size_t dot = inPath.GetStd().rfind('.');
    return dot == std::string::npos ? QVString() : QVString(inPath.GetStd().substr(dot + 1));
}

QVString QVRemoveFileExtension(const QVString& inPath)
{
    const size_t dot = inPath.GetStd().rfind('.');
    return dot == std::string::npos ? inPath : QVString(inPath.GetStd().substr(0, dot));
}

bool QVIsNumber(const QVString& inText)
{
    if (inText.IsEmpty())
        return false;
    for (char c : inText.GetStd())
    {
        // The cast matters because isdigit is undefined for negative char values. Signs and points
        // are not digits, so "-5" and "1.5" fail.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}
