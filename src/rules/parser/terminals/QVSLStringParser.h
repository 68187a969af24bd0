#pragma once

#include "rules/parser/core/QVSLParserBase.h"

#include <string>

// A double-quoted text, kept as written between the quotes. The only escape is that a quote
// right after a backslash does not close the string (both stay in the text); there is no other
// escape processing. Line ends inside the quotes belong to the string.
class QVSLStringParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLStringParser();
    ~QVSLStringParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};
