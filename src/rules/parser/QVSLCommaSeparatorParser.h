#pragma once

#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"
#include "rules/parser/QVSLWhiteSpaceParser.h"

// The separator of comma lists: optional blanks, ",", optional blanks (never a line end).
class QVSLCommaSeparatorParser
    : public QVSLSequenceParser<QVSLOptionalParser<QVSLWhiteSpaceParser>, QVSLKeywordParser<commaKeyword>,
                                QVSLOptionalParser<QVSLWhiteSpaceParser>>
{
public:
    QVSLCommaSeparatorParser();
    ~QVSLCommaSeparatorParser() override;

    void Print(std::ostream& ioStream) const override;
};
