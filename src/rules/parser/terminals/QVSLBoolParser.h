#pragma once

#include "rules/parser/combinators/QVSLAnyOfBaseParser.h"

// "true" or "false": a choice between the two keyword parsers, so like every keyword it also
// matches the start of a longer word ('trueish' is true after four characters; in values and
// expressions the longer atom reference wins). Reports and prints as a leaf.
class QVSLBoolParser : public QVSLAnyOfBaseParser
{
public:
    QVSLBoolParser();
    ~QVSLBoolParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    bool GetValue() const { return mValue; }

private:
    bool mValue = false;
};
