#pragma once

#include "rules/parser/core/QVSLParserBase.h"

#include <string>

// The rest of a line: one or more characters up to, not including, the first carriage return,
// line feed or the end of the text. Bytes from 0x80 up are taken like any other.
class QVSLAnyCharacterParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLAnyCharacterParser();
    ~QVSLAnyCharacterParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};
