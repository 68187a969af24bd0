#pragma once

#include "rules/parser/core/QVSLParserBase.h"

#include <string>

// One or more carriage returns and line feeds in any mix, so one newline takes a whole run of
// empty lines. A line holding blanks stops the run.
class QVSLNewlineParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLNewlineParser();
    ~QVSLNewlineParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};
