#pragma once

#include "rules/parser/core/QVSLParserBase.h"

#include <string>

// A run of digits and minus signs in any order ("5-3", "-", "--" are all number strings). It
// fails on an empty run and on a run that reaches the end of the text: a number needs a
// character after it.
class QVSLNumberStringParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLNumberStringParser();
    ~QVSLNumberStringParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};
