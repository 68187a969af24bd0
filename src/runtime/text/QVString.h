#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QVEnum;
class QVWString;

// The engine's narrow text string: a byte sequence with value semantics, exposed as a
// zero-terminated text. Numbers are printed with fixed printf formats in the "C" locale.
class QVString
{
public:
    // Longest text a wide-to-narrow conversion produces (the rest is cut and reported).
    static constexpr int32_t QV_CONVERSION_LIMIT = 131071;

    QVString() = default;
    QVString(const char* inText) : mText(inText ? inText : "") {}
    QVString(const char* inText, size_t inLength) : mText(inText, inLength) {}
    QVString(std::string_view inText) : mText(inText) {}
    QVString(const std::string& inText) : mText(inText) {}
    QVString(std::string&& inText) : mText(std::move(inText)) {}
    explicit QVString(char inCharacter) : mText(1, inCharacter) {}
    // Wide to narrow: each UTF-16 unit up to 255 becomes the byte of that value ("C" locale).
    explicit QVString(const char16_t* inWideText);
    explicit QVString(const QVWString& inWideText);
    // "%d", or "%X" when inHex.
    explicit QVString(int inValue, bool inHex = false);
    // "%u", or "%08X" when inHex.
    explicit QVString(unsigned int inValue, bool inHex = false);
    // "%f".
    explicit QVString(float inValue);
    explicit QVString(double inValue);
    // The interned name's text.
    explicit QVString(const QVEnum& inName);

    const char* c_str() const { return mText.c_str(); }
    const char* GetBuffer() const { return mText.c_str(); }
    const std::string& GetStd() const { return mText; }
    std::string& GetStd() { return mText; }
    std::string_view GetView() const { return mText; }
    int32_t Length() const { return static_cast<int32_t>(mText.size()); }
    bool IsEmpty() const { return mText.empty(); }
    char operator[](int32_t inIndex) const { return mText[static_cast<size_t>(inIndex)]; }

    QVString& operator+=(const QVString& inOther) { mText += inOther.mText; return *this; }
    QVString& operator+=(const char* inText) { if (inText) mText += inText; return *this; }
    QVString& operator+=(char inCharacter) { mText += inCharacter; return *this; }

    friend QVString operator+(const QVString& a, const QVString& b) { return QVString(a.mText + b.mText); }
    friend QVString operator+(const char* a, const QVString& b) { return QVString(std::string(a ? a : "") + b.mText); }
    friend QVString operator+(const QVString& a, const char* b) { return QVString(a.mText + (b ? b : "")); }
    // The integer printed with "%d".
    friend QVString operator+(const QVString& a, int b) { return a + QVString(b); }

    friend bool operator==(const QVString& a, const QVString& b) { return a.mText == b.mText; }
    friend bool operator==(const QVString& a, const char* b) { return a.mText == (b ? b : ""); }
    friend auto operator<=>(const QVString& a, const QVString& b) { return a.mText <=> b.mText; }

private:
    std::string mText;
};

// The text after the last "." of the whole string (not only of the file name); "" without one.
QVString QVGetFileExtension(const QVString& inPath);
// The text before the last "."; the whole string without one.
QVString QVRemoveFileExtension(const QVString& inPath);
// True for a non-empty string of decimal digits only.
bool QVIsNumber(const QVString& inText);

template <>
struct std::hash<QVString>
{
    size_t operator()(const QVString& inText) const noexcept { return std::hash<std::string>()(inText.GetStd()); }
};
