#pragma once

#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLNumberStringParser.h"

#include <string>

// A fraction: number string, ".", number string, with no blanks around the period and no
// exponent. Both number strings are required ('.5', '5.' and '5' are not floats). The value is
// the nearest float to the leading decimal part of the joined text: '1.-5' is 1, '-.5' is -0.5.
// Reports and prints as a leaf; its furthest cursor is the compound's.
class QVSLFloatParser
    : public QVSLSequenceParser<QVSLNumberStringParser, QVSLKeywordParser<periodKeyword>, QVSLNumberStringParser>
{
public:
    QVSLFloatParser();
    ~QVSLFloatParser() override;

    bool Parse(QVSLParseCursor& ioCursor) override;
    void PrintError(std::ostream& ioStream) const override;
    void Print(std::ostream& ioStream) const override;

    float GetValue() const { return mValue; }

    // The nearest float to the longest leading part of inText of the form: one optional "-",
    // then digits with at most one "." among them, at least one digit in all; 0 without one.
    static float ConvertLeading(const std::string& inText);

private:
    float mValue = 0.0f;
};
