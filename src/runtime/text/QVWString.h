#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QVString;

// The engine's wide text string: UTF-16 code units, as Windows wide text is. Never wchar_t,
// which is 32 bits on Linux.
class QVWString
{
public:
    QVWString() = default;
    QVWString(const char16_t* inText) : mText(inText ? inText : u"") {}
    QVWString(const std::u16string& inText) : mText(inText) {}
    QVWString(std::u16string&& inText) : mText(std::move(inText)) {}
    explicit QVWString(char16_t inCharacter) : mText(1, inCharacter) {}
    // Narrow to wide: each byte becomes the UTF-16 unit of the same value ("C" locale).
    explicit QVWString(const QVString& inText);
    explicit QVWString(const char* inText);
    // "%d".
    explicit QVWString(int inValue);

    const char16_t* c_str() const { return mText.c_str(); }
    const std::u16string& GetStd() const { return mText; }
    std::u16string& GetStd() { return mText; }
    int32_t Length() const { return static_cast<int32_t>(mText.size()); }
    bool IsEmpty() const { return mText.empty(); }
    char16_t operator[](int32_t inIndex) const { return mText[static_cast<size_t>(inIndex)]; }

    QVWString& operator+=(const QVWString& inOther) { mText += inOther.mText; return *this; }
    QVWString& operator+=(char16_t inCharacter) { mText += inCharacter; return *this; }
    friend QVWString operator+(const QVWString& a, const QVWString& b) { return QVWString(a.mText + b.mText); }
    friend bool operator==(const QVWString& a, const QVWString& b) { return a.mText == b.mText; }
    friend auto operator<=>(const QVWString& a, const QVWString& b) { return a.mText <=> b.mText; }

private:
    std::u16string mText;
};

template <>
struct std::hash<QVWString>
{
    size_t operator()(const QVWString& inText) const noexcept { return std::hash<std::u16string>()(inText.GetStd()); }
};
