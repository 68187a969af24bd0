#include "runtime/text/QVWString.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <cstring>

namespace
{
// Narrow to wide in the classic "C" locale: every byte becomes the unit of the same value.
// Longer texts are cut to the conversion limit and reported.
std::u16string WideFromNarrow(const char* inText, size_t inLength)
{
    const size_t limit = static_cast<size_t>(QVString::QV_CONVERSION_LIMIT);
    if (inLength > limit)
    {
        QV_REPORT_ERROR(QVString("QVWString(): Truncating string of size ") + static_cast<int>(inLength + 1));
        inLength = limit;
    }
    std::u16string result(inLength, u'\0');
    for (size_t i = 0; i < inLength; ++i)
        result[i] = static_cast<unsigned char>(inText[i]);
    return result;
}
} // namespace

QVWString::QVWString(const QVString& inText) : mText(WideFromNarrow(inText.c_str(), static_cast<size_t>(inText.Length()))) {}

QVWString::QVWString(const char* inText) : mText(inText ? WideFromNarrow(inText, std::strlen(inText)) : std::u16string()) {}

QVWString::QVWString(int inValue) : QVWString(QVString(inValue)) {}
