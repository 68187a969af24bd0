#pragma once

#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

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
