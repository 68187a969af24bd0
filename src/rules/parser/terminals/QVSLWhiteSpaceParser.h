#pragma once

#include "rules/parser/core/QVSLParserBase.h"

#include <string>

// One or more blanks (0x20) or tabs (0x09). Line ends are never white space.
class QVSLWhiteSpaceParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLWhiteSpaceParser();
    ~QVSLWhiteSpaceParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};
