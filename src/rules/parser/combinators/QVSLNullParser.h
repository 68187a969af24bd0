#pragma once

#include "rules/parser/core/QVSLParserBase.h"

// Succeeds without reading anything: the separator of lists that need none and the content of
// a line that holds only blanks or a comment. Reports and prints nothing.
class QVSLNullParser : public QVSLParserBase
{
public:
    static constexpr bool QV_MEMOISED = false; // a leaf: parsed again rather than kept
    QVSLNullParser();
    ~QVSLNullParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;
};
