#pragma once

#include "rules/QVSLKeywordParser.h"
#include "rules/QVSLKeywords.h"
#include "rules/QVSLOptionalParser.h"
#include "rules/QVSLSequenceParser.h"
#include "rules/QVSLWhiteSpaceParser.h"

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
