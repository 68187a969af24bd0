#pragma once

#include "rules/parser/core/QVSLParserBase.h"
#include "rules/parser/terminals/QVSLNumberStringParser.h"

#include <cstdint>
#include <string>

// A whole number: a number string whose leading "-" and decimal digits give the value, so
// "5-3" is one literal of value 5 and a lone "-" is 0. Values beyond 32 bits saturate.
class QVSLIntParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLIntParser();
    ~QVSLIntParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    int32_t GetValue() const { return mValue; }
    const QVSLNumberStringParser& GetDigits() const { return mDigits; }

    // The value of the leading part of a number text: one optional "-" and the digits after
    // it, up to the first other character; 0 without digits; saturated to 32 bits.
    static int32_t ConvertLeading(const std::string& inText);

private:
    QVSLNumberStringParser mDigits;
    int32_t mValue = 0;
};
