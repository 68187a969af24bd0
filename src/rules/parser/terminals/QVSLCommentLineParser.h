#pragma once

#include "rules/parser/combinators/QVSLAnyCharacterParser.h"
#include "rules/parser/combinators/QVSLOptionalParser.h"
#include "rules/parser/combinators/QVSLSequenceParser.h"
#include "rules/parser/core/QVSLKeywords.h"
#include "rules/parser/terminals/QVSLKeywordParser.h"

// A comment: "--" and the rest of the line, without the line end. Children: [0] the "--"
// keyword, [1] the optional rest of the line.
class QVSLCommentLineParser
    : public QVSLSequenceParser<QVSLKeywordParser<commentKeyword>, QVSLOptionalParser<QVSLAnyCharacterParser>>
{
public:
    QVSLCommentLineParser();
    ~QVSLCommentLineParser() override;
};
