#pragma once

#include "rules/parser/QVSLAnyCharacterParser.h"
#include "rules/parser/QVSLKeywordParser.h"
#include "rules/parser/QVSLKeywords.h"
#include "rules/parser/QVSLOptionalParser.h"
#include "rules/parser/QVSLSequenceParser.h"

// A comment: "--" and the rest of the line, without the line end. Children: [0] the "--"
// keyword, [1] the optional rest of the line.
class QVSLCommentLineParser
    : public QVSLSequenceParser<QVSLKeywordParser<commentKeyword>, QVSLOptionalParser<QVSLAnyCharacterParser>>
{
public:
    QVSLCommentLineParser();
    ~QVSLCommentLineParser() override;
};
