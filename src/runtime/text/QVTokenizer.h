#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

// Splits a string into tokens at any one of a set of delimiter characters, and can step over
// a delimiter sequence of several characters (IsAt). Works on the narrow and the wide string
// (QVTokenizer<QVString>, QVTokenizer<QVWString>). The source and the delimiter text are the
// caller's and must outlive the tokenizer, which is used for one pass.
//
// Consecutive delimiters give empty tokens; a source that ends with a delimiter gives no empty
// token after it; an empty source gives no token; an empty delimiter text gives the whole
// source as one token.
template <typename S>
class QVTokenizer
{
public:
    using Char = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const S&>().c_str())>>;

    QVTokenizer(const S& inSource, const Char* inDelimiters) : mpSource(&inSource), mpDelimiters(inDelimiters) {}

    // Moves to the next token; false when there is none.
    bool Next()
    {
        if (mEnd < 0)
            return false;
        if (mStarted)
            mStart = mEnd + 1;
        else
            mStarted = true;
        const int32_t length = mpSource->Length();
        if (mStart >= length)
            return false;
        mEnd = -1;
        for (int32_t i = mStart; i < length; ++i)
        {
            if (IsDelimiter((*mpSource)[i]))
            {
                mEnd = i;
                break;
            }
        }
        return true;
    }

    // The current token; the empty string before the first Next. After Next has answered
    // false it is the last token, or the empty string when the source ended with a delimiter.
    S GetToken() const
    {
        const int32_t length = mpSource->Length();
        if (mStart >= length || mStart == mEnd)
            return S();
        const int32_t last = mEnd < 0 ? length : mEnd;
        return S(mpSource->GetStd().substr(static_cast<size_t>(mStart), static_cast<size_t>(last - mStart)));
    }

    // Whether inText stands at the current delimiter position; when it does, the delimiter is
    // widened to the whole text, so the next token starts after it. An empty text is never
    // there.
    bool IsAt(const Char* inText)
    {
        const std::basic_string_view<Char> text = inText ? std::basic_string_view<Char>(inText)
                                                         : std::basic_string_view<Char>();
        const int64_t length = mpSource->Length();
        if (mEnd < 0 || text.empty() || mEnd + static_cast<int64_t>(text.size()) > length)
            return false;
        if (std::basic_string_view<Char>(mpSource->GetStd()).substr(static_cast<size_t>(mEnd), text.size()) != text)
            return false;
        mEnd += static_cast<int32_t>(text.size()) - 1;
        return true;
    }

private:
    bool IsDelimiter(Char inCharacter) const
    {
        if (!mpDelimiters)
            return false;
        for (const Char* d = mpDelimiters; *d != 0; ++d)
        {
            if (*d == inCharacter)
                return true;
        }
        return false;
    }

    const S* mpSource;
    const Char* mpDelimiters;
    int32_t mStart = 0;
    int32_t mEnd = 0;
    bool mStarted = false;
};
